// Painting primitives for the generators; see shapes_paint.h.
#include "tools/artlib/shapes_paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace art {
namespace {

// One box pass along a line of `length` premultiplied ARGB32 pixels that
// lie `step` bytes apart; `line` is scratch space for 4 * length values.
void boxBlurLine(std::uint8_t* pixels, int length, std::ptrdiff_t step, int radius, std::uint32_t* line) {
    bool empty = true;
    for (int i = 0; i < length; ++i) {
        const std::uint8_t* p = pixels + i * step;
        line[i * 4 + 0] = p[0], line[i * 4 + 1] = p[1], line[i * 4 + 2] = p[2], line[i * 4 + 3] = p[3];
        empty = empty && (p[0] | p[1] | p[2] | p[3]) == 0;
    }
    if (empty) return;  // a blurred empty line stays empty
    const std::uint32_t window = 2 * radius + 1;
    std::uint32_t sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < radius && i < length; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += line[i * 4 + c];
    for (int i = 0; i < length; ++i) {
        const int enter = i + radius, leave = i - radius - 1;
        std::uint8_t* p = pixels + i * step;
        for (int c = 0; c < 4; ++c) {
            if (enter < length) sum[c] += line[enter * 4 + c];
            if (leave >= 0) sum[c] -= line[leave * 4 + c];
            p[c] = static_cast<std::uint8_t>((sum[c] + window / 2) / window);
        }
    }
}

// Three box passes each way approximate a Gaussian of about `radius`.
void blurSurface(cairo_surface_t* surface, double radius) {
    const int box = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint32_t> line(static_cast<std::size_t>(std::max(w, h)) * 4);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxBlurLine(data + static_cast<std::ptrdiff_t>(y) * stride, w, 4, box, line.data());
        for (int x = 0; x < w; ++x) boxBlurLine(data + x * 4, h, stride, box, line.data());
    }
    cairo_surface_mark_dirty(surface);
}

// A blurred bitmap on a vector surface (the scalable icon) would be pasted in
// as a picture that turns soft or blocky when scaled. There the blur is faint
// copies of the shape instead, each grown a little more, so the edge fades
// over about the same width and stays a path at any size.
void layeredShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Rgba colour) {
    const double reach = blur * 1.5;  // where the bitmap blur has all but faded
    // About a layer a device unit (an SVG pixel), so that no step shows when
    // the picture is drawn at twice its size.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double deviceReach = reach * std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    const int layers = std::clamp(static_cast<int>(std::ceil(deviceReach)), 3, 16);
    const double layerAlpha = 1 - std::pow(1 - colour.a, 1.0 / layers);
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    for (int i = 0; i < layers; ++i) {
        // Each layer is made opaque first and faded as a whole, so that its
        // fill and its stroke do not darken where they overlap.
        cairo_push_group(cr);
        path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setSource(cr, withAlpha(colour, 1));
        cairo_fill_preserve(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 2 * reach * (i + 1) / layers);
        cairo_stroke(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, layerAlpha);
    }
    cairo_restore(cr);
}

}  // namespace

void setSource(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double r = std::min({radius, w / 2, h / 2});
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double round) {
    const double pi = std::numbers::pi;
    const int n = points * 2;
    auto vertex = [&](int i) {
        const double angle = -pi / 2 + i * pi / points;
        const double r = (i % 2 == 0) ? outer : inner;
        return std::pair{cx + r * std::cos(angle), cy + r * std::sin(angle)};
    };
    cairo_new_sub_path(cr);
    if (round <= 0) {
        for (int i = 0; i < n; ++i) {
            auto [x, y] = vertex(i);
            cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        return;
    }
    // Round each corner with a curve through points a little before and after it.
    auto lerp = [](std::pair<double, double> a, std::pair<double, double> b, double t) {
        return std::pair{a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t};
    };
    const double t = std::clamp(round, 0.0, 1.0) * 0.45;
    for (int i = 0; i < n; ++i) {
        auto prev = vertex((i + n - 1) % n), cur = vertex(i), next = vertex((i + 1) % n);
        auto in = lerp(cur, prev, t), out = lerp(cur, next, t);
        if (i == 0)
            cairo_move_to(cr, in.first, in.second);
        else
            cairo_line_to(cr, in.first, in.second);
        cairo_curve_to(cr, cur.first, cur.second, cur.first, cur.second, out.first, out.second);
    }
    cairo_close_path(cr);
}

void fillVerticalGradient(cairo_t* cr, double y0, Rgba top, double y1, Rgba bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Rgba colour) {
    if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) {
        layeredShadow(cr, path, dx, dy, blur, colour);
        return;
    }
    // Work in device pixels on a surface just big enough for the blurred shape.
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    path(cr);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_restore(cr);
    double cx[4] = {x0, x1, x0, x1}, cy[4] = {y0, y0, y1, y1};
    double dminx = 1e18, dminy = 1e18, dmaxx = -1e18, dmaxy = -1e18;
    for (int i = 0; i < 4; ++i) {
        double px = cx[i], py = cy[i];
        cairo_matrix_transform_point(&m, &px, &py);
        dminx = std::min(dminx, px), dmaxx = std::max(dmaxx, px);
        dminy = std::min(dminy, py), dmaxy = std::max(dmaxy, py);
    }
    const double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    const double deviceBlur = blur * scale;
    const int margin = static_cast<int>(std::ceil(deviceBlur * 2)) + 2;
    const int ox = static_cast<int>(std::floor(dminx)) - margin;
    const int oy = static_cast<int>(std::floor(dminy)) - margin;
    const int w = static_cast<int>(std::ceil(dmaxx)) + margin - ox;
    const int h = static_cast<int>(std::ceil(dmaxy)) + margin - oy;
    if (w <= 0 || h <= 0) return;

    cairo_surface_t* shadow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* s = cairo_create(shadow);
    cairo_translate(s, -ox, -oy);
    cairo_transform(s, &m);
    path(s);
    cairo_set_fill_rule(s, CAIRO_FILL_RULE_EVEN_ODD);
    setSource(s, colour);
    cairo_fill(s);
    cairo_destroy(s);
    blurSurface(shadow, deviceBlur);

    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, shadow, ox, oy);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(shadow);
}

void innerShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Rgba colour) {
    path(cr);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    const double pad = blur * 3 + std::abs(dx) + std::abs(dy) + 2;
    cairo_save(cr);
    path(cr);
    cairo_clip(cr);
    // The shadow of everything outside the shape, seen only inside it.
    softShadow(
        cr,
        [&](cairo_t* c) {
            cairo_rectangle(c, x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad);
            path(c);
        },
        dx, dy, blur, colour);
    cairo_restore(cr);
}

void glossyFace(cairo_t* cr, const PathFn& path, Rgba base, double y0, double y1, double lip) {
    const double h = y1 - y0;
    // The darker edge the face sits on.
    cairo_save(cr);
    cairo_translate(cr, 0, lip);
    path(cr);
    setSource(cr, shade(base, -0.38));
    cairo_fill(cr);
    cairo_restore(cr);
    // The face.
    path(cr);
    fillVerticalGradient(cr, y0, shade(base, 0.22), y1, shade(base, -0.12));
    innerShadow(cr, path, 0, -h * 0.05, h * 0.05, withAlpha(shade(base, -0.45), 0.55));
    innerShadow(cr, path, 0, h * 0.04, h * 0.03, withAlpha(palette::kWhite, 0.55));
    // Gloss over the upper half, clipped to the face.
    cairo_save(cr);
    path(cr);
    cairo_clip(cr);
    double x0, yy0, x1, yy1;
    cairo_clip_extents(cr, &x0, &yy0, &x1, &yy1);
    const double w = x1 - x0;
    cairo_save(cr);
    cairo_translate(cr, (x0 + x1) / 2, y0 + h * 0.26);
    cairo_scale(cr, w * 0.46, h * 0.22);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
    fillVerticalGradient(cr, y0 + h * 0.04, withAlpha(palette::kWhite, 0.55), y0 + h * 0.48,
                         withAlpha(palette::kWhite, 0.04));
    cairo_restore(cr);
    // A thin dark outline holds the shape together on any background.
    path(cr);
    setSource(cr, withAlpha(shade(base, -0.55), 0.9));
    cairo_set_line_width(cr, std::max(1.5, h * 0.018));
    cairo_stroke(cr);
}

void creamPanel(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double rim = std::max(4.0, std::min(w, h) * 0.018);
    auto outer = [&](cairo_t* c) { roundedRectPath(c, x, y, w, h, radius); };
    auto inner = [&](cairo_t* c) { roundedRectPath(c, x + rim, y + rim, w - 2 * rim, h - 2 * rim, radius - rim); };
    softShadow(cr, outer, 0, rim * 1.2, rim * 1.5, withAlpha(palette::kBrown, 0.45));
    outer(cr);
    setSource(cr, palette::kBrown);
    cairo_fill(cr);
    inner(cr);
    fillVerticalGradient(cr, y, shade(palette::kCream, 0.35), y + h, shade(palette::kCream, -0.04));
    innerShadow(cr, inner, 0, rim * 1.2, rim * 1.4, withAlpha(palette::kWhite, 0.9));
    innerShadow(cr, inner, 0, -rim * 1.0, rim * 2.0, withAlpha(hex(0xE9C98F), 0.6));
}

std::uint32_t SeededRandom::next() {
    // xorshift32: tiny, fixed and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

double SeededRandom::uniform(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }

void bokehCircles(cairo_t* cr, double w, double h, int count, std::uint32_t seed, double minRadius, double maxRadius,
                  double alpha) {
    SeededRandom random(seed);
    for (int i = 0; i < count; ++i) {
        const double x = random.uniform(0, w), y = random.uniform(0, h);
        const double r = random.uniform(minRadius, maxRadius);
        const double a = alpha * random.uniform(0.5, 1.0);
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(g, 0.0, 1, 1, 1, a);
        cairo_pattern_add_color_stop_rgba(g, 0.7, 1, 1, 1, a * 0.75);
        cairo_pattern_add_color_stop_rgba(g, 1.0, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void vignette(cairo_t* cr, double w, double h, double strength) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0.55, 0, 0, 1.45);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.05, 0.15, 0.25, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.15, 0.25, strength);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void skyBackdrop(cairo_t* cr, double w, double h, std::uint32_t seed) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVerticalGradient(cr, 0, palette::kSkyTop, h, palette::kSkyBottom);
    const double unit = std::min(w, h);
    bokehCircles(cr, w, h, 14, seed, unit * 0.06, unit * 0.2, 0.16);
    vignette(cr, w, h, 0.28);
}

}  // namespace art
