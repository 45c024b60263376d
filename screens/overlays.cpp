// The pause and victory screens as the play area's overlays.
#include "screens/overlays.h"

#include "play/overlays.h"
#include "screens/pause_screen.h"
#include "screens/victory_screen.h"

namespace trellimar {

void registerOverlays() {
    registerOverlayMakers([]() -> eng::RefPtr<eng::Layer> { return PauseScreen::create(); },
                          []() -> eng::RefPtr<eng::Layer> { return VictoryScreen::create(); });
}

}  // namespace trellimar
