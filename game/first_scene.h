// The scenes start-up can open: the first scene of an ordinary launch and a
// level's play scene for --start-level.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"

namespace eng {
class Scene;
}

namespace trellimar {

eng::RefPtr<eng::Scene> createFirstScene();
// The images it shows, to be decoded before it is built.
std::vector<std::string> firstSceneImages();
eng::RefPtr<eng::Scene> createPlaySceneForLaunch();

}  // namespace trellimar
