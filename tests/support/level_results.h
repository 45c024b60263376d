// What the whole-game tests check after every level, however it was played,
// and how many levels they play.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace trellimar::test {

bool hasLayer(const nlohmann::json& dump, const std::string& name);

// The victory overlay is up over the level, the moves are its par (one fit
// a piece), and the store holds three stars and the next level's unlock.
void expectThreeStars(const nlohmann::json& dump, int level);

// TRELLIMAR_PLAY_LEVELS=N stops after level N (the sanitizer pass plays a
// few levels; the plain pass plays them all).
int levelsToPlay();

}  // namespace trellimar::test
