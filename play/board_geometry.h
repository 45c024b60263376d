// Where the board's cells are in window pixels. Cells are square in pixels
// (sized by factorY alone) even when the window is not 4:3; column 4 sits at
// the window's horizontal centre and rows run downwards from row 0.
#pragma once

#include "engine/math.h"

namespace trellimar::play {

struct BoardGeometry {
    int cell = 0;  // cell size, window pixels
    int halfCell = 0;
    int originX = 0;  // grid origin, window pixels
    int originY = 0;

    // Single-precision arithmetic and truncation on purpose: positions must
    // land on the same pixels on every window size.
    static BoardGeometry forWindow(float width, float height, float factorY) {
        BoardGeometry g;
        g.cell = static_cast<int>(181.0f * factorY);
        g.halfCell = g.cell / 2;
        g.originX = static_cast<int>((width - 9.0f * float(g.cell)) * 0.5f - float(g.halfCell));
        g.originY = static_cast<int>((height + 3483.0f * factorY - 9.0f * float(g.cell)) * 0.5f - float(g.halfCell));
        return g;
    }
    eng::Vec2 cellCentre(int row, int column) const {
        return {float(originX + (column + 1) * cell), float(originY - (row + 1) * cell)};
    }
};

}  // namespace trellimar::play
