// The lower layers of the window's frame, kept drawn. A frame that changes
// only in its upper draws (confetti bursting, a piece carried, an overlay
// fading in, over a level that holds still) would draw every layer below
// them again in each tile it damages. Here a tile may hold, in a texture of
// the window's size, its pixels as the frame's draws up to some place leave
// them over black; it is then put back with one opaque copy, and only the
// draws from that place on are drawn over it. What a tile holds stays good
// while the draws that reach it up to that place are paired, in the same
// order, with the next frame's, and nothing new that reaches it comes among
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "frame_damage.h"
#include "pixel_rect.h"
#include "window_copy.h"

namespace eng {

// How a frame's damaged tiles are drawn, in this order.
struct LayerPlan {
    // Into the kept layers: the draws from `from` up to `to` over what the
    // rectangle holds (from 0: over black).
    struct Build {
        PixelRect rect;
        size_t from, to;
    };
    std::vector<Build> builds;
    // Put back into the window from the kept layers.
    std::vector<PixelRect> copies;
    // Into the window: the draws from `from` up to `to`, over what it holds
    // there (from 0: over black).
    struct Draw {
        PixelRect rect;
        size_t from, to;
    };
    std::vector<Draw> draws;
};

class LowerLayers {
public:
    // Whether quad q of draw d of the frame now paints the whole tile over
    // whatever lies below it.
    using PaintsTile = std::function<bool(size_t d, size_t q, const PixelRect& tile)>;

    // The plan for the frame now, whose draws are paired with the frame
    // before's as partners tells and whose damaged tiles are marked; what
    // the tiles hold is told against the frame now from here on. The kept
    // texture must still hold what it held after the frame before. A tile
    // whose changes all lie below a quad that paints it whole, that quad and
    // every draw above it as they were, keeps its pixels: it is taken out
    // of the damage (unless drawn over since the frame before), so an
    // ambient particle drifting under the board's opaque middle costs
    // nothing.
    LayerPlan plan(const TileGrid& grid, const std::vector<FrameDraw>& now, const std::vector<int>& partners,
                   std::vector<int>& damaged, const std::vector<PixelRect>& drawnOver, const PaintsTile& paintsTile);
    // The frame now was drawn whole, over nothing kept.
    void drawnWhole(const TileGrid& grid, const std::vector<FrameDraw>& now);

    // The texture, made at the window's size when a plan builds into it.
    WindowCopy& texture() { return texture_; }

private:
    // For each tile, the draws whose boxes reach it, in drawing order.
    struct Reach {
        std::vector<uint32_t> start;  // one a tile, and one past the end
        std::vector<uint32_t> draws;
        // The draws reaching tile t, and how many.
        std::pair<const uint32_t*, size_t> at(size_t t) const {
            return {draws.data() + start[t], start[t + 1] - start[t]};
        }
    };
    static Reach reachOf(const TileGrid& grid, const std::vector<FrameDraw>& draws);
    void forget(const TileGrid& grid, const std::vector<FrameDraw>& now);
    // Whether every change that reaches tile t lies below a quad that
    // paints it whole, with that quad and what lies above it as they were.
    bool changesHidden(const TileGrid& grid, const std::vector<FrameDraw>& now, const std::vector<int>& partners,
                       const Reach& reach, size_t t, const PaintsTile& paintsTile) const;

    // A run of draws reaching a tile that stayed as they were, in order: it
    // starts at fromBefore in the tile's draws of the frame before and at
    // fromNow in those of the frame now.
    struct Run {
        size_t fromBefore = 0, fromNow = 0, length = 0;
    };
    // The run from the topmost quad reaching tile t that stayed and paints
    // it whole (none: an empty run): what lies below that quad never shows.
    Run coveredRun(const TileGrid& grid, const std::vector<FrameDraw>& now, const std::vector<int>& partners,
                   const Reach& reach, size_t t, const PaintsTile& paintsTile) const;

    Reach before_;
    size_t viewsBefore_ = 0;
    // For each tile: the draws of the frame before up to this place are
    // what it holds (-1: nothing).
    std::vector<int> held_;
    WindowCopy texture_;
};

}  // namespace eng
