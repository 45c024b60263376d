// The main menu and the help overlay over it: buttons that wait for their
// rise, the store links, play taken once, the help pages and their arrows,
// and the menu ignoring touches while the help is open.
#include <gtest/gtest.h>

#include "screens/main_screen.h"
#include "tests/screens/screen_driver.h"

namespace trellimar::test {
namespace {

constexpr int kW = 640, kH = 480;

// Each small button is touched where it is, once it shows in the window
// but before its rise has ended (the ease settles in place at the end).
TEST(MainMenu, ButtonsStillRisingIgnoreTouches) {
    ScreenGame game(kW, kH);
    game.wait(2.5);
    std::vector<std::string> waiting = {"ipad_btn_rate@2x.png", "ipad_btn_info@2x.png", "ipad_btn_more@2x.png"};
    nlohmann::json d;
    for (int frame = 0; frame < 150 && !waiting.empty(); frame += 3) {
        game.wait(0.05);
        d = game.dump();
        ASSERT_EQ(d.at("scene"), "MainScreen");
        for (auto image = waiting.begin(); image != waiting.end();) {
            const nlohmann::json& button = spriteOf(d, *image);
            if (button.at("y").get<float>() > 0 && button.at("actions") == 2) {
                game.tap(positionOf(button));
                image = waiting.erase(image);
            } else {
                ++image;
            }
        }
    }
    ASSERT_TRUE(waiting.empty()) << waiting.front() << " was never seen rising";
    game.wait(0.5);
    d = game.dump();
    EXPECT_TRUE(openedUrls(d).empty());
    EXPECT_FALSE(hasLayer(d, "HelpScreen"));
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 0);
}

// The panel is drawn at the window's centre at one scale for both axes, so
// on every window shape from 4:3 to 21:9 the risen row of small buttons
// must stand centred on it, on it, and as far apart in the panel's own
// units, still wobbling.
TEST(MainMenu, SmallButtonsStandCentredOnThePanelOnEveryWindowShape) {
    struct Window {
        int w, h;
    };
    const std::vector<Window> windows = {{1024, 768}, {1920, 1080}, {2560, 1080}, {3440, 1440}};
    const auto dumps = allAtOnce(windows, [](const Window& window) {
        ScreenGame game(window.w, window.h);
        game.toMenu();
        return game.dump();
    });
    double firstSpread = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
        const nlohmann::json& d = dumps[i];
        SCOPED_TRACE(std::to_string(windows[i].w) + "x" + std::to_string(windows[i].h));
        ASSERT_EQ(d.at("scene"), "MainScreen");
        const nlohmann::json& panel = spriteOf(d, "ipad_bg_main@2x-01.png");
        const nlohmann::json& rate = spriteOf(d, "ipad_btn_rate@2x.png");
        const nlohmann::json& more = spriteOf(d, "ipad_btn_more@2x.png");
        const nlohmann::json& info = spriteOf(d, "ipad_btn_info@2x.png");
        const float middle = panel.at("x"), scale = panel.at("scaleX");
        EXPECT_NEAR(more.at("x").get<float>(), middle, 0.5f);
        EXPECT_NEAR((rate.at("x").get<float>() + info.at("x").get<float>()) / 2, middle, 0.5f);
        const double spread = (info.at("x").get<double>() - rate.at("x").get<double>()) / scale;
        if (i == 0) firstSpread = spread;
        EXPECT_NEAR(spread, firstSpread, 0.5) << "panel units from the rate button to the information button";
        const auto& p = panel.at("box");
        for (const nlohmann::json* button : {&rate, &more, &info}) {
            const auto& b = button->at("box");
            EXPECT_GE(b.at("x").get<float>(), p.at("x").get<float>()) << button->at("frame");
            EXPECT_LE(b.at("x").get<float>() + b.at("w").get<float>(), p.at("x").get<float>() + p.at("w").get<float>())
                << button->at("frame");
            EXPECT_FLOAT_EQ(button->at("y").get<float>(), rate.at("y").get<float>()) << button->at("frame");
            EXPECT_EQ(button->at("actions"), 1) << button->at("frame") << " has stopped wobbling";
            EXPECT_NE(button->at("rotation").get<float>(), 0.0f) << button->at("frame") << " has stopped wobbling";
        }
    }
}

TEST(MainMenu, StoreLinksOpenOncePerPress) {
    ScreenGame game(kW, kH);
    const ScreenPoints& at = game.points();
    game.toMenu();
    // Twice within the 0.2 s press: one link.
    game.tap(at.menuRate());
    game.wait(0.1);
    game.tap(at.menuRate());
    game.wait(0.5);
    game.tap(at.menuMore());
    game.wait(0.5);
    const nlohmann::json d = game.dump();
    EXPECT_EQ(openedUrls(d), (std::vector<std::string>{storeDetailsLink(), storePublisherLink()}));
    EXPECT_EQ(storeDetailsLink(), "market://details?id=" TRELLIMAR_APP_ID);
    EXPECT_EQ(storePublisherLink(), "market://search?q=pub:" TRELLIMAR_PUBLISHER);
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 2);
    EXPECT_EQ(d.at("scene"), "MainScreen");
}

TEST(MainMenu, PlayIsTakenOnceAndStopsAllInput) {
    ScreenGame game(kW, kH);
    const ScreenPoints& at = game.points();
    game.toMenu();
    const size_t hostBefore = game.dump().at("host").size();
    game.tap(at.menuPlay());
    game.tap(at.menuPlay());
    game.tap(at.menuRate());  // every listener is gone
    game.tap(at.menuInfo());
    game.wait(1.0 + 0.5 + 0.2);
    const nlohmann::json d = game.dump();
    EXPECT_EQ(d.at("scene"), "LevelScreen");
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 1);
    EXPECT_TRUE(openedUrls(d).empty());
    EXPECT_EQ(hostMethods(d, hostBefore), (std::vector<std::string>{"hideBannerAd", "moveBannerAdAtBottom"}));
}

TEST(HelpOverlay, OpenOverTheMenuWhichIgnoresTouchesUntilItCloses) {
    ScreenGame game(kW, kH);
    const ScreenPoints& at = game.points();
    game.toMenu();
    size_t hostBefore = game.dump().at("host").size();
    game.tap(at.menuInfo());
    game.wait(0.3);
    nlohmann::json d = game.dump();
    ASSERT_TRUE(hasLayer(d, "HelpScreen"));
    EXPECT_TRUE(d.at("state").at("IsOverlayOpen"));
    EXPECT_EQ(hostMethods(d, hostBefore), (std::vector<std::string>{"hideBannerAd", "moveBannerAdAtTop"}));
    hostBefore = d.at("host").size();

    // The play button's place lies under the help page: the menu does not react.
    game.tap(at.menuPlay());
    game.wait(1.5 + 0.6);
    d = game.dump();
    EXPECT_EQ(d.at("scene"), "MainScreen");
    EXPECT_TRUE(hasLayer(d, "HelpScreen"));

    // Close twice, 0.1 s apart: one press, one close.
    const int clicks = soundCount(d, "btn_click.mp3");
    game.tap(at.helpClose());
    game.wait(0.1);
    game.tap(at.helpClose());
    game.wait(0.3);
    d = game.dump();
    EXPECT_FALSE(d.at("state").at("IsOverlayOpen"));  // closing: the menu takes touches again
    game.wait(0.3);
    d = game.dump();
    EXPECT_FALSE(hasLayer(d, "HelpScreen"));
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), clicks + 1);
    EXPECT_TRUE(hostMethods(d, hostBefore).empty());  // the banner stays

    game.tap(at.menuRate());
    game.wait(0.3);
    EXPECT_EQ(openedUrls(game.dump()).size(), 1u);
}

// Taps on the help arrows; each waits `after` seconds.
enum class Arrow { Next, Back };
struct ArrowTap {
    Arrow arrow;
    double after;
};
struct PageCase {
    const char* name;
    std::vector<ArrowTap> taps;
    int page, clicks;
};

TEST(HelpOverlay, ArrowsTurnPagesWithinOneToThree) {
    const std::vector<PageCase> cases = {
        {"opened", {}, 1, 0},
        {"back on page 1", {{Arrow::Back, 0.6}}, 1, 0},
        {"next past page 3", {{Arrow::Next, 0.6}, {Arrow::Next, 0.6}, {Arrow::Next, 0.6}}, 3, 2},
        {"next, next, back, next",
         {{Arrow::Next, 0.6}, {Arrow::Next, 0.6}, {Arrow::Back, 0.6}, {Arrow::Next, 0.6}},
         3,
         4},
        {"next within the lock", {{Arrow::Next, 0.3}, {Arrow::Next, 0.6}}, 2, 1},
        {"back within the lock", {{Arrow::Next, 0.6}, {Arrow::Next, 0.2}, {Arrow::Back, 0.6}}, 3, 2},
    };
    const auto dumps = allAtOnce(cases, [](const PageCase& c) {
        ScreenGame game(kW, kH);
        const ScreenPoints& at = game.points();
        game.toMenu();
        game.tap(at.menuInfo());
        game.wait(0.3);
        for (const ArrowTap& t : c.taps) {
            game.tap(t.arrow == Arrow::Next ? at.helpNext() : at.helpBack());
            game.wait(t.after);
        }
        return game.dump();
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const PageCase& c = cases[i];
        const nlohmann::json& d = dumps[i];
        SCOPED_TRACE(c.name);
        // One click before these: the menu's information button.
        EXPECT_EQ(soundCount(d, "btn_click.mp3") - 1, c.clicks);
        for (int p = 1; p <= 3; ++p) {
            const float x = positionOf(spriteOf(d, "help_screen_" + std::to_string(p) + ".jpg")).x;
            if (p < c.page) {
                EXPECT_LT(x, 0) << "page " << p;
            } else if (p == c.page) {
                EXPECT_FLOAT_EQ(x, kW / 2.0f) << "page " << p;
            } else {
                EXPECT_GT(x, kW) << "page " << p;
            }
        }
        EXPECT_EQ(spriteOf(d, "btn_help_back.png").at("opacity"), c.page == 1 ? 150 : 255);
        EXPECT_EQ(spriteOf(d, "btn_help_next.png").at("opacity"), c.page == 3 ? 150 : 255);
    }
}

// Each host has its own three pages (the desktop's show keys and pad
// buttons) and never the other's; next brings that host's second page in.
TEST(HelpOverlay, EachHostShowsItsOwnPages) {
    struct HostCase {
        const char* host;
        std::string pages, otherPages;  // file names up to the page number
    };
    const std::vector<HostCase> cases = {
        {"phone", "help_screen_", "help_screen_desktop_"},
        {"desktop", "help_screen_desktop_", "help_screen_"},
    };
    const auto dumps = allAtOnce(cases, [](const HostCase& c) {
        ScreenGame game(kW, kH, {"--host", c.host});
        game.toMenu();
        game.tap(game.points().menuInfo());
        game.wait(0.3);
        game.tap(game.points().helpNext());
        game.wait(0.6);
        return game.dump();
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const HostCase& c = cases[i];
        const nlohmann::json& d = dumps[i];
        SCOPED_TRACE(c.host);
        ASSERT_TRUE(hasLayer(d, "HelpScreen"));
        for (int p = 1; p <= 3; ++p) {
            const std::string page = c.pages + std::to_string(p) + ".jpg";
            const std::string other = c.otherPages + std::to_string(p) + ".jpg";
            EXPECT_EQ(spritesOf(d, page).size(), 1u) << page;
            EXPECT_TRUE(spritesOf(d, other).empty()) << other;
        }
        EXPECT_FLOAT_EQ(positionOf(spriteOf(d, c.pages + "2.jpg")).x, kW / 2.0f);
    }
}

}  // namespace
}  // namespace trellimar::test
