// Margins: a pixel is reached when its centre lies inside the quad, and the
// rasteriser snaps corners to a fraction of a pixel, so a centre counts only
// a quarter pixel inside; a texel counts as touched one texel beyond the
// two that linear filtering reads, for the rounding of texture coordinates.
#include "engine/opaque_cover.h"

#include <algorithm>
#include <cmath>

#include "engine/texture.h"

namespace eng {

namespace {

constexpr float kCentreMargin = 0.25f;

bool opaqueCorners(const Quad& q) { return q.bl.a == 255 && q.br.a == 255 && q.tl.a == 255 && q.tr.a == 255; }

// Texture coordinates from u0 to u1 and v0 to v1.
bool opaqueTexels(const Texture2D& texture, float u0, float u1, float v0, float v1) {
    if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) return false;
    const float w = float(texture.pixelsWide()), h = float(texture.pixelsHigh());
    // Far beyond the texture the clamp reads its edge, as the clamp here does.
    const auto texel = [](float t, float size) { return int(std::clamp(std::floor(t * size - 0.5f), -2.0f, size)); };
    return texture.opaqueIn(texel(std::min(u0, u1), w) - 1, texel(std::min(v0, v1), h) - 1,
                            texel(std::max(u0, u1), w) + 2, texel(std::max(v0, v1), h) + 2);
}

bool opaqueTexels(const Quad& q, const Texture2D& texture) {
    float u0 = q.bl.u, u1 = q.bl.u, v0 = q.bl.v, v1 = q.bl.v;
    for (const Vertex* v : {&q.br, &q.tl, &q.tr}) {
        u0 = std::min(u0, v->u), u1 = std::max(u1, v->u);
        v0 = std::min(v0, v->v), v1 = std::max(v1, v->v);
    }
    return opaqueTexels(texture, u0, u1, v0, v1);
}

}  // namespace

bool paintsOverWhatLiesBelow(const Quad& quad, const Texture2D& texture, BlendFunc blend) {
    if (blend == BlendFunc::kOpaque) return true;
    return blend == BlendFunc::kPremultiplied && opaqueCorners(quad) && opaqueTexels(quad, texture);
}

bool paintsWhole(const Quad& quad, const Texture2D& texture, BlendFunc blend, const Rect& viewport, Size projection,
                 const PixelRect& rect) {
    const Quad& q = quad;
    const bool upright = q.bl.x == q.tl.x && q.br.x == q.tr.x && q.bl.y == q.br.y && q.tl.y == q.tr.y;
    const bool flat = q.bl.z == 0 && q.br.z == 0 && q.tl.z == 0 && q.tr.z == 0;
    if (!upright || !flat || projection.width <= 0 || projection.height <= 0) return false;
    const float vx = viewport.origin.x, vy = viewport.origin.y;
    const float vw = viewport.size.width, vh = viewport.size.height;
    // Nothing outside the viewport is drawn.
    if (float(rect.x0) < vx || float(rect.y0) < vy || float(rect.x1) > vx + vw || float(rect.y1) > vy + vh)
        return false;
    const float sx = vw / projection.width, sy = vh / projection.height;
    const float x0 = vx + std::min(q.bl.x, q.br.x) * sx, x1 = vx + std::max(q.bl.x, q.br.x) * sx;
    const float y0 = vy + std::min(q.bl.y, q.tl.y) * sy, y1 = vy + std::max(q.bl.y, q.tl.y) * sy;
    // The first and last pixel centres of the rectangle, each way.
    const bool reaches = x0 <= float(rect.x0) + 0.5f - kCentreMargin && x1 >= float(rect.x1) - 0.5f + kCentreMargin &&
                         y0 <= float(rect.y0) + 0.5f - kCentreMargin && y1 >= float(rect.y1) - 0.5f + kCentreMargin;
    if (!reaches) return false;
    if (blend == BlendFunc::kOpaque) return true;
    if (blend != BlendFunc::kPremultiplied || !opaqueCorners(q)) return false;
    // Texture coordinates that run along the axes too: only the texels
    // behind the rectangle count (the rest of the image may be clear).
    const bool straight = q.bl.u == q.tl.u && q.br.u == q.tr.u && q.bl.v == q.br.v && q.tl.v == q.tr.v;
    if (!straight || x1 <= x0 || y1 <= y0) return opaqueTexels(q, texture);
    const auto along = [](float at, float from, float to, float a, float b) {
        return a + (at - from) / (to - from) * (b - a);
    };
    const float left = q.bl.x <= q.br.x ? q.bl.u : q.br.u, right = q.bl.x <= q.br.x ? q.br.u : q.bl.u;
    const float bottom = q.bl.y <= q.tl.y ? q.bl.v : q.tl.v, top = q.bl.y <= q.tl.y ? q.tl.v : q.bl.v;
    const float cx0 = float(rect.x0) + 0.5f, cx1 = float(rect.x1) - 0.5f;
    const float cy0 = float(rect.y0) + 0.5f, cy1 = float(rect.y1) - 0.5f;
    return opaqueTexels(texture, along(cx0, x0, x1, left, right), along(cx1, x0, x1, left, right),
                        along(cy0, y0, y1, bottom, top), along(cy1, y0, y1, bottom, top));
}

}  // namespace eng
