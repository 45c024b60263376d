// What must hold in every dump of the game whatever the player did, and
// across kills and restarts: the shared state within its ranges, the
// progress store consistent with itself, and no progress ever lost.
// Each check returns one line per problem it found (empty when all is well).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace trellimar::test {

// The shared game state, the open overlays and, in a level, the play area.
std::vector<std::string> stateProblems(const nlohmann::json& dump);

// The store's own rules: only known keys, no entry false, ratings 1 to 3,
// the star flags matching the rating, a solved level's successor unlocked
// and an unlocked level's predecessor solved.
std::vector<std::string> storeProblems(const nlohmann::json& store);

// Progress that `before` held and `after` does not: a key gone, a rating
// lowered, a flag or an unlock lost.
std::vector<std::string> progressLost(const nlohmann::json& before, const nlohmann::json& after);

// The store holding every entry of both, each at its best.
nlohmann::json mergedProgress(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace trellimar::test
