// The scenes start-up can open.
#include "game/first_scene.h"

#include "engine/scene.h"
#include "play/my_play_area.h"
#include "screens/splash_screen.h"

namespace trellimar {

eng::RefPtr<eng::Scene> createFirstScene() { return SplashScreen::createScene(); }

eng::RefPtr<eng::Scene> createPlaySceneForLaunch() { return MyPlayArea::createScene(); }

}  // namespace trellimar
