// The game without a mouse: every level from the splash to three stars by
// keys alone, three levels by pad buttons alone, and the last level played
// once by touch and once by keys coming out the same.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_session.h"
#include "tests/support/key_play.h"
#include "tests/support/level_results.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

constexpr int kW = 1024, kH = 768;

// From the splash through the menu and the level select into level 1,
// pressing what the focus offers: play, then the newest open level.
void openFirstLevel(GameSession& s, KeyPlayer& player) {
    s.wait(2.6 + 1.5);
    ASSERT_EQ(s.dump().at("focus"), "playButton");
    player.press("Return");
    s.wait(1.0 + 0.6 + 3.0);
    const nlohmann::json select = s.dump();
    ASSERT_EQ(select.at("scene"), "LevelScreen");
    player.press("Return");
    s.wait(1.0 + 0.6 + 2.5);
    ASSERT_EQ(s.dump().at("scene"), "MyPlayArea");
}

// Plays levels 1..last from the splash, each won, then next by its key.
void playFromTheSplash(Controls controls, int last, int width = kW, int height = kH) {
    TempDir dir;
    GameSession s(dir.path(), width, height);
    KeyPlayer player(s, controls);
    openFirstLevel(s, player);
    if (::testing::Test::HasFatalFailure()) return;
    for (int level = 1; level <= last; ++level) {
        const nlohmann::json d = player.solve(level);
        ASSERT_EQ(player.error, "") << "level " << level;
        expectThreeStars(d, level);
        if (::testing::Test::HasFailure()) return;
        if (level == 30) break;
        EXPECT_EQ(d.at("focus"), "nextButton");
        player.press("Return");
        s.wait(0.3 + 0.2 + 0.6 + 2.5);
    }
    if (last == 30) {
        // After the last level next is dimmed and the focus is on retry;
        // Escape goes to the level select, which shows every level won.
        EXPECT_EQ(s.dump().at("focus"), "retryButton");
        player.press("Escape");
        s.wait(0.6 + 4.0);
        const nlohmann::json select = s.dump();
        ASSERT_EQ(select.at("scene"), "LevelScreen");
        int threeStars = 0;
        for (const auto& n : select.at("nodes"))
            if (n.value("frame", "") == "level_star_3.png" && n.at("visible") == true) ++threeStars;
        EXPECT_EQ(threeStars, 30);
    }
    EXPECT_EQ(s.finish(), 0);
}

TEST(KeysGame, EveryLevelToThreeStarsByKeysAlone) { playFromTheSplash(Controls::Keys, levelsToPlay()); }

// The design size, and a wide window where the factors differ per axis.
TEST(KeysGame, TheFirstLevelsAtOtherWindowShapes) {
    playFromTheSplash(Controls::Keys, 3, 2048, 1536);
    playFromTheSplash(Controls::Keys, 3, 1920, 1080);
}

TEST(PadGame, TheFirstTwoLevelsFromTheSplashAndTheLastByPadAlone) {
    playFromTheSplash(Controls::Pad, 2);
    TempDir dir;
    GameSession s(dir.path(), kW, kH, {"--start-level", "30"});
    s.wait(2.5);
    KeyPlayer player(s, Controls::Pad);
    const nlohmann::json d = player.solve(30);
    ASSERT_EQ(player.error, "");
    expectThreeStars(d, 30);
    EXPECT_EQ(s.finish(), 0);
}

TEST(KeysGame, TheLastLevelByTouchAndByKeysComesOutTheSame) {
    TempDir touchDir, keysDir;
    GameSession byTouch(touchDir.path(), kW, kH, {"--start-level", "30"});
    GameSession byKeys(keysDir.path(), kW, kH, {"--start-level", "30"});
    const PlayGeometry g{float(kW), float(kH)};
    byTouch.wait(2.5);
    for (const Placement& p : solutionOf(30)) {
        byTouch.send(g.dragFromTray(byTouch.dump(), p));
        byTouch.wait(1.2);
    }
    byTouch.wait(2.0);
    byKeys.wait(2.5);
    KeyPlayer player(byKeys, Controls::Keys);
    const nlohmann::json keys = player.solve(30);
    ASSERT_EQ(player.error, "");
    const nlohmann::json touch = byTouch.dump();
    ASSERT_TRUE(hasLayer(touch, "VictoryScreen"));
    EXPECT_EQ(outcomeOf(touch), outcomeOf(keys));
    EXPECT_EQ(byTouch.finish(), 0);
    EXPECT_EQ(byKeys.finish(), 0);
}

}  // namespace
}  // namespace trellimar::test
