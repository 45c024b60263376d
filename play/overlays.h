// The overlays the play area opens over itself: pause and victory. The
// screens that draw them are built on top of play, so play cannot name them;
// the screens register their makers at start-up instead. Null when no maker
// is registered or the overlay could not be built (nothing is then added).
#pragma once

#include "engine/ref.h"

namespace eng {
class Layer;
}

namespace trellimar {

using OverlayMaker = eng::RefPtr<eng::Layer> (*)();

void registerOverlayMakers(OverlayMaker pause, OverlayMaker victory);

eng::RefPtr<eng::Layer> createPauseOverlay();
eng::RefPtr<eng::Layer> createVictoryOverlay();

}  // namespace trellimar
