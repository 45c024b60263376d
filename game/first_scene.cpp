// Until the splash screen and the play scene exist, start-up opens an empty
// scene so the engine and the headless driver can be exercised on their own.
#include "game/first_scene.h"

#include "engine/scene.h"

namespace trellimar {

eng::RefPtr<eng::Scene> createFirstScene() { return eng::Scene::create(); }

eng::RefPtr<eng::Scene> createPlaySceneForLaunch() { return eng::Scene::create(); }

}  // namespace trellimar
