// The level select: its title banner, the 30 level buttons in their unlocked
// and locked looks, the star marks over a button, home and page arrows.
#include <string>

#include "tools/artlib/buttons.h"
#include "tools/artlib/shapes_paint.h"
#include "tools/artlib/text_paint.h"
#include "tools/screens/screen_images.h"

namespace screens {

using namespace art;

namespace {

// Level buttons are shown at factorX, 322 design pixels apart.
constexpr int kTileImage = 256;
// The stars hang on the tile's top edge at (w/7, h/1.05), (w/2, h) and
// (w/1.2, h/1.05) of the button (y up). Their offsets from the middle star:
constexpr double kSideStarDx1 = kTileImage / 7.0 - kTileImage / 2.0;
constexpr double kSideStarDx3 = kTileImage / 1.2 - kTileImage / 2.0;
constexpr double kSideStarDrop = kTileImage - kTileImage / 1.05;  // downwards
constexpr double kSideStarRadius = 33;
constexpr double kMiddleStarRadius = 40;

constexpr Rgba kLockedGrey = hex(0xA7B1BC);
constexpr Rgba kTileColours[] = {palette::kBlue, palette::kGreen, palette::kOrange, palette::kPink, palette::kPurple};

void paintTile(Canvas& c, Rgba colour) {
    cairo_t* cr = c.cr();
    auto face = [](cairo_t* k) { roundedRectPath(k, 18, 12, 220, 212, 46); };
    softShadow(cr, face, 0, 16, 9, withAlpha(palette::kBrown, 0.45));
    glossyFace(cr, face, colour, 12, 224, 14);
}

void paintLevelButtons(AssetOutput& out) {
    for (int level = 1; level <= 30; ++level) {
        const std::string number = std::to_string(level);
        {
            Canvas c(kTileImage, kTileImage);
            paintTile(c, kTileColours[(level - 1) % 5]);
            drawCentredText(c.cr(), number, 128, 124,
                            {.size = 118,
                             .fill = palette::kWhite,
                             .outline = palette::kBrown,
                             .outlineWidth = 8,
                             .shadow = withAlpha(palette::kBrown, 0.4),
                             .shadowOffset = 6});
            out.png(c, "ipad_btn_level_" + number + "_sel@2x.png");
        }
        {
            Canvas c(kTileImage, kTileImage);
            paintTile(c, kLockedGrey);
            drawCentredText(c.cr(), number, 128, 194,
                            {.size = 46, .fill = withAlpha(shade(kLockedGrey, -0.45), 0.75), .outline = {0, 0, 0, 0}});
            drawIcon(c.cr(), Icon::Padlock, 128, 92, 126, hex(0xF1F3F5), shade(kLockedGrey, -0.6));
            out.png(c, "ipad_btn_level_" + number + "_unsel@2x.png");
        }
    }
}

void paintStars(AssetOutput& out) {
    // One marker with the three empty places; each golden star covers one.
    Canvas marker(272, 104);
    const double mx = marker.width() / 2.0, my = marker.height() / 2.0;
    const Rgba hollow = withAlpha(palette::kBrown, 0.45), rim = palette::kCream;
    drawStarSocket(marker.cr(), mx + kSideStarDx1, my + kSideStarDrop, kSideStarRadius, hollow, rim);
    drawStarSocket(marker.cr(), mx + kSideStarDx3, my + kSideStarDrop, kSideStarRadius, hollow, rim);
    drawStarSocket(marker.cr(), mx, my, kMiddleStarRadius, hollow, rim);
    out.png(marker, "level_star_disabled.png");
    for (int i : {1, 3}) {
        Canvas star(84, 84);
        drawGoldStar(star.cr(), 42, 42, kSideStarRadius + 2);
        out.png(star, "level_star_" + std::to_string(i) + ".png");
    }
    Canvas middle(100, 100);
    drawGoldStar(middle.cr(), 50, 50, kMiddleStarRadius + 2);
    out.png(middle, "level_star_2.png");
}

void paintPageArrow(AssetOutput& out, Icon icon, const std::string& name) {
    // Shown at bgFactorY by the window's side edges.
    Canvas c(90, 150);
    cairo_t* cr = c.cr();
    auto face = [](cairo_t* k) { roundedRectPath(k, 8, 6, 74, 128, 30); };
    softShadow(cr, face, 0, 7, 4, withAlpha(palette::kBrown, 0.45));
    glossyFace(cr, face, palette::kBlue, 6, 134, 7);
    drawIcon(cr, icon, 45, 70, 62);
    out.png(c, name);
}

}  // namespace

void paintLevelSelect(AssetOutput& out) {
    Canvas banner(1100, 180);
    drawRibbon(banner.cr(), 550, 64, 1080, 110, palette::kCream, "Select Level", 86, palette::kBrown, palette::kCream);
    out.png(banner, "ipad_bg_select_level@2x.png");
    paintLevelButtons(out);
    paintStars(out);
    Canvas home(180, 180);
    roundButtonImage(home, palette::kBlue, Icon::House);
    out.png(home, "btn_home_level.png");
    paintPageArrow(out, Icon::ArrowRight, "BtnNext.png");
    paintPageArrow(out, Icon::ArrowLeft, "Btnprev.png");
}

}  // namespace screens
