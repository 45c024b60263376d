// Margins: a pixel is reached when its centre lies inside the quad, and the
// rasteriser snaps corners to a fraction of a pixel, so a centre counts only
// a quarter pixel inside; a texel counts as touched one texel beyond the
// two that linear filtering reads, for the rounding of texture coordinates.
#include "engine/opaque_cover.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/texture.h"

namespace eng {

namespace {

constexpr float kCentreMargin = 0.25f;

enum class Texels { Opaque, Clear };

bool opaqueCorners(const Quad& q) { return q.bl.a == 255 && q.br.a == 255 && q.tl.a == 255 && q.tr.a == 255; }

// Texture coordinates from u0 to u1 and v0 to v1.
bool texelsAre(Texels kind, const Texture2D& texture, float u0, float u1, float v0, float v1) {
    if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) return false;
    const float w = float(texture.pixelsWide()), h = float(texture.pixelsHigh());
    // Far beyond the texture the clamp reads its edge, as the clamp here does.
    const auto texel = [](float t, float size) { return int(std::clamp(std::floor(t * size - 0.5f), -2.0f, size)); };
    const int x0 = texel(std::min(u0, u1), w) - 1, y0 = texel(std::min(v0, v1), h) - 1;
    const int x1 = texel(std::max(u0, u1), w) + 2, y1 = texel(std::max(v0, v1), h) + 2;
    return kind == Texels::Opaque ? texture.opaqueIn(x0, y0, x1, y1) : texture.clearIn(x0, y0, x1, y1);
}

bool quadTexelsAre(Texels kind, const Quad& q, const Texture2D& texture) {
    float u0 = q.bl.u, u1 = q.bl.u, v0 = q.bl.v, v1 = q.bl.v;
    for (const Vertex* v : {&q.br, &q.tl, &q.tr}) {
        u0 = std::min(u0, v->u), u1 = std::max(u1, v->u);
        v0 = std::min(v0, v->v), v1 = std::max(v1, v->v);
    }
    return texelsAre(kind, texture, u0, u1, v0, v1);
}

// A quad that stays an upright rectangle in the window: its edges in
// window pixels, and the texture coordinates at them.
struct Upright {
    float x0, x1, y0, y1;
    float left, right, bottom, top;
    // Whether u runs along x alone and v along y alone.
    bool straight;

    // The texture coordinates behind pixel centres from (cx0, cy0) to
    // (cx1, cy1) (of a straight quad).
    bool texelsBehindAre(Texels kind, const Texture2D& texture, float cx0, float cx1, float cy0, float cy1) const {
        const auto along = [](float at, float from, float to, float a, float b) {
            return a + (at - from) / (to - from) * (b - a);
        };
        return texelsAre(kind, texture, along(cx0, x0, x1, left, right), along(cx1, x0, x1, left, right),
                         along(cy0, y0, y1, bottom, top), along(cy1, y0, y1, bottom, top));
    }
};

std::optional<Upright> upright(const Quad& q, const Rect& viewport, Size projection) {
    const bool upright = q.bl.x == q.tl.x && q.br.x == q.tr.x && q.bl.y == q.br.y && q.tl.y == q.tr.y;
    const bool flat = q.bl.z == 0 && q.br.z == 0 && q.tl.z == 0 && q.tr.z == 0;
    if (!upright || !flat || projection.width <= 0 || projection.height <= 0) return std::nullopt;
    const float sx = viewport.size.width / projection.width, sy = viewport.size.height / projection.height;
    const float vx = viewport.origin.x, vy = viewport.origin.y;
    Upright u{};
    u.x0 = vx + std::min(q.bl.x, q.br.x) * sx, u.x1 = vx + std::max(q.bl.x, q.br.x) * sx;
    u.y0 = vy + std::min(q.bl.y, q.tl.y) * sy, u.y1 = vy + std::max(q.bl.y, q.tl.y) * sy;
    u.left = q.bl.x <= q.br.x ? q.bl.u : q.br.u, u.right = q.bl.x <= q.br.x ? q.br.u : q.bl.u;
    u.bottom = q.bl.y <= q.tl.y ? q.bl.v : q.tl.v, u.top = q.bl.y <= q.tl.y ? q.tl.v : q.bl.v;
    u.straight =
        q.bl.u == q.tl.u && q.br.u == q.tr.u && q.bl.v == q.br.v && q.tl.v == q.tr.v && u.x1 > u.x0 && u.y1 > u.y0;
    return u;
}

}  // namespace

bool paintsOverWhatLiesBelow(const Quad& quad, const Texture2D& texture, BlendFunc blend) {
    if (blend == BlendFunc::kOpaque) return true;
    return blend == BlendFunc::kPremultiplied && opaqueCorners(quad) && quadTexelsAre(Texels::Opaque, quad, texture);
}

bool paintsWhole(const Quad& quad, const Texture2D& texture, BlendFunc blend, const Rect& viewport, Size projection,
                 const PixelRect& rect) {
    const std::optional<Upright> u = upright(quad, viewport, projection);
    if (!u) return false;
    const float vx = viewport.origin.x, vy = viewport.origin.y;
    // Nothing outside the viewport is drawn.
    if (float(rect.x0) < vx || float(rect.y0) < vy || float(rect.x1) > vx + viewport.size.width ||
        float(rect.y1) > vy + viewport.size.height)
        return false;
    // The first and last pixel centres of the rectangle, each way.
    const float cx0 = float(rect.x0) + 0.5f, cx1 = float(rect.x1) - 0.5f;
    const float cy0 = float(rect.y0) + 0.5f, cy1 = float(rect.y1) - 0.5f;
    const bool reaches = u->x0 <= cx0 - kCentreMargin && u->x1 >= cx1 + kCentreMargin && u->y0 <= cy0 - kCentreMargin &&
                         u->y1 >= cy1 + kCentreMargin;
    if (!reaches) return false;
    if (blend == BlendFunc::kOpaque) return true;
    if (blend != BlendFunc::kPremultiplied || !opaqueCorners(quad)) return false;
    // Only the texels behind the rectangle count (the rest of the image may
    // be clear).
    if (!u->straight) return quadTexelsAre(Texels::Opaque, quad, texture);
    return u->texelsBehindAre(Texels::Opaque, texture, cx0, cx1, cy0, cy1);
}

bool leavesUnchanged(const Quad& quad, const Texture2D& texture, BlendFunc blend, const Rect& viewport, Size projection,
                     const PixelRect& rect) {
    // A clear texel is all zero (premultiplied), whatever the vertex colour
    // makes of it: these blends then give the destination back.
    if (blend != BlendFunc::kPremultiplied && blend != BlendFunc::kAdditive) return false;
    const std::optional<Upright> u = upright(quad, viewport, projection);
    if (!u || !u->straight) return quadTexelsAre(Texels::Clear, quad, texture);
    // The rectangle's pixel centres the quad can reach, a pixel to spare.
    const float cx0 = std::max(float(rect.x0) + 0.5f, u->x0 - 1), cx1 = std::min(float(rect.x1) - 0.5f, u->x1 + 1);
    const float cy0 = std::max(float(rect.y0) + 0.5f, u->y0 - 1), cy1 = std::min(float(rect.y1) - 0.5f, u->y1 + 1);
    if (cx0 > cx1 || cy0 > cy1) return true;
    return u->texelsBehindAre(Texels::Clear, texture, cx0, cx1, cy0, cy1);
}

}  // namespace eng
