// A level solved while another program holds the progress store's write
// lock for three seconds: no frame waits for the lock, the result shows at
// once (the level select opens the next level and says progress is not
// being saved), the dump keeps it under "storePending" and not under
// "store", and within a second of the lock going the file holds every entry
// of the result and the line is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/key_value_store.h"
#include "tests/screens/screen_driver.h"
#include "tests/support/store_probe.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using Clock = std::chrono::steady_clock;

bool showsSaveWarning(const nlohmann::json& d) { return findNode(d, "name", "saveWarning") != nullptr; }

// The longest logic time of the frames after `from`, in milliseconds, from
// the game's --timing lines ("frame logic draw").
double longestFrameAfter(const std::string& timingFile, long from) {
    std::ifstream in(timingFile);
    double longest = 0;
    long frame = 0;
    double logic = 0, draw = 0;
    while (in >> frame >> logic >> draw)
        if (frame > from) longest = std::max(longest, logic);
    return longest;
}

TEST(LockedStore, AResultWaitsWithoutHoldingAFrameAndLandsWhole) {
    eng::test::TempDir data, work;
    const std::string file = data.file(eng::KeyValueStore::kFileName);
    const std::string timing = work.file("timing");
    ScreenGame game(640, 480, {"--timing", timing}, data.path());
    game.toMenu();
    game.toLevelSelect();
    game.openLevel(1);

    const long lockedFrom = game.dump().at("frame");
    std::optional<eng::test::WriteLock> lock(std::in_place, file);
    const auto lockedAt = Clock::now();
    const nlohmann::json victory = game.solve(1, 4);  // three stars
    const nlohmann::json result = {{"LevelNo1", 3}, {"ThreeStarLevelNo1", true}, {"UnlockLevel2", true}};
    EXPECT_EQ(victory.at("storePending"), result);
    EXPECT_EQ(victory.at("store"), (nlohmann::json{{"UnlockLevel1", true}}));

    game.tap(game.points().victoryLevelSelect());
    game.wait(0.5 + 2.6);
    const nlohmann::json levels = game.dump();
    ASSERT_EQ(levels.at("scene"), "LevelScreen");
    EXPECT_NE(findNode(levels, "frame", "ipad_btn_level_2_sel@2x.png"), nullptr) << "level 2 is not open";
    EXPECT_TRUE(showsSaveWarning(levels));
    EXPECT_EQ(levels.at("storePending"), result);

    std::this_thread::sleep_until(lockedAt + std::chrono::seconds(3));
    lock.reset();
    game.wait(1.1);
    const nlohmann::json saved = game.dump();
    EXPECT_EQ(saved.at("storePending"), nlohmann::json::object());
    EXPECT_EQ(
        saved.at("store"),
        (nlohmann::json{{"LevelNo1", 3}, {"ThreeStarLevelNo1", true}, {"UnlockLevel1", true}, {"UnlockLevel2", true}}));
    EXPECT_FALSE(showsSaveWarning(saved));
    EXPECT_EQ(game.session().finish(), 0);

    EXPECT_EQ(eng::test::queryText(file, "SELECT value FROM entries WHERE key = 'LevelNo1'"), "3");
    EXPECT_EQ(eng::test::queryText(file, "SELECT value FROM entries WHERE key = 'ThreeStarLevelNo1'"), "1");
    EXPECT_EQ(eng::test::queryText(file, "SELECT value FROM entries WHERE key = 'UnlockLevel2'"), "1");
    // A frame that waited out the lock would take two seconds or more.
    EXPECT_LT(longestFrameAfter(timing, lockedFrom), 1500.0);
}

}  // namespace
}  // namespace trellimar::test
