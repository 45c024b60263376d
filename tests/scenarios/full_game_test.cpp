// The whole game as a player goes through it: from the splash through the
// main menu and the level select, every level played with one fit per piece
// (the solver's solutions, the game's own geometry), three stars each time,
// and the level select showing them all at the end.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/state/screen_metrics.h"
#include "tests/support/game_session.h"
#include "tests/support/level_results.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

std::string tapAt(float x, float y) {
    char line[64];
    std::snprintf(line, sizeof line, "tap %.2f %.2f", x, y);
    return line;
}

// Plays the open level with its solution; returns the dump once the victory
// overlay is up.
nlohmann::json playLevel(GameSession& s, const PlayGeometry& g, int level) {
    s.wait(2.5);
    for (const Placement& p : solutionOf(level)) {
        s.send(g.dragFromTray(s.dump(), p));
        s.wait(1.2);
    }
    s.wait(2.0);
    return s.dump();
}

void playEveryLevel(int width, int height, int firstLevel, int lastLevel) {
    TempDir dir;
    GameSession s(dir.path(), width, height);
    const PlayGeometry g{float(width), float(height)};
    const ScreenMetrics metrics = ScreenMetrics::forWindow({float(width), float(height)});
    const float menuFactorY = metrics.menuFactorY;

    // Splash, then the main menu; its play button has risen after 1.3 s.
    s.wait(2.6 + 1.5);
    ASSERT_EQ(s.dump().at("scene"), "MainScreen");
    s.send(tapAt(1000 * g.factorX, 1160 * menuFactorY));
    s.wait(1.0 + 0.6 + 3.0);
    ASSERT_EQ(s.dump().at("scene"), "LevelScreen");
    // Level 1's button (the others are locked until solved).
    s.send(tapAt(185 * metrics.bgFactorX, 594 * metrics.bgFactorY));
    s.wait(1.0 + 0.6);

    for (int level = firstLevel; level <= lastLevel; ++level) {
        const nlohmann::json d = playLevel(s, g, level);
        expectThreeStars(d, level);
        if (::testing::Test::HasFailure()) return;
        if (level < 30) {
            s.send(tapAt(1024 * g.factorX, 386 * g.factorY));  // next level
            s.wait(0.3 + 0.2 + 0.6);
        }
    }
    if (lastLevel < 30) {
        EXPECT_EQ(s.finish(), 0);
        return;
    }
    s.send(tapAt(1257 * g.factorX, 386 * g.factorY));  // level select
    s.wait(0.6 + 4.0);
    const nlohmann::json select = s.dump();
    ASSERT_EQ(select.at("scene"), "LevelScreen");
    int unlocked = 0, threeStars = 0;
    for (const auto& n : select.at("nodes")) {
        const std::string frame = n.value("frame", "");
        if (frame.find("_sel@2x.png") != std::string::npos) ++unlocked;
        if (frame == "level_star_3.png" && n.at("visible") == true) ++threeStars;
    }
    EXPECT_EQ(unlocked, 30);
    EXPECT_EQ(threeStars, 30);
    EXPECT_EQ(s.finish(), 0);
}

TEST(FullGame, EveryLevelToThreeStars) { playEveryLevel(1024, 768, 1, levelsToPlay()); }

// The design size, and a wide window where the factors differ per axis.
TEST(FullGame, FirstLevelsAtOtherWindowShapes) {
    playEveryLevel(2048, 1536, 1, 3);
    playEveryLevel(1920, 1080, 1, 3);
}

}  // namespace
}  // namespace trellimar::test
