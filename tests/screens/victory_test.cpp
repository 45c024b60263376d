// The victory overlay: stars against the par, the progress record of one
// level solved again and again, the time and moves lines, one button per
// touch, and the last level's dimmed next button.
#include <gtest/gtest.h>

#include <cstdio>

#include "screens/victory_screen.h"
#include "tests/screens/screen_driver.h"

namespace trellimar::test {
namespace {

// Stars shown: those that flew in from their place far outside the window.
int starsShown(const nlohmann::json& d) {
    int shown = 0;
    for (int i = 1; i <= 3; ++i) {
        const nlohmann::json& star = spriteOf(d, "victory_star_" + std::to_string(i) + ".png");
        if (star.at("y").get<float>() < d.at("window").at("height").get<float>()) ++shown;
    }
    return shown;
}

// The places of the sparkles present: particle effects of the overlay other
// than the ambient one at the window's centre.
std::vector<eng::Vec2> sparkles(const nlohmann::json& d) {
    const nlohmann::json* overlay = findNode(d, "class", "VictoryScreen");
    if (!overlay) return {};
    const eng::Vec2 centre{d.at("window").at("width").get<float>() / 2, d.at("window").at("height").get<float>() / 2};
    std::vector<eng::Vec2> found;
    for (const auto& n : childrenOf(d, overlay->at("id"))) {
        const eng::Vec2 at = positionOf(n);
        if (n.at("type") == "particles" && (at.x != centre.x || at.y != centre.y)) found.push_back(at);
    }
    return found;
}

// What one solve showed: the dumps every 0.25 s from before the overlay
// opens until its sparkles are over (each lives under a second), the last of
// them, and every sparkle place seen in between.
struct SolveRecord {
    nlohmann::json last;
    std::vector<eng::Vec2> sparklePlaces;
};

SolveRecord watchSolve(ScreenGame& game, int level, int moves) {
    game.fitAll(level, moves);
    game.wait(1.2);
    SolveRecord record;
    for (int i = 0; i < 16; ++i) {
        game.wait(0.25);
        record.last = game.dump();
        for (const eng::Vec2 p : sparkles(record.last)) {
            bool seen = false;
            for (const eng::Vec2 q : record.sparklePlaces) seen |= p.x == q.x && p.y == q.y;
            if (!seen) record.sparklePlaces.push_back(p);
        }
    }
    return record;
}

struct StarCase {
    int level, moves, stars;
};

TEST(VictoryStars, MovesAgainstTheParGiveStarsSparklesAndTheRecord) {
    const std::vector<StarCase> cases = {{1, 4, 3}, {1, 5, 2}, {1, 6, 2}, {1, 7, 1}, {6, 6, 3}, {6, 8, 2}, {6, 9, 1}};
    const auto records = allAtOnce(cases, [](const StarCase& c) {
        ScreenGame game(640, 480, {"--start-level", std::to_string(c.level)});
        game.wait(2.5);
        return watchSolve(game, c.level, c.moves);
    });
    const ScreenPoints at(640, 480);
    const eng::Vec2 sparklePlace[] = {at.design(764.564f, 945.766f), at.design(1022.41f, 1012),
                                      at.design(1283.18f, 945.532f)};
    for (size_t i = 0; i < cases.size(); ++i) {
        const StarCase& c = cases[i];
        const nlohmann::json& d = records[i].last;
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.moves) + " moves");
        ASSERT_TRUE(hasLayer(d, "VictoryScreen"));
        EXPECT_EQ(d.at("state").at("CountMoves"), c.moves);
        EXPECT_EQ(starsShown(d), c.stars);
        const std::vector<eng::Vec2>& shown = records[i].sparklePlaces;
        ASSERT_EQ(int(shown.size()), c.stars);
        for (int s = 0; s < c.stars; ++s) {
            EXPECT_NEAR(shown[size_t(s)].x, sparklePlace[s].x, 0.01);
            EXPECT_NEAR(shown[size_t(s)].y, sparklePlace[s].y, 0.01);
        }
        const std::string n = std::to_string(c.level);
        const auto& store = d.at("store");
        EXPECT_EQ(store.value("LevelNo" + n, 0), c.stars);
        EXPECT_EQ(store.value("ThreeStarLevelNo" + n, false), c.stars == 3);
        EXPECT_EQ(store.value("TowStarLevelNo" + n, false), c.stars == 2);
        EXPECT_TRUE(store.value("UnlockLevel" + std::to_string(c.level + 1), false));
        EXPECT_TRUE(findNode(d, "text", "Moves : " + std::to_string(c.moves)));
        EXPECT_EQ(hostMethods(d), std::vector<std::string>{"loadAdmobFullScreen"});
    }
}

// Fewer moves than the par cannot happen in play (every piece takes a fit),
// but the rule still gives one star rather than three; and a par of 8, as
// the longer levels have.
TEST(VictoryStars, RatingBelowAtAndAboveThePar) {
    const struct {
        int moves, par, stars;
    } cases[] = {{3, 4, 1}, {0, 4, 1}, {7, 8, 1}, {8, 8, 3}, {10, 8, 2}, {11, 8, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(VictoryScreen::rating(c.moves, c.par), c.stars) << c.moves << " moves, par " << c.par;
}

// Through the level select, as a player: level 1 solved with one star, then
// three, then two; the best stays, and the level select shows it.
TEST(VictoryProgress, OneThenThreeThenTwoStarsKeepsTheBestAndTheLevelSelectShowsIt) {
    ScreenGame game(640, 480);
    const ScreenPoints& at = game.points();
    game.toMenu();
    game.toLevelSelect();
    game.openLevel(1);
    nlohmann::json d = game.solve(1, 7);
    EXPECT_EQ(starsShown(d), 1);
    EXPECT_EQ(d.at("store").value("LevelNo1", 0), 1);
    EXPECT_TRUE(d.at("store").value("UnlockLevel2", false));

    size_t hostBefore = d.at("host").size();
    game.tap(at.victoryRetry());
    game.wait(0.5 + 2.5);
    d = game.dump();
    ASSERT_FALSE(hasLayer(d, "VictoryScreen"));
    EXPECT_EQ(hostMethods(d, hostBefore), std::vector<std::string>{"hideBannerAd"});
    EXPECT_EQ(d.at("play").at("moveCount"), 0);
    d = game.solve(1, 4);
    EXPECT_EQ(starsShown(d), 3);
    EXPECT_EQ(d.at("store").value("LevelNo1", 0), 3);

    // Retry after three stars keeps the record at three.
    game.tap(at.victoryRetry());
    game.wait(0.5 + 2.5);
    EXPECT_EQ(game.dump().at("store").value("LevelNo1", 0), 3);
    d = game.solve(1, 5);
    EXPECT_EQ(starsShown(d), 2);  // the overlay shows this result, the store keeps the best
    const auto& store = d.at("store");
    EXPECT_EQ(store.value("LevelNo1", 0), 3);
    EXPECT_TRUE(store.value("ThreeStarLevelNo1", false));
    EXPECT_TRUE(store.value("TowStarLevelNo1", false));

    hostBefore = d.at("host").size();
    game.tap(at.victoryLevelSelect());
    game.wait(0.5 + 2.6);
    d = game.dump();
    ASSERT_EQ(d.at("scene"), "LevelScreen");
    EXPECT_EQ(hostMethods(d, hostBefore), (std::vector<std::string>{"hideBannerAd", "moveBannerAdAtBottom"}));
    const nlohmann::json& button1 = spriteOf(d, "ipad_btn_level_1_sel@2x.png");
    for (const auto& star : childrenOf(d, button1.at("id"))) EXPECT_TRUE(star.at("visible")) << star.at("frame");
    EXPECT_EQ(spritesOf(d, "ipad_btn_level_2_sel@2x.png").size(), 1u);
    EXPECT_EQ(spritesOf(d, "ipad_btn_level_3_unsel@2x.png").size(), 1u);
}

TEST(VictoryButtons, LastLevelOffersNoNextButKeepsRetryAndShowsTheTime) {
    ScreenGame game(640, 480, {"--start-level", "30"});
    const ScreenPoints& at = game.points();
    game.wait(2.5);
    game.placeAllButLast(30);
    // Solve after a little more than a minute, for a two-digit time line.
    game.wait(50);
    const int moves = int(solutionOf(30).size());
    nlohmann::json d = game.solve(30, moves);  // the last piece only
    ASSERT_TRUE(hasLayer(d, "VictoryScreen"));
    const auto& state = d.at("state");
    ASSERT_GE(state.at("Minutes").get<int>(), 1);
    char line[32];
    std::snprintf(line, sizeof line, "Time : %02d:%02d", state.at("Minutes").get<int>(), state.at("Time").get<int>());
    EXPECT_TRUE(findNode(d, "text", line)) << line;
    EXPECT_TRUE(d.at("store").value("UnlockLevel31", false));
    const nlohmann::json& next = spriteOf(d, "ipad_btn_next@2x.png");
    EXPECT_EQ(next.at("opacity"), 150);
    EXPECT_EQ(next.at("actions"), 0);

    const int clicks = soundCount(d, "btn_click.mp3");
    game.tap(at.victoryNext());
    game.wait(1.5);
    d = game.dump();
    EXPECT_TRUE(hasLayer(d, "VictoryScreen"));
    EXPECT_EQ(d.at("state").at("WhichLevel"), 30);
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), clicks);

    game.tap(at.victoryRetry());
    game.wait(0.6);
    d = game.dump();
    EXPECT_EQ(d.at("scene"), "MyPlayArea");
    EXPECT_FALSE(hasLayer(d, "VictoryScreen"));
    EXPECT_EQ(d.at("state").at("WhichLevel"), 30);
    EXPECT_EQ(d.at("play").at("moveCount"), 0);
}

// On a tall window the buttons' boxes once overlapped (their places
// followed the width, their sizes the height); the overlay now lays out in
// a 4:3 area there too: the boxes stay apart and one touch takes one button.
TEST(VictoryButtons, ATallWindowKeepsThemApartAndOneTouchTakesOne) {
    ScreenGame game(960, 960, {"--start-level", "1"});
    game.wait(2.5);
    nlohmann::json d = game.solve(1, 4);
    ASSERT_TRUE(hasLayer(d, "VictoryScreen"));
    const auto& next = spriteOf(d, "ipad_btn_next@2x.png").at("box");
    const auto& retry = spriteOf(d, "ipad_btn_retry_victory@2x.png").at("box");
    EXPECT_GE(next.at("x").get<float>(), retry.at("x").get<float>() + retry.at("w").get<float>());
    const size_t hostBefore = d.at("host").size();
    const int clicks = soundCount(d, "btn_click.mp3");
    game.tap(game.points().victoryNext());
    game.wait(0.3 + 0.2 + 0.6);
    d = game.dump();
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), clicks + 1);
    EXPECT_EQ(d.at("state").at("WhichLevel"), 2);
    EXPECT_FALSE(hasLayer(d, "VictoryScreen"));
    EXPECT_EQ(hostMethods(d, hostBefore), std::vector<std::string>{});  // next asks nothing of the host
}

}  // namespace
}  // namespace trellimar::test
