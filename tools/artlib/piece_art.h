// How the 15 pieces and the board cells look: each piece's colour and mark
// (marks tell pieces apart without colour), and the drawing of a piece, of
// the three cell images and of the board frame. The piece generator and the
// help pages both draw through here, so a piece looks the same everywhere.
#pragma once

#include <cairo.h>

#include <string_view>

#include "tools/artlib/palette.h"

namespace art {

enum class PieceMark {
    Ring,
    HorizontalStripes,
    Dot,
    VerticalStripes,
    Chevron,
    Plus,
    DiagonalStripes,
    Diamond,
    ThreeDots,
    Cross,
    SquareOutline,
    Triangle,
    Star,
    Heart,
    Zigzag,
};

struct PieceLook {
    Rgba colour;
    PieceMark mark;
    std::string_view markName;
};

// Look of piece `number` (1..15).
const PieceLook& pieceLook(int number);

// Transparent band, in design pixels, kept inside each 181-px cell square of a
// piece image on every side where the neighbouring cell is not the piece's
// own, so that the shrunken shadows of neighbouring pieces never touch.
inline constexpr double kPieceCellMargin = 12;

// The colour of a target cell's tile (the silhouette to fill).
inline constexpr Rgba kTargetTile = hex(0x2C3E63);

// Draws piece `number` with its image's top-left corner at (x, y) (cairo user
// space), `scale` times its design size (1: 181 pixels per cell, the size of
// the "shape_<n>.png" frames, transparent padding of even spans included).
void drawPiece(cairo_t* cr, int number, double x, double y, double scale = 1.0);

// Cell images "shape_bg<value>.png" (0 outside, 1 target, 2 blocked): opaque
// squares of `size` pixels with slightly rounded corners, top-left at (0, 0).
void drawCell(cairo_t* cr, int value, double size);

// The board frame "ipad_game_board@2x.png" at its design size.
inline constexpr int kBoardFrameWidth = 1327;
inline constexpr int kBoardFrameHeight = 1361;
// Top-left corner of the 7 x 7 inner cells inside the frame image, pixels.
inline constexpr int kBoardFrameInnerX = 30;
inline constexpr int kBoardFrameInnerY = 57;
void drawBoardFrame(cairo_t* cr);

}  // namespace art
