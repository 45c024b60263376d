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

// Level buttons are shown at factorX while their rows are spaced by
// bgFactorY: 322 image pixels apart on a 4:3 window, only 241 on a 16:9 one.
// The face is therefore shorter than the image and sits low in it, and the
// stars are drawn low in their own images, so that on a wide window a row's
// stars neither reach the row above nor, on the top row, the title banner.
constexpr int kTileImage = 256;
constexpr double kFaceX = 28, kFaceY = 56, kFaceW = 200, kFaceH = 174;
constexpr double kFaceMiddleY = kFaceY + kFaceH / 2;
// The stars are placed at (w/7, h/1.05), (w/2, h) and (w/1.2, h/1.05) of the
// button (y up), on the image's top edge; each star image holds its star
// kStarDrop below its own centre, so the stars hang over the face's top edge.
constexpr double kStarDrop = kFaceY - 10;
constexpr double kSideStarDx1 = kTileImage / 7.0 - kTileImage / 2.0;
constexpr double kSideStarDx3 = kTileImage / 1.2 - kTileImage / 2.0;
constexpr double kSideStarDrop = kTileImage - kTileImage / 1.05;  // below the middle star
constexpr double kSideStarRadius = 30;
constexpr double kMiddleStarRadius = 36;

constexpr Rgba kLockedGrey = hex(0xA7B1BC);
// The locked button's number and padlock outline: dark enough that the
// number keeps well above 3:1 against the grey face, 4.7:1 in the image and
// still about 4:1 where a 1024 x 768 window shows the button at half size.
constexpr Rgba kLockedInk = shade(kLockedGrey, -0.7);
constexpr Rgba kTileColours[] = {palette::kBlue, palette::kGreen, palette::kOrange, palette::kPink, palette::kPurple};

void paintTile(Canvas& c, Rgba colour) {
    cairo_t* cr = c.cr();
    auto face = [](cairo_t* k) { roundedRectPath(k, kFaceX, kFaceY, kFaceW, kFaceH, 40); };
    softShadow(cr, face, 0, 12, 8, withAlpha(palette::kBrown, 0.45));
    glossyFace(cr, face, colour, kFaceY, kFaceY + kFaceH, 12);
}

void paintLevelButtons(AssetOutput& out) {
    for (int level = 1; level <= 30; ++level) {
        const std::string number = std::to_string(level);
        {
            Canvas c(kTileImage, kTileImage);
            paintTile(c, kTileColours[(level - 1) % 5]);
            drawCentredText(c.cr(), number, 128, kFaceMiddleY + 4,
                            {.size = 100,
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
            drawCentredText(c.cr(), number, 128, kFaceY + kFaceH - 29,
                            {.size = 44, .fill = kLockedInk, .outline = {0, 0, 0, 0}});
            drawIcon(c.cr(), Icon::Padlock, 128, kFaceY + 62, 98, hex(0xF1F3F5), kLockedInk);
            out.png(c, "ipad_btn_level_" + number + "_unsel@2x.png");
        }
    }
}

void paintStars(AssetOutput& out) {
    // One marker with the three empty places; each golden star covers one.
    Canvas marker(272, 104 + 2 * kStarDrop);
    const double mx = marker.width() / 2.0, my = marker.height() / 2.0 + kStarDrop;
    const Rgba hollow = withAlpha(palette::kBrown, 0.45), rim = palette::kCream;
    drawStarSocket(marker.cr(), mx + kSideStarDx1, my + kSideStarDrop, kSideStarRadius, hollow, rim);
    drawStarSocket(marker.cr(), mx + kSideStarDx3, my + kSideStarDrop, kSideStarRadius, hollow, rim);
    drawStarSocket(marker.cr(), mx, my, kMiddleStarRadius, hollow, rim);
    out.png(marker, "level_star_disabled.png");
    for (int i : {1, 3}) {
        Canvas star(80, 80 + 2 * kStarDrop);
        drawGoldStar(star.cr(), 40, 40 + 2 * kStarDrop, kSideStarRadius + 2);
        out.png(star, "level_star_" + std::to_string(i) + ".png");
    }
    Canvas middle(92, 92 + 2 * kStarDrop);
    drawGoldStar(middle.cr(), 46, 46 + 2 * kStarDrop, kMiddleStarRadius + 2);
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
