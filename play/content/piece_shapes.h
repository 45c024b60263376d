// The 15 puzzle pieces: their cell shapes and the per-piece numbers the fit
// rules attach to them. This is the one place the shapes live; the game, the
// piece art generator, the level solver and the tests all read it.
//
// Shapes have a fixed orientation (pieces never rotate). Rows run top to
// bottom as on the board, columns left to right; '#' is a cell.
#pragma once

#include <array>
#include <string_view>

namespace trellimar {

inline constexpr int kPieceCount = 15;
inline constexpr int kMaxPieceSpan = 3;  // no piece is wider or taller than 3 cells

// One board cell of the 2048 x 1536 design, in design pixels. A piece image
// holds its cells at this pitch, so at scale factorY one image cell covers
// one board cell.
inline constexpr int kCellDesignPx = 181;
// The snap offset is 86 x factorY where half a cell is 90.5, so an image with
// an even number of cells across (down) carries this many transparent design
// pixels on its right (top) to bring its drawn cells onto the board cells.
inline constexpr int kEvenSpanPadPx = 9;

// A position offset in design units; each field says which factor it takes.
struct PieceOffset {
    float x = 0;
    float y = 0;
};

struct PieceShape {
    int number = 0;  // 1..15: frame "shape_<number>.png", the tray piece's tag
    int width = 0;   // bounding box, cells
    int height = 0;
    std::array<std::string_view, kMaxPieceSpan> rows{};  // top row first; only `height` rows used

    // Where the held piece's anchor probe sits relative to the piece's centre:
    // x in factorX units, y in factorY units.
    PieceOffset anchorOffset;
    // Where a fitted piece's centre goes relative to the centre of the cell its
    // anchor landed in; both axes in factorY units.
    PieceOffset snapOffset;
    // The held piece's shadow scale (both axes in factorY units) and where the
    // shadow sits relative to the piece's centre (factorY units).
    PieceOffset shadowScale;
    PieceOffset shadowOffset;

    bool filled(int row, int col) const {
        return row >= 0 && row < height && col >= 0 && col < width && rows[row][col] == '#';
    }
    int cellCount() const;
    // Image size in design pixels, transparent padding of even spans included.
    int imageWidth() const { return width * kCellDesignPx + (width % 2 == 0 ? kEvenSpanPadPx : 0); }
    int imageHeight() const { return height * kCellDesignPx + (height % 2 == 0 ? kEvenSpanPadPx : 0); }
    // Top-left corner of bounding-box cell (row, col) in image pixels (y down).
    int cellImageX(int col) const { return col * kCellDesignPx; }
    int cellImageY(int row) const { return (height % 2 == 0 ? kEvenSpanPadPx : 0) + row * kCellDesignPx; }
    // The bounding-box cell that lands on the board cell under the anchor
    // when the piece snaps: the centre cell of an odd span, the right column
    // (top row) of an even one.
    int anchorCellRow() const { return height % 2 == 1 ? height / 2 : height / 2 - 1; }
    int anchorCellCol() const { return width / 2; }
};

// Piece `number` (1..15).
const PieceShape& pieceShape(int number);
const std::array<PieceShape, kPieceCount>& allPieceShapes();

}  // namespace trellimar
