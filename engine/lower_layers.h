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
    // The plan for the frame now, whose draws are paired with the frame
    // before's as partners tells and whose damaged tiles are marked; what
    // the tiles hold is told against the frame now from here on. The kept
    // texture must still hold what it held after the frame before.
    LayerPlan plan(const TileGrid& grid, const std::vector<FrameDraw>& now, const std::vector<int>& partners,
                   const std::vector<int>& damaged);
    // The frame now was drawn whole, over nothing kept.
    void drawnWhole(const TileGrid& grid, const std::vector<FrameDraw>& now);

    // The texture, made at the window's size when a plan builds into it.
    WindowCopy& texture() { return texture_; }

private:
    // For each tile, the draws whose boxes reach it, in drawing order.
    struct Reach {
        std::vector<uint32_t> start;  // one a tile, and one past the end
        std::vector<uint32_t> draws;
    };
    static Reach reachOf(const TileGrid& grid, const std::vector<FrameDraw>& draws);
    void forget(const TileGrid& grid, const std::vector<FrameDraw>& now);

    Reach before_;
    size_t viewsBefore_ = 0;
    // For each tile: the draws of the frame before up to this place are
    // what it holds (-1: nothing).
    std::vector<int> held_;
    WindowCopy texture_;
};

}  // namespace eng
