// The keys a desktop player expects, each through the handler of the button
// it stands for: Escape and P on every screen, the tray's keys and wheel,
// M for sound and F11 / Alt+Enter for fullscreen everywhere, nothing while
// the mouse holds a touch but those, and the desktop's skippable entrance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/screens/screen_driver.h"

namespace trellimar::test {
namespace {

constexpr int kW = 640, kH = 480;

std::string topLayer(const nlohmann::json& d) { return d.at("layers").back(); }

void press(ScreenGame& game, const std::string& chord) { game.session().send("key " + chord); }

// Each case: where the game is, the key, and the screen on top afterwards.
TEST(Keys, EscapeAndPActAsTheirButtons) {
    struct Case {
        const char* where;
        const char* chord;
        const char* topAfter;
    };
    const std::vector<Case> cases = {
        {"menu", "Escape", "MainScreen"},   {"help", "Escape", "MainScreen"},     {"levels", "Escape", "MainScreen"},
        {"level", "Escape", "PauseScreen"}, {"level", "P", "PauseScreen"},        {"pause", "Escape", "MyPlayArea"},
        {"pause", "P", "MyPlayArea"},       {"victory", "Escape", "LevelScreen"}, {"level", "Backspace", "MyPlayArea"},
    };
    const auto results = allAtOnce(cases, [](const Case& c) {
        ScreenGame game(kW, kH);
        const ScreenPoints& at = game.points();
        const std::string where = c.where;
        if (where == "level" || where == "pause" || where == "victory") {
            game.toMenu();
            game.toLevelSelect();
            game.openLevel(1);
            if (where == "pause") {
                game.tap(at.playPause());
                game.wait(0.5);
            }
            if (where == "victory") game.solve(1, 3);
        } else {
            game.toMenu();
            if (where == "help") {
                game.tap(at.menuInfo());
                game.wait(0.5);
            }
            if (where == "levels") game.toLevelSelect();
        }
        const int clicks = soundCount(game.dump(), "btn_click.mp3");
        press(game, c.chord);
        game.wait(2.0);  // a press, a closing overlay or a fade to the next screen
        const nlohmann::json d = game.dump();
        return std::make_pair(topLayer(d), soundCount(d, "btn_click.mp3") - clicks);
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string label = std::string(cases[i].where) + " " + cases[i].chord;
        EXPECT_EQ(results[i].first, cases[i].topAfter) << label;
        // A key that stands for a button clicks once, as the button does;
        // Escape on the menu and keys of no button do nothing.
        const bool none = std::string(cases[i].where) == "menu" || std::string(cases[i].chord) == "Backspace";
        EXPECT_EQ(results[i].second, none ? 0 : 1) << label;
    }
}

TEST(Keys, PauseByKeyStopsTheClockAsTheButtonDoes) {
    ScreenGame game(kW, kH, {"--start-level", "1"});
    game.wait(3.2);
    press(game, "P");
    game.wait(5);
    nlohmann::json d = game.dump();
    ASSERT_TRUE(hasLayer(d, "PauseScreen"));
    EXPECT_EQ(d.at("state").at("Time"), 3);
    press(game, "Escape");
    game.wait(1.5);
    d = game.dump();
    EXPECT_FALSE(hasLayer(d, "PauseScreen"));
    EXPECT_FALSE(d.at("state").at("IsPauseScreen"));
}

TEST(Keys, TheTrayTurnsByPageKeysAndByTheWheelOverIt) {
    // Levels from 6 on may raise the tray (below that its up button is dim).
    ScreenGame game(kW, kH, {"--start-level", "12"});
    const ScreenPoints& at = game.points();
    game.wait(3);
    press(game, "PageUp");
    game.wait(1.5);
    EXPECT_TRUE(game.dump().at("play").at("trayRaised"));
    press(game, "PageDown");
    game.wait(1.5);
    EXPECT_FALSE(game.dump().at("play").at("trayRaised"));
    // The wheel counts only over the tray: at the board it does nothing.
    const eng::Vec2 board = at.design(900, 700), tray = at.design(1900, 710);
    game.session().send(touchLine("move", board) + "\nwheel 1");
    game.wait(1.5);
    EXPECT_FALSE(game.dump().at("play").at("trayRaised"));
    game.session().send(touchLine("move", tray) + "\nwheel 1");
    game.wait(1.5);
    EXPECT_TRUE(game.dump().at("play").at("trayRaised"));
    game.session().send("wheel -1");
    game.wait(1.5);
    EXPECT_FALSE(game.dump().at("play").at("trayRaised"));
}

TEST(Keys, WhileATouchIsHeldOnlySoundAndFullscreenAct) {
    ScreenGame game(kW, kH, {"--start-level", "1"});
    const ScreenPoints& at = game.points();
    game.wait(3);
    game.session().send(touchLine("down", at.design(900, 700)));
    for (const char* chord : {"Escape", "P", "PageUp", "M", "F11"}) press(game, chord);
    game.session().send(touchLine("up", at.design(900, 700)));
    game.wait(1.0);
    const nlohmann::json d = game.dump();
    EXPECT_FALSE(hasLayer(d, "PauseScreen"));
    EXPECT_FALSE(d.at("play").at("trayRaised"));
    EXPECT_FALSE(d.at("settings").at("sound"));
    EXPECT_TRUE(d.at("window").at("fullscreen"));
}

TEST(Keys, SoundAndFullscreenTurnOverEverywhereAndTheSoundChoiceIsKept) {
    eng::test::TempDir data;
    {
        ScreenGame game(kW, kH, {}, data.path());
        game.wait(0.5);  // the splash
        press(game, "M");
        press(game, "alt+Return");
        nlohmann::json d = game.dump();
        EXPECT_FALSE(d.at("settings").at("sound"));
        EXPECT_TRUE(d.at("window").at("fullscreen"));
        press(game, "F11");
        d = game.dump();
        EXPECT_FALSE(d.at("window").at("fullscreen"));
        EXPECT_EQ(game.session().finish(), 0);
    }
    ScreenGame again(kW, kH, {}, data.path());
    again.toMenu();
    const nlohmann::json d = again.dump();
    EXPECT_FALSE(d.at("settings").at("sound"));
    // Silent or not, what the game starts is still recorded.
    EXPECT_GT(soundCount(d, "bg_plomvex.mp3"), 0);
}

// A pad drives the game as the keys its buttons stand for: A presses the
// focused button, B goes back, Start pauses, the shoulders turn the tray.
TEST(Pad, ItsButtonsAreTheirKeys) {
    ScreenGame game(kW, kH);
    game.toMenu();
    game.session().send("pad a");  // play has the focus
    game.wait(1.0 + 0.5 + 2.6);
    EXPECT_EQ(game.dump().at("scene"), "LevelScreen");
    game.session().send("pad b");
    game.wait(1.0);
    EXPECT_EQ(game.dump().at("scene"), "MainScreen");

    ScreenGame level(kW, kH, {"--start-level", "12"});
    level.wait(3);
    level.session().send("pad leftshoulder");
    level.wait(1.5);
    EXPECT_TRUE(level.dump().at("play").at("trayRaised"));
    level.session().send("pad start");
    level.wait(0.5);
    EXPECT_TRUE(hasLayer(level.dump(), "PauseScreen"));
    level.session().send("pad start");
    level.wait(1.0);
    EXPECT_FALSE(hasLayer(level.dump(), "PauseScreen"));
}

TEST(DesktopEntrance, AClickOrKeySkipsItAndPressesNothing) {
    struct Case {
        const char* host;
        const char* input;
        bool onSplash;  // else early in the menu's own entrance
        bool skipped;
    };
    const std::vector<Case> cases = {
        {"desktop", "click", true, true}, {"desktop", "key", true, true},  {"desktop", "click", false, true},
        {"desktop", "key", false, true},  {"phone", "click", true, false}, {"phone", "key", true, false},
        {"phone", "click", false, false}, {"phone", "key", false, false},
    };
    const auto results = allAtOnce(cases, [](const Case& c) {
        ScreenGame game(kW, kH, {"--host", c.host});
        game.wait(c.onSplash ? 0.5 : 2.0 + 0.5 + 0.4);  // the splash, its fade, then the menu's first moments
        if (std::string(c.input) == "click")
            game.tap(game.points().design(1900, 1400));  // on no button
        else
            press(game, "Space");
        game.wait(c.onSplash ? 0.6 : 0.1);  // the skipped splash's fade
        return game.dump();
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const nlohmann::json& d = results[i];
        const std::string label =
            std::string(cases[i].host) + " " + cases[i].input + (cases[i].onSplash ? " on the splash" : " on the menu");
        EXPECT_EQ(soundCount(d, "btn_click.mp3"), 0) << label;
        if (cases[i].onSplash && !cases[i].skipped) {
            EXPECT_EQ(d.at("scene"), "SplashScreen") << label;
            continue;
        }
        ASSERT_EQ(d.at("scene"), "MainScreen") << label;
        // Skipped, every button is in place and only pulses or wobbles.
        const auto& play = spriteOf(d, "ipad_btn_play@2x.png");
        const bool ready =
            play.at("actions") == 1 && std::abs(positionOf(play).x - ScreenPoints(kW, kH).menuPlay().x) < 1;
        EXPECT_EQ(ready, cases[i].skipped) << label;
    }
}

}  // namespace
}  // namespace trellimar::test
