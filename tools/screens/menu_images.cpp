// The sky background, the splash picture and the main menu's panel and buttons.
#include <numbers>

#include "tools/artlib/buttons.h"
#include "tools/artlib/shapes_paint.h"
#include "tools/artlib/text_paint.h"
#include "tools/screens/screen_images.h"

namespace screens {

using namespace art;

void paintSharedBackground(AssetOutput& out) {
    Canvas sky(1024, 768);
    skyBackdrop(sky.cr(), 1024, 768, 7);
    out.jpeg(sky, "ipad_background@2x-01.jpg");
}

void paintSplash(AssetOutput& out) {
    Canvas c(1024, 768);
    cairo_t* cr = c.cr();
    skyBackdrop(cr, 1024, 768, 11);
    // Pieces tumble in from the edges around the name.
    struct Tumble {
        int piece;
        double x, y, angle;
    };
    constexpr double kDeg = std::numbers::pi / 180;
    constexpr Tumble kTumbles[] = {
        {1, 110, 120, -12 * kDeg}, {5, 300, 70, 8 * kDeg},   {9, 520, 95, -6 * kDeg},    {12, 740, 80, 14 * kDeg},
        {3, 930, 140, -10 * kDeg}, {7, 95, 420, 10 * kDeg},  {14, 930, 430, -14 * kDeg}, {2, 130, 660, 6 * kDeg},
        {10, 330, 690, -8 * kDeg}, {6, 700, 690, 12 * kDeg}, {15, 900, 650, -6 * kDeg},
    };
    for (const Tumble& t : kTumbles) drawPieceCentred(cr, t.piece, t.x, t.y, 0.3, t.angle);
    drawLogo(cr, 512, 320, 150);
    // The tagline on a cream pill.
    auto pill = [](cairo_t* k) { roundedRectPath(k, 222, 455, 580, 78, 39); };
    softShadow(cr, pill, 0, 5, 6, withAlpha(palette::kBrown, 0.4));
    pill(cr);
    setSource(cr, palette::kCream);
    cairo_fill_preserve(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    drawCentredText(cr, "Fit every piece, fill every shape", 512, 494,
                    {.size = fitTextSize(cr, "Fit every piece, fill every shape", 34, 530), .fill = palette::kBrown});
    out.png(c, "SplashAndroid.png");
}

void paintMainMenu(AssetOutput& out) {
    // The panel spins in at the window centre at scale factorY; the play button
    // lands on its middle and the three small buttons rise onto its lower edge,
    // 300 panel units apart about its middle on every window shape.
    constexpr double kWidth = 1480, kMiddle = kWidth / 2;
    Canvas panel(static_cast<int>(kWidth), 1200);
    cairo_t* cr = panel.cr();
    creamPanel(cr, 44, 24, kWidth - 88, 1122, 90);
    // A sunny well behind the name, with pieces resting on its floor.
    auto well = [](cairo_t* k) { roundedRectPath(k, 90, 80, kWidth - 180, 480, 60); };
    cairo_save(cr);
    well(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 90, 80, kWidth - 180, 480);
    fillVerticalGradient(cr, 80, shade(palette::kSkyTop, 0.15), 560, palette::kSkyBottom);
    bokehCircles(cr, kWidth, 560, 6, 3, 40, 120, 0.18);
    drawPieceCentred(cr, 4, kMiddle - 550, 470, 0.34);
    drawPieceCentred(cr, 12, kMiddle - 410, 515, 0.3);
    drawPieceCentred(cr, 11, kMiddle + 550, 470, 0.34);
    drawPieceCentred(cr, 7, kMiddle + 405, 515, 0.3);
    cairo_restore(cr);
    innerShadow(cr, well, 0, 10, 14, withAlpha(palette::kBrown, 0.35));
    well(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // A faint board-cell pattern under the buttons.
    constexpr int kColumns = 11;
    constexpr double kFirstCell = kMiddle - (kColumns * 120 - 24) / 2.0;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < kColumns; ++col) {
            roundedRectPath(cr, kFirstCell + col * 120, 620 + row * 120, 96, 96, 20);
            setSource(cr, withAlpha(hex(0xE9CF9C), 0.35));
            cairo_fill(cr);
        }
    drawLogo(cr, kMiddle, 270, 200);
    drawCentredText(cr, "shape-fitting puzzles", kMiddle, 450,
                    {.size = 50, .fill = palette::kWhite, .outline = palette::kBrown, .outlineWidth = 5});
    out.png(panel, "ipad_bg_main@2x-01.png");

    Canvas play(560, 220);
    pillButtonImage(play, palette::kGreen, Icon::Play, "PLAY");
    out.png(play, "ipad_btn_play@2x.png");
    struct Round {
        const char* name;
        Rgba colour;
        Icon icon;
    };
    for (const Round& r : {Round{"ipad_btn_rate@2x.png", palette::kPink, Icon::Star},
                           Round{"ipad_btn_info@2x.png", palette::kPurple, Icon::Info},
                           Round{"ipad_btn_more@2x.png", palette::kPink, Icon::Plus},
                           // Music and effects together, in the rate button's place; beside the
                           // pause overlay's 200-pixel buttons it matches them at 200/220 of their scale.
                           Round{"ipad_btn_sound_on@2x.png", palette::kTeal, Icon::SoundOn},
                           Round{"ipad_btn_sound_off@2x.png", palette::kTeal, Icon::SoundOff}}) {
        Canvas button(220, 220);
        roundButtonImage(button, r.colour, r.icon);
        out.png(button, r.name);
    }
}

}  // namespace screens
