// Piece and board-cell drawing; see piece_art.h. A piece is the union of its
// cells inset by the margin, joined across the cells it shares with itself,
// drawn as a brown outline, a gradient body, one pillowy face per cell and the
// piece's mark on every face.
#include "tools/artlib/piece_art.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "play/content/piece_shapes.h"
#include "tools/artlib/shapes_paint.h"

namespace art {
namespace {

using trellimar::kCellDesignPx;
using trellimar::PieceShape;

// Lies outside the body: with a cell margin of 12 the brown runs from 12 to 17 px inside the cell
// square, and the body starts at 17.
constexpr double kOutline = 5;      // brown outline width, design px
// Also sets how far the core rectangles shrink before fillGrown grows them back, so changing it
// rounds the corners without moving the body's edge.
constexpr double kBodyRadius = 20;  // outer corner radius of the body
// Counted from the body's edge, not the cell's: 12 + 5 + 12 puts a face 29 px into its 181-px cell
// and leaves it 123 px wide. The marks reach about 40 px from the centre, so they fit with room to
// spare.
constexpr double kFaceInset = 12;   // from the body's edge to a cell face
constexpr double kMarkAlpha = 0.8;

// Bright colours (so every piece stands out from the dark target tiles) on
// distinct hues; the marks carry the difference where colours meet.
constexpr std::array<PieceLook, trellimar::kPieceCount> kLooks{{
    {hex(0xFF6B6B), PieceMark::Ring, "ring"},
    {hex(0xFFA24C), PieceMark::HorizontalStripes, "horizontal stripes"},
    {hex(0xFFD83D), PieceMark::Dot, "dot"},
    {hex(0xB5E655), PieceMark::VerticalStripes, "vertical stripes"},
    {hex(0x5AD97A), PieceMark::Chevron, "chevron"},
    {hex(0x3ED3C0), PieceMark::Plus, "plus"},
    {hex(0x62A8FF), PieceMark::DiagonalStripes, "diagonal stripes"},
    {hex(0x9A9CFF), PieceMark::Diamond, "diamond"},
    {hex(0xC58CF7), PieceMark::ThreeDots, "three dots"},
    {hex(0xFF82B4), PieceMark::Cross, "cross"},
    {hex(0xF2F2F2), PieceMark::SquareOutline, "square"},
    {hex(0xFFB996), PieceMark::Triangle, "triangle"},
    {hex(0x56D0F0), PieceMark::Star, "star"},
    {hex(0xF08AE8), PieceMark::Heart, "heart"},
    {hex(0xE5BE6A), PieceMark::Zigzag, "zigzag"},
}};

// Makes a vertical gradient from y0 to y1 the current source, with stops at 0..1 along it. The
// context keeps its own reference to the pattern, so it can be released here. Cairo fixes the
// pattern to the transform in force at this call, so set any scale first.
void linearGradient(cairo_t* cr, double y0, double y1, std::initializer_list<std::pair<double, Rgba>> stops) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    for (auto [at, c] : stops) cairo_pattern_add_color_stop_rgba(g, at, c.r, c.g, c.b, c.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// The union of the piece's cells, each inset by `inset` from its square, with
// bridges across the edges (and the centres of 2 x 2 blocks) it shares with
// itself.
void coreRects(cairo_t* cr, const PieceShape& s, double inset) {
    const double cell = kCellDesignPx, inner = cell - 2 * inset;
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c) {
            // The checks below look one column and one row past the shape's last cells, so
            // filled() has to answer false there.
            if (!s.filled(r, c)) continue;
            const double x = s.cellImageX(c), y = s.cellImageY(r);
            cairo_rectangle(cr, x + inset, y + inset, inner, inner);
            // Fills the gap between two cores. With an inset of 37, neighbouring cores span
            // 37..144 and 218..325, and this bridge covers 144..218. Looking only right and down
            // adds each bridge once.
            if (s.filled(r, c + 1)) cairo_rectangle(cr, x + cell - inset, y + inset, 2 * inset, inner);
            if (s.filled(r + 1, c)) cairo_rectangle(cr, x + inset, y + cell - inset, inner, 2 * inset);
            // In a 2 x 2 block the four bridges surround an open square of 2 * inset a side. At 74
            // px, growing the edges by 20 would still leave a 34-px hole in the body.
            if (s.filled(r, c + 1) && s.filled(r + 1, c) && s.filled(r + 1, c + 1))
                cairo_rectangle(cr, x + cell - inset, y + cell - inset, 2 * inset, 2 * inset);
        }
}

// Fills the core rectangles grown by `grow` with round outer corners.
void fillGrown(cairo_t* cr, const PieceShape& s, double inset, double grow) {
    cairo_new_path(cr);
    coreRects(cr, s, inset);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A stroke is centred on its path, so twice the growth reaches `grow` outward. The round joins
    // then give outer corners that radius, and the fill after it covers what is left inside.
    // Stroke and fill overlap, so the source should be opaque.
    cairo_set_line_width(cr, 2 * grow);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

// Adds the mark's outline around the origin in design pixels, without painting; paintMark places
// it and chooses fill or stroke. There is no default case, so a new mark without a case here draws
// nothing.
void markPath(cairo_t* cr, PieceMark mark) {
    const double pi = std::numbers::pi;
    switch (mark) {
        case PieceMark::Ring:
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 36, 0, 2 * pi);
            cairo_new_sub_path(cr);
            // Runs against the outer circle, so the winding counts cancel and the middle stays
            // open: a band from radius 22 to 36.
            cairo_arc_negative(cr, 0, 0, 22, 2 * pi, 0);
            break;
        case PieceMark::HorizontalStripes:
            // Bars 11 px thick with 10-px gaps, at -26..-15, -5..6 and 16..27; a radius of half
            // the thickness makes their ends round.
            for (double y : {-26.0, -5.0, 16.0}) roundedRectPath(cr, -36, y, 72, 11, 5.5);
            break;
        case PieceMark::Dot:
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 26, 0, 2 * pi);
            break;
        case PieceMark::VerticalStripes:
            for (double x : {-26.0, -5.0, 16.0}) roundedRectPath(cr, x, -36, 11, 72, 5.5);
            break;
        case PieceMark::Chevron:
            cairo_move_to(cr, -36, 8);
            cairo_line_to(cr, 0, -28);
            cairo_line_to(cr, 36, 8);
            cairo_line_to(cr, 36, 28);
            cairo_line_to(cr, 0, -8);
            cairo_line_to(cr, -36, 28);
            cairo_close_path(cr);
            break;
        case PieceMark::Plus:
            roundedRectPath(cr, -36, -8, 72, 16, 4);
            roundedRectPath(cr, -8, -36, 16, 72, 4);
            break;
        case PieceMark::DiagonalStripes:
            // Save and restore undo only the rotation. The path is not part of cairo's saved
            // state, and its points were already turned when added.
            cairo_save(cr);
            cairo_rotate(cr, -pi / 4);
            roundedRectPath(cr, -40, -5.5, 80, 11, 5.5);
            roundedRectPath(cr, -28, -27.5, 56, 11, 5.5);
            roundedRectPath(cr, -28, 16.5, 56, 11, 5.5);
            cairo_restore(cr);
            break;
        case PieceMark::Diamond:
            cairo_move_to(cr, 0, -38);
            cairo_line_to(cr, 30, 0);
            cairo_line_to(cr, 0, 38);
            cairo_line_to(cr, -30, 0);
            cairo_close_path(cr);
            break;
        case PieceMark::ThreeDots:
            for (double d : {-25.0, 0.0, 25.0}) {
                // Starts each dot afresh, so no line runs to it from the one before. The dots
                // climb from lower left to upper right.
                cairo_new_sub_path(cr);
                cairo_arc(cr, d, -d, 11, 0, 2 * pi);
            }
            break;
        case PieceMark::Cross:
            cairo_save(cr);
            cairo_rotate(cr, pi / 4);
            roundedRectPath(cr, -38, -7.5, 76, 15, 4);
            roundedRectPath(cr, -7.5, -38, 15, 76, 4);
            cairo_restore(cr);
            break;
        case PieceMark::SquareOutline:
            roundedRectPath(cr, -32, -32, 64, 64, 8);
            cairo_new_sub_path(cr);  // the hole, drawn the other way round
            cairo_move_to(cr, -19, -19);
            cairo_line_to(cr, -19, 19);
            cairo_line_to(cr, 19, 19);
            cairo_line_to(cr, 19, -19);
            cairo_close_path(cr);
            break;
        case PieceMark::Triangle:
            cairo_move_to(cr, 0, -34);
            cairo_line_to(cr, 36, 28);
            cairo_line_to(cr, -36, 28);
            cairo_close_path(cr);
            break;
        case PieceMark::Star:
            // Centred 3 px low because the tips reach 40 px up but only about 32 px down; the
            // shift evens out the space above and below.
            starPath(cr, 0, 3, 40, 17, 5, 0.3);
            break;
        case PieceMark::Heart:
            cairo_move_to(cr, 0, 32);
            cairo_curve_to(cr, -50, 0, -30, -44, 0, -18);
            cairo_curve_to(cr, 30, -44, 50, 0, 0, 32);
            cairo_close_path(cr);
            break;
        case PieceMark::Zigzag: {
            const double xs[] = {-36, -18, 0, 18, 36};
            cairo_move_to(cr, xs[0], 16);
            // Odd points go up and even ones down. The path stays open and has no area of its own,
            // which is why markIsStroked picks it out.
            for (int i = 1; i < 5; ++i) cairo_line_to(cr, xs[i], i % 2 == 0 ? 16 : -16);
            break;
        }
    }
}

bool markIsStroked(PieceMark mark) { return mark == PieceMark::Zigzag; }

// Everything set here, from the translation to line style and fill rule, ends with the restore, so
// it does not affect the caller's next drawing.
void paintMark(cairo_t* cr, PieceMark mark, double cx, double cy, Rgba colour) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_new_path(cr);
    markPath(cr, mark);
    setSource(cr, colour);
    if (markIsStroked(mark)) {
        cairo_set_line_width(cr, 13);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        // The bars of the plus and the cross overlap in the middle; an even-odd rule would punch a
        // hole there. The ring and the square outline get their holes from reversed subpaths
        // instead.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace

// Numbers start at 1 and the table at 0, so 1 gives the ring and 15 the zigzag. Any number outside
// the table ends the program. The reference is to static data and stays valid.
const PieceLook& pieceLook(int number) {
    if (number < 1 || number > trellimar::kPieceCount) std::abort();
    return kLooks[number - 1];
}

void drawPiece(cairo_t* cr, int number, double x, double y, double scale) {
    const PieceShape& s = trellimar::pieceShape(number);
    const PieceLook& look = pieceLook(number);
    const double cell = kCellDesignPx;
    const double bodyInset = kPieceCellMargin + kOutline;  // body edge from the cell square
    // 12 + 5 + 20 = 37 px, leaving a 107-px core in each cell. Both fills below start from it:
    // growing by 25 reaches the margin at 12, growing by 20 the body's edge at 17.
    const double coreInset = bodyInset + kBodyRadius;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    const double h = s.imageHeight();

    setSource(cr, palette::kBrown);
    // The larger brown shape goes down first, and the opaque body then covers all but its 5-px
    // rim.
    fillGrown(cr, s, coreInset, kBodyRadius + kOutline);
    // Spans the whole image, so the body shades as one piece from top to bottom, while each face
    // below has its own gradient.
    linearGradient(cr, 0, h, {{0, shade(look.colour, 0.22)}, {1, shade(look.colour, -0.1)}});
    fillGrown(cr, s, coreInset, kBodyRadius);

    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c) {
            if (!s.filled(r, c)) continue;
            const double fx = s.cellImageX(c) + bodyInset + kFaceInset, fy = s.cellImageY(r) + bodyInset + kFaceInset;
            const double side = cell - 2 * (bodyInset + kFaceInset);
            auto face = [&](cairo_t* ctx) { roundedRectPath(ctx, fx, fy, side, side, 16); };
            face(cr);
            linearGradient(cr, fy, fy + side,
                           {{0, shade(look.colour, 0.35)}, {0.45, look.colour}, {1, shade(look.colour, -0.08)}});
            cairo_fill(cr);
            // Filling consumed the path, so the face is laid again for its edge stroke: white
            // fading out from the top, brown coming in towards the bottom, clear between 0.4 and
            // 0.7.
            face(cr);
            linearGradient(cr, fy, fy + side,
                           {{0, withAlpha(palette::kWhite, 0.7)},
                            {0.4, withAlpha(palette::kWhite, 0)},
                            {0.7, withAlpha(palette::kBrown, 0)},
                            {1, withAlpha(palette::kBrown, 0.35)}});
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            const double mx = s.cellImageX(c) + cell / 2, my = s.cellImageY(r) + cell / 2;
            // A pale copy 2.5 px lower goes under the dark mark and shows along its lower edges,
            // so the mark looks pressed into the face.
            paintMark(cr, look.mark, mx, my + 2.5, withAlpha(palette::kWhite, 0.45));
            paintMark(cr, look.mark, mx, my, withAlpha(shade(look.colour, -0.6), kMarkAlpha));
        }
    cairo_restore(cr);
}

void drawCell(cairo_t* cr, int value, double size) {
    // All lengths below are in design pixels, so at a size of 90.5 everything, corners and shadow
    // included, is drawn at half scale.
    const double k = size / kCellDesignPx;  // drawn at design size, scaled to `size`
    cairo_save(cr);
    cairo_scale(cr, k, k);
    const double cell = kCellDesignPx;
    auto square = [&](cairo_t* ctx) { roundedRectPath(ctx, 0, 0, cell, cell, 3); };
    switch (value) {
        case 1: {  // a dark, softly sunken tile: a slot waiting for a piece
            square(cr);
            setSource(cr, hex(0x5A6F99));
            cairo_fill(cr);
            auto well = [&](cairo_t* ctx) { roundedRectPath(ctx, 7, 7, cell - 14, cell - 14, 16); };
            well(cr);
            fillVerticalGradient(cr, 7, shade(kTargetTile, -0.35), cell - 7, kTargetTile);
            // The 6-px downward offset gathers the shadow along the top edge of the well, which
            // makes it look sunken.
            innerShadow(cr, well, 0, 6, 8, withAlpha(hex(0x0B1226), 0.6));
            cairo_new_sub_path(cr);
            cairo_arc(cr, cell / 2, cell / 2, 22, 0, 2 * std::numbers::pi);
            setSource(cr, withAlpha(palette::kWhite, 0.10));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            break;
        }
        case 2:  // blocked: never shown, only probed
            square(cr);
            setSource(cr, hex(0x7A6652));
            cairo_fill(cr);
            break;
        default:  // outside the silhouette: never shown, only probed
            square(cr);
            setSource(cr, hex(0xEADBB8));
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

void drawBoardFrame(cairo_t* cr) {
    const double w = kBoardFrameWidth, h = kBoardFrameHeight;
    // Seven cells of 181 px make 1267, which leaves 30 px on either side of the frame, 57 above
    // and 37 below.
    const double inner = 7.0 * kCellDesignPx;
    auto outer = [&](cairo_t* ctx) { roundedRectPath(ctx, 8, 8, w - 16, h - 16, 56); };
    softShadow(cr, outer, 0, 8, 10, withAlpha(palette::kBrown, 0.35));
    outer(cr);
    fillVerticalGradient(cr, 8, hex(0xFFF6E0), h - 8, hex(0xF4E2BC));
    outer(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // A light bevel just inside the rim.
    auto bevel = [&](cairo_t* ctx) { roundedRectPath(ctx, 14, 14, w - 28, h - 28, 50); };
    // The bevel sits 6 px inside the outer path with a radius 6 smaller, so the curves stay
    // parallel. The white, shifted down, shows mostly under the top rim.
    innerShadow(cr, bevel, 0, 4, 5, withAlpha(palette::kWhite, 0.8));

    // The well that holds the cells, a touch darker, softly sunken.
    const double x0 = kBoardFrameInnerX, y0 = kBoardFrameInnerY;
    auto well = [&](cairo_t* ctx) { roundedRectPath(ctx, x0 - 6, y0 - 6, inner + 12, inner + 12, 30); };
    well(cr);
    setSource(cr, hex(0xEAD3A4));
    cairo_fill(cr);
    innerShadow(cr, well, 0, 8, 10, withAlpha(palette::kBrown, 0.3));
    // Faint slots for the cells outside the silhouette.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            // Slots are painted at all 49 positions, each 12 px in from its cell square.
            roundedRectPath(cr, x0 + c * kCellDesignPx + 12, y0 + r * kCellDesignPx + 12, kCellDesignPx - 24,
                            kCellDesignPx - 24, 18);
            setSource(cr, withAlpha(hex(0xD9BE88), 0.55));
            cairo_fill(cr);
        }
}

}  // namespace art
