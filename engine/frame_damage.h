// Which pixels of the window a frame must draw again, given what the frame
// before drew. A frame is its list of draws in drawing order. The draws the
// two lists share in the same order are paired; every pixel outside the
// boxes of the others is reached by the same draws in the same order as
// before, so it keeps the colour it had; only those boxes, before and after,
// need drawing again.
#pragma once

#include <cstdint>
#include <vector>

#include "math.h"
#include "pixel_rect.h"
#include "renderer.h"

namespace eng {

// One draw of a frame: quads of one texture and blend function, or a change
// of the viewport and projection that the draws after it go through.
struct FrameDraw {
    bool view = false;
    uint64_t texture = 0;  // Texture2D::serial(), 0 for none
    BlendFunc blend = BlendFunc::kPremultiplied;
    std::vector<Quad> quads;
    std::vector<PixelRect> boxes;  // one a quad: every pixel it can reach
    Rect viewport;                 // a view's, in window pixels
    Size projection;

    bool sameDrawing(const FrameDraw& other) const;
};

// The pixels a quad can reach when its world space is drawn through the
// viewport with that projection, within a window of the given size.
PixelRect pixelBox(const Quad& quad, const Rect& viewport, Size projection, int width, int height);

// Rectangles covering every pixel that must be drawn again, none
// overlapping, made of square tiles of kDamageTile pixels (clipped to the
// window), the pixels drawn over since the frame before among them. A view
// that differs redraws the whole window.
constexpr int kDamageTile = 32;
std::vector<PixelRect> damagedRects(const std::vector<FrameDraw>& before, const std::vector<FrameDraw>& now,
                                    const std::vector<PixelRect>& drawnOver, int width, int height);

}  // namespace eng
