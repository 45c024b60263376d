// The scenes start-up can open.
#include "game/first_scene.h"

#include "engine/scene.h"
#include "play/my_play_area.h"
#include "screens/splash_screen.h"

namespace trellimar {

// Wraps the splash screen and the play area, so that start-up can open either without including
// their headers.
eng::RefPtr<eng::Scene> createFirstScene() { return SplashScreen::createScene(); }

std::vector<std::string> firstSceneImages() { return {SplashScreen::kImage}; }

eng::RefPtr<eng::Scene> createPlaySceneForLaunch() { return MyPlayArea::createScene(); }

}  // namespace trellimar
