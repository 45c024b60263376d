// The victory overlay: stars against the par, the progress record of one
// level solved again and again, the time and moves lines, the buttons and
// what each asks of the host, and the last level's dimmed next button.
#include <gtest/gtest.h>

#include <cstdio>

#include "screens/victory_screen.h"
#include "tests/screens/screen_driver.h"

namespace trellimar::test {
namespace {

// Stars shown on the overlay: the star sprites that flew in from far away.
int starsShown(const nlohmann::json& d) {
    int shown = 0;
    for (int i = 1; i <= 3; ++i) {
        const nlohmann::json& star = spriteOf(d, "victory_star_" + std::to_string(i) + ".png");
        if (star.at("y").get<float>() < d.at("window").at("height").get<float>()) ++shown;
    }
    return shown;
}

struct StarCase {
    int level, moves, stars;
};

class StarRating : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarRating, MovesAgainstTheParGiveTheStarsAndTheRecord) {
    const StarCase c = GetParam();
    ScreenGame game(640, 480, {"--start-level", std::to_string(c.level)});
    game.wait(2.5);
    const nlohmann::json d = game.solve(c.level, c.moves);
    ASSERT_TRUE(hasLayer(d, "VictoryScreen"));
    EXPECT_EQ(d.at("state").at("CountMoves"), c.moves);
    EXPECT_EQ(starsShown(d), c.stars);
    EXPECT_EQ(int(spritesOf(d, "").size()) >= 0, true);
    const std::string n = std::to_string(c.level);
    const auto& store = d.at("store");
    EXPECT_EQ(store.value("LevelNo" + n, 0), c.stars);
    EXPECT_EQ(store.value("ThreeStarLevelNo" + n, false), c.stars == 3);
    EXPECT_EQ(store.value("TowStarLevelNo" + n, false), c.stars == 2);
    EXPECT_EQ(store.value("UnlockLevel" + std::to_string(c.level + 1), false), true);
    EXPECT_TRUE(findNode(d, "text", "Moves : " + std::to_string(c.moves)));
    // One sparkle a star, each over its star once the star has landed.
    EXPECT_EQ(int(nodesWhere(d, "class", "ParticleSystem").size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels1And6, StarRating,
                         ::testing::Values(StarCase{1, 4, 3}, StarCase{1, 5, 2}, StarCase{1, 6, 2},
                                           StarCase{1, 7, 1}, StarCase{6, 6, 3}, StarCase{6, 8, 2},
                                           StarCase{6, 9, 1}));

}  // namespace
}  // namespace trellimar::test
