// Gives the play area the pause and victory overlays it opens over itself.
#pragma once

namespace trellimar {

// Once at start-up, before the first scene runs.
void registerOverlays();

}  // namespace trellimar
