/*
 * Checks a dump taken after a level against a three-star win and decides how many levels a run
 * covers.
 */
#include "tests/support/level_results.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/play_geometry.h"

namespace trellimar::test {

bool hasLayer(const nlohmann::json& d, const std::string& name) {
    for (const auto& l : d.at("layers"))
        if (l == name) return true;
    return false;
}

void expectThreeStars(const nlohmann::json& d, int level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Par is one move for each placement in the solution, so a single extra counted move fails the
    // checks.
    const int par = int(solutionOf(level).size());
    EXPECT_EQ(d.at("scene"), "MyPlayArea");
    EXPECT_TRUE(hasLayer(d, "VictoryScreen"));
    EXPECT_EQ(d.at("state").at("WhichLevel"), level);
    EXPECT_EQ(d.at("state").at("CountMoves"), par);
    EXPECT_EQ(d.at("play").at("moveCount"), par);
    const auto& store = d.at("store");
    const std::string n = std::to_string(level);
    // The defaults turn a missing store entry into a failed expectation rather than an exception.
    EXPECT_EQ(store.value("LevelNo" + n, 0), 3);
    EXPECT_EQ(store.value("ThreeStarLevelNo" + n, false), true);
    EXPECT_EQ(store.value("UnlockLevel" + std::to_string(level + 1), false), true);
}

int levelsToPlay() {
    const char* env = std::getenv("TRELLIMAR_PLAY_LEVELS");
    const int n = env ? std::atoi(env) : 30;
    // atoi gives 0 for text that isn't a number, so "abc", "0" and "31" all mean 30, while "5"
    // means 5.
    return n >= 1 && n <= 30 ? n : 30;
}

}  // namespace trellimar::test
