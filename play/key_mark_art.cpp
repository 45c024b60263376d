/*
 * Paints a mark as an RGBA image from a distance function alone, so one routine serves outlines of
 * different shapes. drawKeyMark asks the caller's function how far each pixel centre lies from the
 * band's middle line and turns that into shares of band, edge and glow, blended into one colour
 * and alpha. roundedBoxDistance is a building block for such functions.
 */
#include "play/key_mark_art.h"

#include <algorithm>
#include <cmath>

namespace trellimar {

namespace {

struct Rgb {
    float r, g, b;
};
// The palette of the menu panel: its cream face and dark brown outline.
constexpr Rgb kCream{255, 244, 218};
constexpr Rgb kBrown{79, 40, 0};
constexpr Rgb kGlowColour{255, 208, 110};

// Turns a hard border into a step one pixel wide: -0.5 gives 0, 0 gives 0.5 and 0.5 gives 1.
float coverage(float distanceInside) { return std::clamp(distanceInside + 0.5f, 0.0f, 1.0f); }

}  // namespace

float roundedBoxDistance(float px, float py, float halfWidth, float halfHeight, float radius) {
    const float qx = std::abs(px) - (halfWidth - radius), qy = std::abs(py) - (halfHeight - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

std::vector<uint8_t> drawKeyMark(int width, int height, const MarkDistance& distance) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float d = distance(float(x) + 0.5f - float(width) / 2, float(height) / 2 - float(y) - 0.5f);
            const float fromBand = std::abs(d);
            const float band = coverage(kMarkBand / 2 - fromBand);
            // At d = 7 the band's share is 0 and the edge's is 1, since the band ends at 5 and the
            // edge at 9.
            const float edge = coverage(kMarkBand / 2 + kMarkEdge - fromBand) * (1 - band);
            const float glowDistance = std::max(d - kMarkBand / 2 - kMarkEdge, 0.0f);
            const float glow = d > 0 ? 0.8f * std::exp(-glowDistance / (kMarkGlow / 2.5f)) * (1 - band - edge) : 0;
            const float a = band + 0.85f * edge + glow;
            // Skipping here leaves the pixel transparent and keeps mix from dividing by zero.
            if (a <= 0) continue;
            const auto mix = [&](float cream, float brown, float glowC) {
                return uint8_t(std::clamp((cream * band + brown * 0.85f * edge + glowC * glow) / a, 0.0f, 255.0f));
            };
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = mix(kCream.r, kBrown.r, kGlowColour.r);
            p[1] = mix(kCream.g, kBrown.g, kGlowColour.g);
            p[2] = mix(kCream.b, kBrown.b, kGlowColour.b);
            p[3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255);
        }
    }
    return rgba;
}

}  // namespace trellimar
