// The play screen's own images: the soft back background, the rim drawn over
// the tray column, the invisible tray zone and edge strip, the top bar with
// its level, time and moves slots, and the play buttons.
#include "tools/artlib/buttons.h"
#include "tools/artlib/shapes_paint.h"
#include "tools/artlib/text_paint.h"
#include "tools/screens/screen_images.h"

namespace screens {

using namespace art;

namespace {

// The tray column's window, where tray pieces rest and scroll, in design
// pixels of the 2048 x 1536 frame with y down (window y 150..1330 up).
constexpr double kTrayLeft = 1700, kTrayRight = 2030;
constexpr double kTrayTop = 1536 - 1330, kTrayBottom = 1536 - 150;
constexpr double kTrayRadius = 40;

void trayWindowPath(cairo_t* cr, double scale) {
    roundedRectPath(cr, kTrayLeft * scale, kTrayTop * scale, (kTrayRight - kTrayLeft) * scale,
                    (kTrayBottom - kTrayTop) * scale, kTrayRadius * scale);
}

void paintBackBackground(AssetOutput& out) {
    // Shown at (bgFactorX, bgFactorY): half the design size.
    Canvas c(1024, 768);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 1024, 768);
    fillVerticalGradient(cr, 0, shade(palette::kSkyTop, 0.4), 768, shade(palette::kSkyBottom, 0.35));
    bokehCircles(cr, 1024, 768, 9, 21, 60, 150, 0.12);
    vignette(cr, 1024, 768, 0.12);
    // The tray's floor: a recessed channel the pieces fall into.
    auto tray = [](cairo_t* k) { trayWindowPath(k, 0.5); };
    tray(cr);
    fillVerticalGradient(cr, kTrayTop / 2, withAlpha(shade(palette::kTeal, 0.55), 0.85), kTrayBottom / 2,
                         withAlpha(shade(palette::kTeal, 0.4), 0.85));
    innerShadow(cr, tray, 0, 6, 8, withAlpha(hex(0x0B4B46), 0.45));
    out.png(c, "ipad_bg_game_screen_back.png");
}

void paintFrontFrame(AssetOutput& out) {
    Canvas c(2048, 1536);
    cairo_t* cr = c.cr();
    // A cream rim round the tray window, running off the right and bottom edges.
    auto rim = [](cairo_t* k) {
        roundedRectPath(k, 1676, 150, 420, 1450, 56);
        trayWindowPath(k, 1.0);
    };
    softShadow(cr, rim, -4, 6, 10, withAlpha(palette::kBrown, 0.4));
    rim(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setSource(cr, palette::kBrown);
    cairo_fill(cr);
    auto face = [](cairo_t* k) {
        roundedRectPath(k, 1684, 158, 420, 1450, 50);
        roundedRectPath(k, kTrayLeft - 8, kTrayTop - 8, kTrayRight - kTrayLeft + 16, kTrayBottom - kTrayTop + 16,
                        kTrayRadius + 8);
    };
    face(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillVerticalGradient(cr, 150, shade(palette::kCream, 0.3), 1536, hex(0xF4DDAE));
    innerShadow(cr, face, 0, 4, 4, withAlpha(palette::kWhite, 0.9));
    out.png(c, "ipad_bg_game_screen_front.png");
}

void paintTopBar(AssetOutput& out) {
    // At (W/2, 1448) design: the bar covers window y 1354..1542, its slots
    // hold the level (x 380), the clock (x 825) and the moves (x 1533) labels
    // at window y 1444, image row 98.
    Canvas c(2048, 188);
    cairo_t* cr = c.cr();
    auto bar = [](cairo_t* k) { roundedRectPath(k, -60, -60, 2168, 226, 46); };
    softShadow(cr, bar, 0, 6, 7, withAlpha(palette::kBrown, 0.45));
    bar(cr);
    setSource(cr, palette::kBrown);
    cairo_fill(cr);
    auto face = [](cairo_t* k) { roundedRectPath(k, -60, -60, 2168, 219, 40); };
    face(cr);
    fillVerticalGradient(cr, 0, hex(0xFFF1C4), 159, hex(0xFFD98A));
    innerShadow(cr, face, 0, -5, 5, withAlpha(hex(0xC98A2E), 0.5));
    struct Slot {
        const char* caption;
        double left, right;
    };
    constexpr Slot kSlots[] = {{"LEVEL", 290, 470}, {"TIME", 640, 1010}, {"MOVES", 1440, 1626}};
    for (const Slot& s : kSlots) {
        auto well = [&](cairo_t* k) { roundedRectPath(k, s.left, 44, s.right - s.left, 108, 40); };
        well(cr);
        setSource(cr, shade(palette::kCream, 0.2));
        cairo_fill(cr);
        innerShadow(cr, well, 0, 6, 6, withAlpha(palette::kBrown, 0.4));
        well(cr);
        setSource(cr, withAlpha(palette::kBrown, 0.8));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        const cairo_text_extents_t e = textExtents(cr, s.caption, 44);
        drawTextAt(cr, s.caption, s.left - 18 - e.x_advance, 98 + 16, {.size = 44, .fill = palette::kBrown});
    }
    drawPieceCentred(cr, 6, 1085, 94, 0.16);
    drawPieceCentred(cr, 11, 1170, 94, 0.16);
    drawLogo(cr, 1850, 88, 62);
    out.png(c, "ipad_bg_game_screen_2@2x-01.png");
}

}  // namespace

void paintPlayScreen(AssetOutput& out) {
    paintBackBackground(out);
    paintFrontFrame(out);
    // The tray zone is drawn at opacity 1: only its box matters, which at
    // (1900, 710) design spans x 1720..2080 and y 100..1320.
    Canvas trayZone(360, 1220);
    trayZone.fill(palette::kTeal);
    out.png(trayZone, "ipad_bg_game_screen@2x.png");
    // The strip at the window's left edge that refuses drops; drawn behind everything.
    Canvas edge(30, 700);
    edge.fill(palette::kSkyBottom);
    out.jpeg(edge, "dummy.jpg");
    paintTopBar(out);
    struct Button {
        const char* name;
        int w, h;
        Rgba colour;
        Icon icon;
    };
    for (const Button& b : {Button{"ipad_btn_pause@2x.png", 200, 200, palette::kBlue, Icon::Pause},
                            Button{"ipad_btn_retry@2x.png", 200, 200, palette::kOrange, Icon::Retry},
                            Button{"ipad_btn_up@2x.png", 200, 120, palette::kTeal, Icon::ChevronUp},
                            Button{"ipad_btn_down@2x.png", 200, 120, palette::kTeal, Icon::ChevronDown}}) {
        Canvas c(b.w, b.h);
        if (b.w == b.h)
            roundButtonImage(c, b.colour, b.icon);
        else
            pillButtonImage(c, b.colour, b.icon);
        out.png(c, b.name);
    }
}

}  // namespace screens
