// The level select: locks and stars read from the store, the two pages and
// their arrows, buttons of the hidden page out of reach, locked levels, a
// level taken once, and the way home.
#include <gtest/gtest.h>

#include <utility>

#include "tests/screens/screen_driver.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

constexpr int kW = 640, kH = 480;

const nlohmann::json& levelButton(const nlohmann::json& d, int level) {
    const std::string n = std::to_string(level);
    const nlohmann::json* unlocked = findNode(d, "frame", "ipad_btn_level_" + n + "_sel@2x.png");
    return unlocked ? *unlocked : spriteOf(d, "ipad_btn_level_" + n + "_unsel@2x.png");
}

// Which of the empty marker and stars 1 to 3 show on a level's button.
std::vector<bool> starMarks(const nlohmann::json& d, int level) {
    std::vector<bool> shown;
    for (const char* image : {"level_star_disabled.png", "level_star_1.png", "level_star_2.png", "level_star_3.png"})
        for (const auto& child : childrenOf(d, levelButton(d, level).at("id")))
            if (child.at("frame") == image) shown.push_back(child.at("visible"));
    return shown;
}

bool onPage(const nlohmann::json& d, int level) {
    const nlohmann::json& b = levelButton(d, level);
    return b.at("visible") && b.at("scaleX").get<float>() > 0;
}

class LevelSelect : public ::testing::Test {
protected:
    // Opens the level select from the splash over the seeded progress.
    void open(const std::vector<ProgressEntry>& progress, const std::string& foreignRows = "") {
        seedProgress(data_.path(), progress, foreignRows);
        game_ = std::make_unique<ScreenGame>(kW, kH, std::vector<std::string>{}, data_.path());
        game_->toMenu();
        game_->toLevelSelect();
    }
    eng::test::TempDir data_;
    std::unique_ptr<ScreenGame> game_;
};

TEST_F(LevelSelect, ButtonsShowLocksAndStarsFromTheStore) {
    // Ratings no write of the game makes read as none: one past int (which
    // would wrap to 3), a fraction, a blob.
    open({{"UnlockLevel2", 1},
          {"UnlockLevel3", 1},
          {"UnlockLevel4", 1},
          {"UnlockLevel5", 1},
          {"LevelNo1", 1},
          {"LevelNo2", 2},
          {"LevelNo3", 3},
          {"LevelNo4", 5},
          {"LevelNo7", 2}},
         "INSERT INTO entries VALUES('LevelNo8', 'integer', 4294967299);"
         "INSERT INTO entries VALUES('LevelNo9', 'integer', 2.5);"
         "INSERT INTO entries VALUES('LevelNo10', 'integer', X'03');");
    const nlohmann::json d = game_->dump();
    ASSERT_EQ(d.at("scene"), "LevelScreen");
    const struct {
        int level;
        bool unlocked;
        std::vector<bool> marks;  // empty marker, stars 1, 2, 3
    } cases[] = {
        {1, true, {true, true, false, false}},     {2, true, {true, true, true, false}},
        {3, true, {true, true, true, true}},       {4, true, {true, false, false, false}},  // 5 is no rating
        {5, true, {true, false, false, false}},    {6, false, {false, false, false, false}},
        {7, false, {false, true, true, false}},    {8, false, {false, false, false, false}},
        {9, false, {false, false, false, false}},  {10, false, {false, false, false, false}},
        {30, false, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const std::string image =
            "ipad_btn_level_" + std::to_string(c.level) + (c.unlocked ? "_sel@2x.png" : "_unsel@2x.png");
        EXPECT_EQ(spritesOf(d, image).size(), 1u);
        EXPECT_EQ(starMarks(d, c.level), c.marks);
    }
    // Page 1 is shown, page 2 is out of sight; back is dimmed.
    for (int level = 1; level <= 30; ++level) EXPECT_EQ(onPage(d, level), level <= 20) << level;
    EXPECT_EQ(spriteOf(d, "Btnprev.png").at("opacity"), 150);
    EXPECT_EQ(spriteOf(d, "BtnNext.png").at("opacity"), 255);
}

TEST_F(LevelSelect, ArrowsChangePagesAtMostOnceInTheirLock) {
    // Opened without waiting for the lock: toLevelSelect waits it out, so
    // start from the menu by hand.
    seedProgress(data_.path(), {});
    game_ = std::make_unique<ScreenGame>(kW, kH, std::vector<std::string>{}, data_.path());
    const ScreenPoints& at = game_->points();
    game_->toMenu();
    game_->tap(at.menuPlay());
    game_->wait(1.0 + 0.5 + 1.0);
    game_->tap(at.nextPage());  // 1.0 s into the 2.5 s lock
    game_->wait(1.7);
    nlohmann::json d = game_->dump();
    EXPECT_TRUE(onPage(d, 1));
    EXPECT_FALSE(onPage(d, 21));

    game_->tap(at.previousPage());  // dimmed on page 1
    game_->wait(0.2);
    EXPECT_TRUE(onPage(game_->dump(), 1));

    game_->tap(at.nextPage());
    game_->wait(1.0);
    game_->tap(at.previousPage());  // within the lock of the page change
    game_->wait(2.0);
    d = game_->dump();
    EXPECT_TRUE(onPage(d, 21));
    EXPECT_TRUE(onPage(d, 30));
    EXPECT_FALSE(onPage(d, 1));
    EXPECT_EQ(spriteOf(d, "BtnNext.png").at("opacity"), 150);
    EXPECT_EQ(spriteOf(d, "Btnprev.png").at("opacity"), 255);

    game_->tap(at.nextPage());  // dimmed on page 2
    game_->wait(0.2);
    game_->tap(at.previousPage());
    game_->wait(2.6);
    d = game_->dump();
    EXPECT_TRUE(onPage(d, 1));
    EXPECT_FALSE(onPage(d, 21));
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 1);  // the menu's play; arrows are silent
}

// Levels 1 and 21 share a place on their pages. Both are unlocked, so a
// hidden button that could still be hit would start the wrong level or
// start twice. The touch lands exactly on the centres (whole pixels at
// 1024 x 768), where even an empty box of a button scaled to 0 lies.
TEST_F(LevelSelect, ButtonsOfTheHiddenPageCannotBeHit) {
    seedProgress(data_.path(), {{"UnlockLevel21", 1}});
    game_ = std::make_unique<ScreenGame>(1024, 768, std::vector<std::string>{}, data_.path());
    game_->toMenu();
    game_->toLevelSelect();
    const ScreenPoints at = game_->points();  // the second game below has the same size
    game_->tap(at.levelButton(1));
    game_->wait(0.3);
    const nlohmann::json d = game_->dump();
    EXPECT_EQ(d.at("state").at("WhichLevel"), 1);
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 2);

    auto second = std::make_unique<ScreenGame>(1024, 768, std::vector<std::string>{}, data_.path());
    game_ = std::move(second);
    game_->toMenu();
    game_->toLevelSelect();
    game_->tap(at.nextPage());
    game_->wait(1.5);
    game_->tap(at.levelButton(21));
    game_->wait(0.3);
    const nlohmann::json d2 = game_->dump();
    EXPECT_EQ(d2.at("state").at("WhichLevel"), 21);
    EXPECT_EQ(soundCount(d2, "btn_click.mp3"), 2);
    EXPECT_EQ(spriteOf(d2, "ipad_btn_level_1_sel@2x.png").at("opacity"), 255);
}

TEST_F(LevelSelect, LockedLevelDoesNothingAndAnUnlockedOneStartsOnce) {
    open({});
    const ScreenPoints& at = game_->points();
    const size_t hostBefore = game_->dump().at("host").size();
    game_->tap(at.levelButton(2));
    game_->wait(1.5);
    nlohmann::json d = game_->dump();
    EXPECT_EQ(d.at("scene"), "LevelScreen");
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 1);
    EXPECT_EQ(d.at("state").at("WhichLevel"), 0);

    game_->tap(at.levelButton(1));
    game_->tap(at.levelButton(1));
    game_->wait(1.0 + 0.5 + 0.2);
    d = game_->dump();
    EXPECT_EQ(d.at("scene"), "MyPlayArea");
    EXPECT_EQ(d.at("state").at("WhichLevel"), 1);
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 2);
    EXPECT_EQ(hostMethods(d, hostBefore), std::vector<std::string>{"hideBannerAd"});
    EXPECT_TRUE(findNode(d, "text", "1"));  // the level number on the play screen
}

TEST_F(LevelSelect, HomeLeavesAtOnceForTheMenu) {
    open({});
    const size_t hostBefore = game_->dump().at("host").size();
    game_->tap(game_->points().levelHome());
    game_->tap(game_->points().levelButton(1));  // every listener is gone
    game_->wait(0.6);
    const nlohmann::json d = game_->dump();
    EXPECT_EQ(d.at("scene"), "MainScreen");
    EXPECT_EQ(d.at("state").at("WhichLevel"), 0);
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 2);
    EXPECT_EQ(hostMethods(d, hostBefore),
              (std::vector<std::string>{"hideBannerAd", "LoadHouseAd", "moveBannerAdAtTop"}));
}

// The page it opens on follows the level last played (here through the
// pause overlay's level select).
TEST(LevelSelectPage, OpensOnThePageOfTheLastLevel) {
    const std::vector<int> levels = {20, 21};
    const auto dumps = allAtOnce(levels, [](int level) {
        ScreenGame game(kW, kH, {"--start-level", std::to_string(level)});
        game.wait(0.5);
        game.tap(game.points().playPause());
        game.wait(0.3);
        game.tap(game.points().pauseLevelSelect());
        game.wait(0.5 + 3.0);
        return game.dump();
    });
    for (size_t i = 0; i < levels.size(); ++i) {
        const nlohmann::json& d = dumps[i];
        const bool second = levels[i] > 20;
        SCOPED_TRACE("level " + std::to_string(levels[i]));
        ASSERT_EQ(d.at("scene"), "LevelScreen");
        EXPECT_EQ(onPage(d, 1), !second);
        EXPECT_EQ(onPage(d, 21), second);
        EXPECT_EQ(spriteOf(d, "BtnNext.png").at("opacity"), second ? 150 : 255);
        EXPECT_EQ(spriteOf(d, "Btnprev.png").at("opacity"), second ? 255 : 150);
    }
}

}  // namespace
}  // namespace trellimar::test
