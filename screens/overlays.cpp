// The overlays the play area opens over itself.
#include "play/overlays.h"

#include "screens/pause_screen.h"
#include "screens/victory_screen.h"

namespace trellimar {

eng::RefPtr<eng::Layer> createPauseOverlay() { return PauseScreen::create(); }
eng::RefPtr<eng::Layer> createVictoryOverlay() { return VictoryScreen::create(); }

}  // namespace trellimar
