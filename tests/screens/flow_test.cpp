// The scene flow as a player walks it: every screen reached by its own
// button or timer, the overlays added and removed, and at each step the
// host calls that screen makes; touches during the splash and during a fade
// change nothing.
#include <gtest/gtest.h>

#include <functional>

#include "screens/main_screen.h"
#include "screens/screen_kit.h"
#include "tests/screens/screen_driver.h"

namespace trellimar::test {
namespace {

constexpr int kW = 640, kH = 480;

struct Step {
    const char* name;
    std::function<void(ScreenGame&)> act;
    std::vector<std::string> layers;  // back to front; the first is the scene's
    std::vector<std::string> host;    // host calls made during the step
    int whichLevel;
};

TEST(SceneFlow, EveryWayBetweenTheScreensWithItsHostCalls) {
    const auto tapAnd = [](eng::Vec2 (ScreenPoints::*where)() const, double seconds) {
        return [where, seconds](ScreenGame& g) {
            g.tap((g.points().*where)());
            g.wait(seconds);
        };
    };
    const std::vector<Step> steps = {
        {"splash, touched",
         [](ScreenGame& g) {
             g.wait(0.5);
             g.tap({kW / 2.0f, kH / 2.0f});
             g.wait(1.3);
         },
         {"SplashScreen"},
         {},
         0},
        {"splash timer and its fade",
         [](ScreenGame& g) { g.wait(0.9); },
         {"MainScreen"},
         {"LoadHouseAd", "moveBannerAdAtTop"},
         0},
        {"information",
         [&](ScreenGame& g) {
             g.wait(2.6);
             tapAnd(&ScreenPoints::menuInfo, 0.3)(g);
         },
         {"MainScreen", "HelpScreen"},
         {"hideBannerAd", "moveBannerAdAtTop"},
         0},
        {"help closed", tapAnd(&ScreenPoints::helpClose, 0.8), {"MainScreen"}, {}, 0},
        {"play", tapAnd(&ScreenPoints::menuPlay, 1.6), {"LevelScreen"}, {"hideBannerAd", "moveBannerAdAtBottom"}, 0},
        {"home",
         tapAnd(&ScreenPoints::levelHome, 0.6),
         {"MainScreen"},
         {"hideBannerAd", "LoadHouseAd", "moveBannerAdAtTop"},
         0},
        {"play again",
         [&](ScreenGame& g) {
             g.wait(1.5);
             tapAnd(&ScreenPoints::menuPlay, 1.6)(g);
         },
         {"LevelScreen"},
         {"hideBannerAd", "moveBannerAdAtBottom"},
         0},
        {"level 1",
         [](ScreenGame& g) {
             g.tap(g.points().levelButton(1));
             g.wait(1.0 + 0.6 + 2.5);
         },
         {"MyPlayArea"},
         {"hideBannerAd"},
         1},
        {"pause", tapAnd(&ScreenPoints::playPause, 0.3), {"MyPlayArea", "PauseScreen"}, {"moveBannerAdAtTop"}, 1},
        {"resume", tapAnd(&ScreenPoints::pauseResume, 0.6), {"MyPlayArea"}, {"hideBannerAd"}, 1},
        {"retry on the play screen", tapAnd(&ScreenPoints::playRetry, 0.6), {"MyPlayArea"}, {"hideBannerAd"}, 1},
        {"pause, then level select",
         [&](ScreenGame& g) {
             tapAnd(&ScreenPoints::playPause, 0.3)(g);
             tapAnd(&ScreenPoints::pauseLevelSelect, 0.6)(g);
         },
         {"LevelScreen"},
         {"moveBannerAdAtTop", "hideBannerAd", "moveBannerAdAtBottom"},
         1},
        {"level 1 solved",
         [](ScreenGame& g) {
             g.wait(0.6);
             g.tap(g.points().levelButton(1));
             g.wait(1.0 + 0.6 + 2.5);
             g.solve(1, 4);
         },
         {"MyPlayArea", "VictoryScreen"},
         {"hideBannerAd", "loadAdmobFullScreen"},
         1},
        {"next", tapAnd(&ScreenPoints::victoryNext, 0.3 + 0.2 + 0.6), {"MyPlayArea"}, {}, 2},
    };

    ScreenGame game(kW, kH);
    size_t hostSeen = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(game);
        const nlohmann::json d = game.dump();
        EXPECT_EQ(d.at("scene"), step.layers.front());
        EXPECT_EQ(d.at("layers").get<std::vector<std::string>>(), step.layers);
        EXPECT_EQ(hostMethods(d, hostSeen), step.host);
        EXPECT_EQ(d.at("state").at("WhichLevel"), step.whichLevel);
        hostSeen = d.at("host").size();
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(SceneFlow, SplashIgnoresTouchesAndPlaysNothing) {
    ScreenGame game(kW, kH);
    for (const char* line : {"tap 10 10", "tap 320 240", "drag 100 100 500 400", "down 320 240"}) {
        game.session().send(line);
        game.wait(0.3);
    }
    game.session().send("up 320 240");
    nlohmann::json d = game.dump();
    EXPECT_EQ(d.at("scene"), "SplashScreen");
    EXPECT_TRUE(d.at("sounds").empty());
    EXPECT_TRUE(d.at("host").empty());
    game.wait(1.3);
    d = game.dump();
    EXPECT_EQ(d.at("scene"), "MainScreen");
    // Built 2.0 s after the start, as without the touches.
    ASSERT_FALSE(d.at("host").empty());
    EXPECT_EQ(d.at("host")[0].at("method"), "LoadHouseAd");
    EXPECT_NEAR(d.at("host")[0].at("t").get<double>(), 2.0, 1e-3);
    EXPECT_EQ(d.at("store"), (nlohmann::json{{"UnlockLevel1", true}}));
}

// The incoming level select has its level 1 button grown 0.3 s into the
// fade; a touch on it late in the fade reaches nothing.
TEST(SceneFlow, PressDuringAFadeDoesNothing) {
    ScreenGame game(1024, 768);
    const ScreenPoints& at = game.points();
    game.toMenu();
    game.tap(at.menuPlay());
    game.wait(1.0 + 0.42);
    game.tap(at.levelButton(1));
    game.wait(2.0);
    const nlohmann::json d = game.dump();
    EXPECT_EQ(d.at("scene"), "LevelScreen");
    EXPECT_EQ(d.at("state").at("WhichLevel"), 0);
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 1);
    EXPECT_EQ(spriteOf(d, "ipad_btn_level_1_sel@2x.png").at("opacity"), 255);
}

// A screen whose layer could not be built gives a scene with nothing in it,
// never a half-built layer.
TEST(SceneFlow, SceneOfAFailedLayerHoldsNothing) {
    const eng::RefPtr<eng::Scene> scene = sceneWith(eng::RefPtr<MainScreen>());
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->getChildren().empty());
}

}  // namespace
}  // namespace trellimar::test
