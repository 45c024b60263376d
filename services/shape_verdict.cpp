// The rectangle is split in halves, again and again, into regions that one
// sprite surely leaves unpainted (skipped) and regions whose middle pixel
// both surely paint solidly (the answer is yes at once); what is still
// undecided when its regions are small, or when enough regions were looked at,
// is drawn. The work is bounded, so a test that must draw anyway pays
// little for having been judged first.
#include "services/shape_verdict.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace trellimar {

namespace {

constexpr double kPixelMargin = 1.0 / 64;
constexpr int kSmallRegion = 64;   // pixels: a region this small is drawn rather than split
constexpr int kMostRegions = 256;  // regions looked at before the rest is drawn

// Texture coordinates carried at half precision are off by up to one part
// in 2048 of the texture's size: twice that, and a sixteenth of a texel
// for the rest of the rounding.
double texelMargin(int textureSize) { return 1.0 / 16 + double(textureSize) / 1024; }

struct Span {
    double lo, hi;
    bool empty() const { return lo > hi; }
};

// Texel coordinate at target coordinate p, on the line from (edge0, texel0)
// to (edge1, texel1).
double texelAt(double p, double edge0, double edge1, double texel0, double texel1) {
    return texel0 + (p - edge0) * (texel1 - texel0) / (edge1 - edge0);
}

// The texels a bilinear sampler blends for coordinates in [lo, hi]: their
// centres lie less than one texel away.
void texelsBlended(double lo, double hi, int& first, int& last) {
    first = int(std::floor(lo - 0.5));
    last = int(std::floor(hi - 0.5)) + 1;
}

// Along one axis, the centres c0..c1 of a region's pixels seen by a sprite
// whose quad runs edge0..edge1: the texels it may blend there, or false
// when its quad surely covers none of those centres.
bool mayBlend(double c0, double c1, double edge0, double edge1, double texel0, double texel1, int textureSize,
              int& first, int& last) {
    const Span covered{std::max(c0, std::min(edge0, edge1) - kPixelMargin),
                       std::min(c1, std::max(edge0, edge1) + kPixelMargin)};
    if (covered.empty()) return false;
    const double t0 = texelAt(covered.lo, edge0, edge1, texel0, texel1);
    const double t1 = texelAt(covered.hi, edge0, edge1, texel0, texel1);
    const double margin = texelMargin(textureSize);
    texelsBlended(std::min(t0, t1) - margin, std::max(t0, t1) + margin, first, last);
    return true;
}

// Along one axis, for the single centre c: the texels blended there, or
// false when the quad may not cover it.
bool surelyBlends(double c, double edge0, double edge1, double texel0, double texel1, int textureSize, int& first,
                  int& last) {
    if (c < std::min(edge0, edge1) + kPixelMargin || c > std::max(edge0, edge1) - kPixelMargin) return false;
    const double t = texelAt(c, edge0, edge1, texel0, texel1);
    const double margin = texelMargin(textureSize);
    texelsBlended(t - margin, t + margin, first, last);
    return true;
}

// Whether the sprite may paint any pixel of the region.
bool mayPaint(const SpriteShape& s, const PixelBox& region) {
    int x0, x1, y0, y1;
    if (!mayBlend(region.x + 0.5, region.x + region.width - 0.5, s.left, s.right, s.texelLeft, s.texelRight,
                  s.textureWidth, x0, x1))
        return false;
    if (!mayBlend(region.y + 0.5, region.y + region.height - 0.5, s.bottom, s.top, s.texelBottom, s.texelTop,
                  s.textureHeight, y0, y1))
        return false;
    return s.texels->anyVisible(x0, y0, x1, y1);
}

// Whether the sprite surely paints the pixel at least half solid.
bool surelyPaintsSolid(const SpriteShape& s, int px, int py) {
    int x0, x1, y0, y1;
    if (!surelyBlends(px + 0.5, s.left, s.right, s.texelLeft, s.texelRight, s.textureWidth, x0, x1)) return false;
    if (!surelyBlends(py + 0.5, s.bottom, s.top, s.texelBottom, s.texelTop, s.textureHeight, y0, y1)) return false;
    // Texels past the edge are the edge's own (the sampler clamps), and
    // allSolid clamps the same way.
    return s.texels->allSolid(x0, y0, x1, y1);
}

void include(PixelBox& box, const PixelBox& region) {
    if (box.width == 0) {
        box = region;
        return;
    }
    const int x1 = std::max(box.x + box.width, region.x + region.width);
    const int y1 = std::max(box.y + box.height, region.y + region.height);
    box.x = std::min(box.x, region.x);
    box.y = std::min(box.y, region.y);
    box.width = x1 - box.x;
    box.height = y1 - box.y;
}

}  // namespace

ShapeVerdict judgeShapes(const SpriteShape& a, const SpriteShape& b, const PixelBox& read) {
    ShapeVerdict verdict;
    if (read.width <= 0 || read.height <= 0) {
        verdict.kind = ShapeVerdict::Kind::No;
        return verdict;
    }
    std::vector<PixelBox> regions{read};
    int looked = 0;
    while (!regions.empty()) {
        const PixelBox region = regions.back();
        regions.pop_back();
        if (looked >= kMostRegions) {
            include(verdict.draw, region);
            continue;
        }
        ++looked;
        if (!mayPaint(a, region) || !mayPaint(b, region)) continue;
        const int px = region.x + region.width / 2, py = region.y + region.height / 2;
        if (surelyPaintsSolid(a, px, py) && surelyPaintsSolid(b, px, py)) {
            verdict.kind = ShapeVerdict::Kind::Yes;
            return verdict;
        }
        if (region.width * region.height <= kSmallRegion) {
            include(verdict.draw, region);
        } else if (region.width >= region.height) {
            const int half = region.width / 2;
            regions.push_back({region.x, region.y, half, region.height});
            regions.push_back({region.x + half, region.y, region.width - half, region.height});
        } else {
            const int half = region.height / 2;
            regions.push_back({region.x, region.y, region.width, half});
            regions.push_back({region.x, region.y + half, region.width, region.height - half});
        }
    }
    verdict.kind = verdict.draw.width == 0 ? ShapeVerdict::Kind::No : ShapeVerdict::Kind::Draw;
    return verdict;
}

}  // namespace trellimar
