// The overlays the play area opens over itself; the screens provide them.
// Null when the overlay could not be built (nothing is then added).
#pragma once

#include "engine/ref.h"

namespace eng {
class Layer;
}

namespace trellimar {

eng::RefPtr<eng::Layer> createPauseOverlay();
eng::RefPtr<eng::Layer> createVictoryOverlay();

}  // namespace trellimar
