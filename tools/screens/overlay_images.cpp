// The pause and victory overlays: their panels, buttons and the big stars.
#include <numbers>
#include <string>

#include "tools/artlib/buttons.h"
#include "tools/artlib/shapes_paint.h"
#include "tools/artlib/text_paint.h"
#include "tools/screens/screen_images.h"

namespace screens {

using namespace art;

namespace {

// The victory panel is shown at (W/2, 880) design, scale (factorX + factorY)/2.
// Its stars sit at panel-local points (y up from the image's bottom edge), and
// the star sparkles at (764.6, 945.8), (1022.4, 1012), (1283.2, 945.5) land
// on them (within 8 px; the three sparkles disagree among themselves by 11)
// only for an image of this size.
constexpr int kVictoryWidth = 1036;
constexpr int kVictoryHeight = 1462;
struct StarPlace {
    double x, y, radius;  // panel-local, y up; design pixels
};
constexpr StarPlace kVictoryStars[] = {{259, 804, 100}, {517.5, 859.5, 122}, {780, 792.5, 100}};
// Window y (design) of a panel row -> image row, y down.
constexpr double victoryRow(double windowY) { return 880 + kVictoryHeight / 2.0 - windowY; }

void roundButton(AssetOutput& out, int size, Rgba colour, Icon icon, const std::string& name) {
    Canvas c(size, size);
    roundButtonImage(c, colour, icon);
    out.png(c, name);
}

void confetti(cairo_t* cr, double x0, double y0, double w, double h, int count, std::uint32_t seed) {
    SeededRandom random(seed);
    const Rgba colours[] = {palette::kGold, palette::kWhite, palette::kPink, palette::kTeal};
    for (int i = 0; i < count; ++i) {
        const double x = x0 + random.uniform(0, w), y = y0 + random.uniform(0, h);
        const double r = random.uniform(6, 14);
        setSource(cr, withAlpha(colours[random.next() % 4], random.uniform(0.35, 0.8)));
        if (random.next() % 2 == 0) {
            starPath(cr, x, y, r, r * 0.45, 4, 0.2);
        } else {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, r * 0.5, 0, 2 * std::numbers::pi);
        }
        cairo_fill(cr);
    }
}

}  // namespace

void paintPauseOverlay(AssetOutput& out) {
    // At the window centre, scale factorX: resume sits at window y 832, the
    // level-select and retry pair at y 571.
    Canvas panel(1000, 880);
    cairo_t* cr = panel.cr();
    creamPanel(cr, 40, 40, 920, 770, 80);
    auto well = [](cairo_t* k) { roundedRectPath(k, 120, 240, 760, 530, 60); };
    well(cr);
    fillVerticalGradient(cr, 240, hex(0xF6E3BC), 770, hex(0xFBEBCB));
    innerShadow(cr, well, 0, 8, 12, withAlpha(palette::kBrown, 0.3));
    drawRibbon(cr, 500, 86, 700, 130, palette::kBlue, "Paused", 84, palette::kWhite, palette::kBrown);
    out.png(panel, "ipad_bg_game_paused@2x.png");
    roundButton(out, 280, palette::kGreen, Icon::Play, "ipad_btn_next@2xPause.png");
    roundButton(out, 200, palette::kBlue, Icon::Grid, "ipad_btn_menuVic@2x.png");
    roundButton(out, 200, palette::kOrange, Icon::Retry, "ipad_btn_retry_victory@2x.png");
}

void paintVictoryOverlay(AssetOutput& out) {
    Canvas panel(kVictoryWidth, kVictoryHeight);
    cairo_t* cr = panel.cr();
    // The body spans from under the buttons (window y 386) to above the stars.
    const double top = victoryRow(1330), bottom = victoryRow(236);
    auto body = [&](cairo_t* k) { roundedRectPath(k, 24, top, kVictoryWidth - 48, bottom - top, 90); };
    auto inner = [&](cairo_t* k) { roundedRectPath(k, 44, top + 20, kVictoryWidth - 88, bottom - top - 40, 72); };
    softShadow(cr, body, 0, 16, 12, withAlpha(hex(0x1A1540), 0.55));
    body(cr);
    setSource(cr, palette::kBrown);
    cairo_fill(cr);
    auto rim = [&](cairo_t* k) { roundedRectPath(k, 32, top + 8, kVictoryWidth - 64, bottom - top - 16, 82); };
    rim(cr);
    fillVerticalGradient(cr, top, shade(palette::kCream, 0.3), bottom, hex(0xF2D9A6));
    inner(cr);
    fillVerticalGradient(cr, top, palette::kIndigoTop, bottom, palette::kIndigoBottom);
    innerShadow(cr, inner, 0, 14, 18, withAlpha(hex(0x120E35), 0.7));
    cairo_save(cr);
    inner(cr);
    cairo_clip(cr);
    // A burst of light behind the stars and a little confetti.
    const double burstY = kVictoryHeight - kVictoryStars[1].y;
    cairo_pattern_t* burst = cairo_pattern_create_radial(518, burstY, 0, 518, burstY, 520);
    cairo_pattern_add_color_stop_rgba(burst, 0, 1, 0.85, 0.4, 0.45);
    cairo_pattern_add_color_stop_rgba(burst, 1, 1, 0.85, 0.4, 0);
    cairo_set_source(cr, burst);
    cairo_paint(cr);
    cairo_pattern_destroy(burst);
    confetti(cr, 44, top + 140, kVictoryWidth - 88, 560, 40, 5);
    cairo_restore(cr);
    // Sockets for the three stars.
    for (const StarPlace& s : kVictoryStars)
        drawStarSocket(cr, s.x, kVictoryHeight - s.y, s.radius, withAlpha(hex(0x15113F), 0.7),
                       withAlpha(palette::kCream, 0.85));
    // A dark plaque under the time and moves lines (window y 700 and 600).
    auto plaque = [&](cairo_t* k) { roundedRectPath(k, 190, victoryRow(770), 656, 240, 50); };
    plaque(cr);
    setSource(cr, withAlpha(hex(0x17123F), 0.55));
    cairo_fill(cr);
    innerShadow(cr, plaque, 0, 6, 8, withAlpha(hex(0x000000), 0.4));
    drawRibbon(cr, 518, top + 10, 900, 150, hex(0xFFB627), "Level Complete!", 80, palette::kWhite, palette::kBrown);
    out.png(panel, "ipad_bg_victory@2x.png");

    for (int i = 1; i <= 3; ++i) {
        const double r = kVictoryStars[i - 1].radius;
        const int size = static_cast<int>(r * 2.2);
        Canvas star(size, size);
        drawGoldStar(star.cr(), size / 2.0, size / 2.0, r);
        out.png(star, "victory_star_" + std::to_string(i) + ".png");
    }
    roundButton(out, 230, palette::kGreen, Icon::ArrowRight, "ipad_btn_next@2x.png");
}

}  // namespace screens
