// The committed screen images: each one is there at the size its screen lays
// it out for, and the images whose placement carries game rules (the tray
// zone, the top bar, the edge strip, the tray rim, the star marks) stay where
// those rules need them.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/state/screen_metrics.h"

namespace {

// Straight-alpha RGBA pixels, top row first.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    unsigned char alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    const unsigned char* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Decoded decode(const std::string& name) {
    Decoded image;
    int channels = 0;
    const std::string path = std::string(TRELLIMAR_SOURCE_DIR) + "/assets/" + name;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return {};
    image.rgba.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
}

// A box in window pixels of the 2048 x 1536 design window, y up.
struct Box {
    double left, bottom, right, top;
};

// The box of an image centred at (x, y) and scaled by (sx, sy).
Box placed(const Decoded& image, double x, double y, double sx, double sy) {
    return {x - image.width * sx / 2, y - image.height * sy / 2, x + image.width * sx / 2, y + image.height * sy / 2};
}

bool inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
           inner.top <= outer.top;
}

struct Expected {
    const char* name;
    int width, height;
};

TEST(ScreenArt, EveryImageDecodesAtItsLayoutSize) {
    const Expected kImages[] = {
        {"ipad_background@2x-01.jpg", 1024, 768},
        {"SplashAndroid.png", 1024, 768},
        {"ipad_bg_main@2x-01.png", 1480, 1200},
        {"ipad_btn_play@2x.png", 560, 220},
        {"ipad_btn_rate@2x.png", 220, 220},
        {"ipad_btn_info@2x.png", 220, 220},
        {"ipad_btn_more@2x.png", 220, 220},
        {"ipad_btn_sound_on@2x.png", 220, 220},
        {"ipad_btn_sound_off@2x.png", 220, 220},
        {"ipad_bg_select_level@2x.png", 1100, 180},
        {"level_star_disabled.png", 272, 196},
        {"level_star_1.png", 80, 172},
        {"level_star_2.png", 92, 184},
        {"level_star_3.png", 80, 172},
        {"btn_home_level.png", 180, 180},
        {"BtnNext.png", 90, 150},
        {"Btnprev.png", 90, 150},
        {"help_screen_1.jpg", 1180, 900},
        {"help_screen_2.jpg", 1180, 900},
        {"help_screen_3.jpg", 1180, 900},
        {"help_screen_desktop_1.jpg", 1180, 900},
        {"help_screen_desktop_2.jpg", 1180, 900},
        {"help_screen_desktop_3.jpg", 1180, 900},
        {"ipad_btn_home@2x.png", 200, 200},
        {"btn_help_next.png", 150, 150},
        {"btn_help_back.png", 150, 150},
        {"ipad_bg_game_paused@2x.png", 1000, 880},
        {"ipad_btn_next@2xPause.png", 280, 280},
        {"ipad_btn_menuVic@2x.png", 200, 200},
        {"ipad_btn_retry_victory@2x.png", 200, 200},
        {"ipad_bg_victory@2x.png", 1036, 1462},
        {"victory_star_1.png", 220, 220},
        {"victory_star_2.png", 268, 268},
        {"victory_star_3.png", 220, 220},
        {"ipad_btn_next@2x.png", 230, 230},
        {"ipad_bg_game_screen_back.png", 1024, 768},
        {"ipad_bg_game_screen_front.png", 2048, 1536},
        {"ipad_bg_game_screen@2x.png", 360, 1220},
        {"dummy.jpg", 30, 700},
        {"ipad_bg_game_screen_2@2x-01.png", 2048, 188},
        {"ipad_btn_pause@2x.png", 200, 200},
        {"ipad_btn_retry@2x.png", 200, 200},
        {"ipad_btn_up@2x.png", 200, 120},
        {"ipad_btn_down@2x.png", 200, 120},
    };
    for (const Expected& e : kImages) {
        const Decoded image = decode(e.name);
        EXPECT_EQ(image.width, e.width) << e.name;
        EXPECT_EQ(image.height, e.height) << e.name;
    }
}

TEST(ScreenArt, LevelButtonsExistInBothLooksAndEachShowsItsOwnNumber) {
    std::set<std::vector<unsigned char>> unlockedLooks;
    for (int level = 1; level <= 30; ++level) {
        const std::string number = std::to_string(level);
        const Decoded unlocked = decode("ipad_btn_level_" + number + "_sel@2x.png");
        const Decoded locked = decode("ipad_btn_level_" + number + "_unsel@2x.png");
        ASSERT_EQ(unlocked.width, 256) << "level " << level;
        ASSERT_EQ(unlocked.height, 256) << "level " << level;
        ASSERT_EQ(locked.width, 256) << "level " << level;
        ASSERT_EQ(locked.height, 256) << "level " << level;
        EXPECT_NE(unlocked.rgba, locked.rgba) << "level " << level << " looks the same locked and unlocked";
        unlockedLooks.insert(unlocked.rgba);
    }
    EXPECT_EQ(unlockedLooks.size(), 30u) << "two unlocked level buttons are identical";
}

// The sound button takes the rate button's place on the main menu, in
// either look: the same round body, outline and shadow, so the same alpha
// everywhere, while the two looks differ (waves or a cross).
TEST(ScreenArt, SoundButtonsHaveTheRateButtonsBody) {
    const Decoded rate = decode("ipad_btn_rate@2x.png");
    const Decoded on = decode("ipad_btn_sound_on@2x.png");
    const Decoded off = decode("ipad_btn_sound_off@2x.png");
    ASSERT_GT(rate.width, 0);
    for (const Decoded* sound : {&on, &off}) {
        ASSERT_EQ(sound->width, rate.width);
        ASSERT_EQ(sound->height, rate.height);
        int differing = 0;
        for (int y = 0; y < rate.height; ++y)
            for (int x = 0; x < rate.width; ++x) differing += sound->alpha(x, y) != rate.alpha(x, y);
        EXPECT_EQ(differing, 0) << (sound == &on ? "on" : "off") << ": pixels of another shape or shadow";
    }
    EXPECT_NE(on.rgba, off.rgba);
}

// WCAG 2's relative luminance of an opaque sRGB pixel, and the contrast
// ratio of two.
double relativeLuminance(const unsigned char* p) {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(p[0] / 255.0) + 0.7152 * linear(p[1] / 255.0) + 0.0722 * linear(p[2] / 255.0);
}
double contrastRatio(const unsigned char* a, const unsigned char* b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A locked level's number must read against its grey button at 3:1 or
// better. The thirty locked buttons differ only in their numbers and no
// pixel lies inside every number, so the face behind a number is, pixel by
// pixel, the lightest of the thirty (the ink being the darker); a number's
// contrast is the ratio a third of its pixels reach, the strokes' cores
// rather than their soft rims.
TEST(ScreenArt, LockedLevelNumbersStandOutFromTheirButtons) {
    std::vector<Decoded> locked;
    for (int level = 1; level <= 30; ++level) {
        locked.push_back(decode("ipad_btn_level_" + std::to_string(level) + "_unsel@2x.png"));
        ASSERT_EQ(locked.back().width, 256) << "level " << level;
        ASSERT_EQ(locked.back().height, 256) << "level " << level;
    }
    Decoded face = locked.front();
    for (const Decoded& button : locked)
        for (int y = 0; y < face.height; ++y)
            for (int x = 0; x < face.width; ++x) {
                unsigned char* f = &face.rgba[(static_cast<size_t>(y) * face.width + x) * 4];
                if (button.alpha(x, y) == 255 && f[3] == 255 &&
                    relativeLuminance(button.pixel(x, y)) > relativeLuminance(f))
                    std::copy_n(button.pixel(x, y), 4, f);
            }
    double weakest = 1e9;
    for (int level = 1; level <= 30; ++level) {
        const Decoded& button = locked[level - 1];
        std::vector<double> ratios;
        for (int y = 0; y < face.height; ++y)
            for (int x = 0; x < face.width; ++x)
                if (button.alpha(x, y) == 255 && face.alpha(x, y) == 255 &&
                    !std::equal(face.pixel(x, y), face.pixel(x, y) + 3, button.pixel(x, y)))
                    ratios.push_back(contrastRatio(button.pixel(x, y), face.pixel(x, y)));
        ASSERT_GT(ratios.size(), 100u) << "level " << level << " shows no number";
        std::sort(ratios.begin(), ratios.end(), std::greater<>());
        const double ratio = ratios[ratios.size() / 3];
        EXPECT_GE(ratio, 3.0) << "level " << level;
        weakest = std::min(weakest, ratio);
    }
    std::printf("weakest locked number contrast %.2f : 1\n", weakest);
}

// The play screen's zones are hit-tested by their boxes, so the boxes (not
// only the visible pixels) must keep clear of what lies beside them.
TEST(ScreenArt, PlayScreenZonesStayOutOfTheBoard) {
    // Tray zone at (1900, 710) design, scaled by factorX/factorY: right of
    // the board's last column (x 1662), and reaching the window's right edge.
    const Box tray = placed(decode("ipad_bg_game_screen@2x.png"), 1900, 710, 1, 1);
    EXPECT_GE(tray.left, 1662);
    EXPECT_GE(tray.right, 2048);
    // Top bar at (1024, 1448): above the board's first row (y 1338).
    const Box bar = placed(decode("ipad_bg_game_screen_2@2x-01.png"), 1024, 1448, 1, 1);
    EXPECT_GE(bar.bottom, 1338);
    // Edge strip at (18, 389) of 1024 x 768, scaled by the background factors:
    // inside the window's left 60 background pixels.
    const Box edge = placed(decode("dummy.jpg"), 18, 389, 1, 1);
    EXPECT_GE(edge.left, 0);
    EXPECT_LT(edge.right, 60);
}

TEST(ScreenArt, TrayRimLeavesTheBoardAndTheTrayWindowClear) {
    // The front frame is drawn over the tray pieces: anything it paints over
    // the board (x < 1648) or inside the tray window where pieces rest
    // (x 1700..2030, window y 150..1330) would hide them. The window's
    // corners are rounded by 40 px, and a soft shadow may spill in from the rim.
    const Decoded frame = decode("ipad_bg_game_screen_front.png");
    ASSERT_EQ(frame.width, 2048);
    int overBoard = 0, overTray = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (frame.alpha(x, y) == 0) continue;
            const int windowY = frame.height - y;
            if (x < 1648) ++overBoard;
            if (x > 1700 + 40 && x < 2030 - 40 && windowY > 150 + 40 && windowY < 1330 - 40) ++overTray;
        }
    EXPECT_EQ(overBoard, 0);
    EXPECT_EQ(overTray, 0);
}

// Stars hang on a level button of w x h at (w/7, h/1.05), (w/2, h) and
// (w/1.2, h/1.05), the empty marker at (w/2, h): all three stars shown
// together must hide every solid pixel of the marker.
TEST(ScreenArt, LevelStarsCoverTheEmptyMarker) {
    const Decoded marker = decode("level_star_disabled.png");
    const Decoded stars[] = {decode("level_star_1.png"), decode("level_star_2.png"), decode("level_star_3.png")};
    ASSERT_GT(marker.width, 0);
    const double w = 256, h = 256;
    const double anchors[3][2] = {{w / 7, h / 1.05}, {w / 2, h}, {w / 1.2, h / 1.05}};
    auto coveredByAStar = [&](double x, double y) {  // button coordinates, y up
        for (int i = 0; i < 3; ++i) {
            const int sx = static_cast<int>(std::floor(x - anchors[i][0] + stars[i].width / 2.0));
            const int sy = static_cast<int>(std::floor(stars[i].height / 2.0 - (y - anchors[i][1])));
            if (sx >= 0 && sy >= 0 && sx < stars[i].width && sy < stars[i].height && stars[i].alpha(sx, sy) > 200)
                return true;
        }
        return false;
    };
    int showing = 0;
    for (int my = 0; my < marker.height; ++my)
        for (int mx = 0; mx < marker.width; ++mx) {
            if (marker.alpha(mx, my) < 128) continue;
            const double x = w / 2 - marker.width / 2.0 + mx + 0.5;
            const double y = h + marker.height / 2.0 - my - 0.5;
            if (!coveredByAStar(x, y)) ++showing;
        }
    EXPECT_EQ(showing, 0) << "marker pixels left showing beside the golden stars";
}

// The box of an image's solid pixels (alpha above half; soft shadows may
// overlap), in image pixels from its centre, y up.
Box solidBox(const Decoded& image) {
    Box box{1e9, 1e9, -1e9, -1e9};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.alpha(x, y) < 128) continue;
            box.left = std::min(box.left, x - image.width / 2.0);
            box.right = std::max(box.right, x + 1 - image.width / 2.0);
            box.bottom = std::min(box.bottom, image.height / 2.0 - y - 1);
            box.top = std::max(box.top, image.height / 2.0 - y);
        }
    return box;
}

// Level buttons are sized by factorX while their rows are spaced by
// bgFactorY, so a wide window packs the rows tighter: on every window shape
// the top row's stars must stay under the title banner and a row's stars
// clear of the faces of the row above.
TEST(ScreenArt, LevelSelectRowsKeepClearOfEachOtherAndOfTheBanner) {
    const Box banner = solidBox(decode("ipad_bg_select_level@2x.png"));
    const Box face = solidBox(decode("ipad_btn_level_1_sel@2x.png"));
    const Box middleStar = solidBox(decode("level_star_2.png"));
    const Box sideStar = solidBox(decode("level_star_1.png"));
    const double tile = 256;
    // The stars' highest point above a button's centre, in image pixels.
    const double starTop = std::max(tile / 2 + middleStar.top, tile / 1.05 - tile / 2 + sideStar.top);
    struct Window {
        double w, h;
    };
    for (const Window window : {Window{1024, 768}, Window{2048, 1536}, Window{1920, 1080}, Window{1280, 720}}) {
        const trellimar::ScreenMetrics m =
            trellimar::ScreenMetrics::forWindow(eng::Size(float(window.w), float(window.h)));
        const double factorX = m.factorX, factorY = m.factorY, bgFactorY = m.bgFactorY;
        const double bannerBottom = 1418 * factorY + banner.bottom * factorY;
        const double topRowStars = 594 * bgFactorY + starTop * factorX;
        EXPECT_LT(topRowStars, bannerBottom) << window.w << "x" << window.h;
        const double rowGap = 161 * bgFactorY;
        EXPECT_GT(rowGap - starTop * factorX, -face.bottom * factorX) << window.w << "x" << window.h;
        EXPECT_LT(594 * bgFactorY + starTop * factorX, window.h) << window.w << "x" << window.h;
    }
}

// The victory panel sits at (1024, 880) at scale 1 in the design window; its
// stars go to panel-local points from its bottom-left corner, and the star
// sparkles are placed in window points. The panel's size ties the two.
TEST(ScreenArt, VictoryStarsLandUnderTheirSparkles) {
    const Decoded panel = decode("ipad_bg_victory@2x.png");
    ASSERT_GT(panel.width, 0);
    const double starLocal[3][2] = {{259, 804}, {517.5, 859.5}, {780, 792.5}};
    const double sparkle[3][2] = {{764.564, 945.766}, {1022.41, 1012}, {1283.18, 945.532}};
    for (int i = 0; i < 3; ++i) {
        const double x = 1024 - panel.width / 2.0 + starLocal[i][0];
        const double y = 880 - panel.height / 2.0 + starLocal[i][1];
        EXPECT_NEAR(x, sparkle[i][0], 12) << "star " << i + 1;
        EXPECT_NEAR(y, sparkle[i][1], 12) << "star " << i + 1;
    }
}

// Buttons and panels as the overlays place them at 2048 x 1536.
TEST(ScreenArt, OverlayButtonsSitOnTheirPanels) {
    struct Element {
        const char* image;
        double x, y, scale;
    };
    struct Layout {
        const char* screen;
        Element panel;
        std::vector<Element> buttons;
    };
    const Layout kLayouts[] = {
        {"pause",
         {"ipad_bg_game_paused@2x.png", 1024, 768, 1},
         {{"ipad_btn_next@2xPause.png", 1024, 831.608, 0.8},
          {"ipad_btn_menuVic@2x.png", 824, 570.861, 1},
          {"ipad_btn_retry_victory@2x.png", 1224, 570.861, 1}}},
        {"victory",
         {"ipad_bg_victory@2x.png", 1024, 880, 1},
         {{"ipad_btn_next@2x.png", 1024, 386, 1},
          {"ipad_btn_menuVic@2x.png", 1257, 386, 1},
          {"ipad_btn_retry_victory@2x.png", 780, 386, 1}}},
        {"main menu",
         {"ipad_bg_main@2x-01.png", 1024, 768, 1},
         {{"ipad_btn_play@2x.png", 1000,
           1160 * trellimar::ScreenMetrics::kDesign.height / trellimar::ScreenMetrics::kMenuHeight, 1}}},
    };
    for (const Layout& layout : kLayouts) {
        const Element& p = layout.panel;
        const Box panel = placed(decode(p.image), p.x, p.y, p.scale, p.scale);
        for (const Element& b : layout.buttons) {
            const Box button = placed(decode(b.image), b.x, b.y, b.scale, b.scale);
            EXPECT_TRUE(inside(button, panel)) << layout.screen << ": " << b.image << " hangs off the panel";
        }
    }
    // The three victory buttons stand side by side without overlapping.
    const Box retry = placed(decode("ipad_btn_retry_victory@2x.png"), 780, 386, 1, 1);
    const Box next = placed(decode("ipad_btn_next@2x.png"), 1024, 386, 1, 1);
    const Box menu = placed(decode("ipad_btn_menuVic@2x.png"), 1257, 386, 1, 1);
    EXPECT_LE(retry.right, next.left);
    EXPECT_LE(next.right, menu.left);
}

TEST(ScreenArt, HelpPagesLeaveRoomForTheirArrows) {
    // Page at (1024, 768), arrows at x 350 and 1697, all scale 1 at 2048 x 1536.
    for (const char* name : {"help_screen_1.jpg", "help_screen_2.jpg", "help_screen_3.jpg", "help_screen_desktop_1.jpg",
                             "help_screen_desktop_2.jpg", "help_screen_desktop_3.jpg"}) {
        const Box page = placed(decode(name), 1024, 768, 1, 1);
        const Box back = placed(decode("btn_help_back.png"), 350, 768, 1, 1);
        const Box next = placed(decode("btn_help_next.png"), 1697, 768, 1, 1);
        EXPECT_LE(back.right, page.left + 4) << name;
        EXPECT_GE(next.left, page.right - 4) << name;
    }
}

}  // namespace
