// Which pixels of the window a frame must draw again, given what the frame
// before drew. A frame is its list of draws in drawing order. The draws the
// two lists share in the same order are paired; every pixel outside the
// boxes of the others is reached by the same draws in the same order as
// before, so it keeps the colour it had; only those boxes, before and after,
// need drawing again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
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

// The window cut into square tiles of kDamageTile pixels (the last row and
// column clipped), in rows from the bottom, the unit damage is told in.
constexpr int kDamageTile = 32;
struct TileGrid {
    TileGrid(int windowWidth, int windowHeight);
    size_t count() const { return size_t(columns) * size_t(rows); }
    PixelRect tile(size_t t) const;
    // The tiles a box reaches (clipped to the window), each once.
    template <class F>
    void forTilesOf(PixelRect box, F&& f) const {
        box = PixelRect{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width), std::min(box.y1, height)};
        if (box.empty()) return;
        for (int row = box.y0 / kDamageTile; row <= (box.y1 - 1) / kDamageTile; ++row)
            for (int column = box.x0 / kDamageTile; column <= (box.x1 - 1) / kDamageTile; ++column)
                f(size_t(row) * size_t(columns) + size_t(column));
    }
    // Rectangles, none overlapping, covering the tiles of each key above 0:
    // one key a rectangle, so tiles to be drawn alike go out together.
    std::vector<PixelRect> rects(const std::vector<int>& keys) const;
    // As rects, with each rectangle's key.
    std::vector<std::pair<PixelRect, int>> keyedRects(const std::vector<int>& keys) const;

    int width, height, columns, rows;
};

// For each draw of now, the draw of before it is paired with, or -1: the
// longest sequence of draws the two share in the same order, so that a draw
// inserted, gone or moved elsewhere in the order leaves the others paired.
// When every view is paired, each paired draw goes through the same view.
std::vector<int> pairedDraws(const std::vector<FrameDraw>& before, const std::vector<FrameDraw>& now);

// One key a tile: 1 where a pixel must be drawn again (the boxes of the
// draws left unpaired, before and after, and the pixels drawn over since
// the frame before), 0 elsewhere; every tile when a view differs.
std::vector<int> damagedTiles(const TileGrid& grid, const std::vector<FrameDraw>& before,
                              const std::vector<FrameDraw>& now, const std::vector<int>& partners,
                              const std::vector<PixelRect>& drawnOver);

}  // namespace eng
