// Draws the particle images with cairo. Shapes stay a pixel or two inside
// the image border so the quad's edge never cuts a visible pixel.
#include "tools/fxgen/particle_textures.h"

#include <cmath>
#include <numbers>

#include "tools/artlib/canvas.h"
#include "tools/artlib/shapes_paint.h"

namespace trellimar::fxgen {
namespace {

// Radial white light: full at the centre, gone at `radius`, with a
// smooth (roughly Gaussian) falloff.
void radialGlow(cairo_t* cr, double cx, double cy, double radius, double peak) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        cairo_pattern_add_color_stop_rgba(p, t, 1, 1, 1, peak * std::exp(-4.0 * t * t) * (1.0 - t));
    }
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

bool drawGlowDot(const std::string& path) {
    art::Canvas c(64, 64);
    // A firm bright core inside a soft halo, so the dot reads even with
    // plain blending over a pale backdrop.
    radialGlow(c.cr(), 32, 32, 31, 0.8);
    cairo_pattern_t* core = cairo_pattern_create_radial(32, 32, 0, 32, 32, 14);
    cairo_pattern_add_color_stop_rgba(core, 0.0, 1, 1, 1, 1.0);
    cairo_pattern_add_color_stop_rgba(core, 0.6, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(core, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(c.cr(), core);
    cairo_arc(c.cr(), 32, 32, 14, 0, 2 * std::numbers::pi);
    cairo_fill(c.cr());
    cairo_pattern_destroy(core);
    return c.savePng(path);
}

bool drawSparkle(const std::string& path) {
    art::Canvas c(64, 64);
    cairo_t* cr = c.cr();
    radialGlow(cr, 32, 32, 22, 0.75);
    // Long thin rays up/down/left/right, then shorter diagonal ones.
    art::starPath(cr, 32, 32, 30, 3.2, 4, 0.2);
    art::setSource(cr, art::palette::kWhite);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 32, 32);
    cairo_rotate(cr, std::numbers::pi / 4);
    art::starPath(cr, 0, 0, 15, 2.4, 4, 0.2);
    art::setSource(cr, art::withAlpha(art::palette::kWhite, 0.8));
    cairo_fill(cr);
    cairo_restore(cr);
    radialGlow(cr, 32, 32, 7, 1.0);
    return c.savePng(path);
}

bool drawConfetti(const std::string& path) {
    art::Canvas c(32, 32);
    cairo_t* cr = c.cr();
    // A strip twice as long as it is wide; a light band across it reads as
    // paper catching the light as it spins.
    art::roundedRectPath(cr, 3, 9, 26, 14, 2.5);
    cairo_pattern_t* p = cairo_pattern_create_linear(3, 9, 29, 23);
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0.78, 0.78, 0.78);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.82, 0.82, 0.82);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    return c.savePng(path);
}

bool drawBubble(const std::string& path) {
    art::Canvas c(64, 64);
    cairo_t* cr = c.cr();
    const double cx = 32, cy = 32, r = 28;
    // Thin film: nearly clear in the middle, denser towards the rim.
    cairo_pattern_t* film = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(film, 0.0, 1, 1, 1, 0.06);
    cairo_pattern_add_color_stop_rgba(film, 0.75, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(film, 0.93, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(film, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, film);
    cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_destroy(film);
    // Window highlight at the upper left and a faint one opposite.
    cairo_save(cr);
    cairo_translate(cr, cx - 10, cy - 11);
    cairo_rotate(cr, -std::numbers::pi / 4);
    cairo_scale(cr, 1.0, 0.55);
    radialGlow(cr, 0, 0, 8, 0.95);
    cairo_restore(cr);
    radialGlow(cr, cx + 12, cy + 13, 4, 0.4);
    return c.savePng(path);
}

}  // namespace trellimar::fxgen
