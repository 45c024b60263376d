// The help pages, which teach the rules with pictures drawn from the real
// pieces and the first level's board: three for a phone, three for the
// desktop that add the keys and pad buttons, and the help screen's buttons.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "play/content/level_catalogue.h"
#include "play/content/piece_shapes.h"
#include "tools/artlib/buttons.h"
#include "tools/artlib/input_art.h"
#include "tools/artlib/piece_art.h"
#include "tools/artlib/shapes_paint.h"
#include "tools/artlib/text_paint.h"
#include "tools/screens/screen_images.h"

namespace screens {

using namespace art;

namespace {

// A page is centred at (1024, 768) design and scaled by factorX/factorY; at
// this size it leaves the back and next buttons (x 350 and 1697) and the
// close button (y 246, its top edge just over the page's rim) outside.
constexpr int kPageWidth = 1180;
constexpr int kPageHeight = 900;
constexpr double kCell = trellimar::kCellDesignPx;

// Where a piece's bounding box sits on the board: its top-left cell.
struct Placement {
    // Piece numbers start at 1. The row and column name the corner of the bounding box, which may
    // itself be an empty cell of the shape, so code that tests a placement must look at the filled
    // cells.
    int piece = 0;
    int row = 0, col = 0;
};

// Tells whether each filled cell of the piece lands on a target cell that no earlier piece has
// taken. Empty cells of the bounding box are skipped, so they may hang over other pieces, light
// cells or the edge of the grid.
bool fits(const trellimar::LevelLayout& level, const std::array<std::array<bool, 9>, 9>& covered, const Placement& p) {
    const trellimar::PieceShape& shape = trellimar::pieceShape(p.piece);
    for (int r = 0; r < shape.height; ++r)
        for (int c = 0; c < shape.width; ++c) {
            if (!shape.filled(r, c)) continue;
            const int br = p.row + r, bc = p.col + c;
            // This bounds test has to stay ahead of the next line, which uses the same row and
            // column as indexes. A piece with a filled cell at c = 2, tried at column 7, gives bc
            // = 9 and is refused here.
            if (br < 0 || br >= 9 || bc < 0 || bc >= 9) return false;
            if (level.cell(br, bc) != trellimar::kCellTarget || covered[br][bc]) return false;
        }
    return true;
}

// Marks the piece's cells with true, or frees them again with false. There is no bounds check, so
// call it only with a placement that fits() has accepted.
void cover(std::array<std::array<bool, 9>, 9>& covered, const Placement& p, bool value) {
    const trellimar::PieceShape& shape = trellimar::pieceShape(p.piece);
    for (int r = 0; r < shape.height; ++r)
        for (int c = 0; c < shape.width; ++c)
            if (shape.filled(r, c)) covered[p.row + r][p.col + c] = value;
}

// One way to lay every tray piece of the level onto its silhouette.
bool solve(const trellimar::LevelLayout& level, std::size_t next, std::array<std::array<bool, 9>, 9>& covered,
           std::vector<Placement>& placed) {
    // Depth-first search with backtracking: this call places tray piece `next` and recurses for
    // the rest. Success means that all tray pieces have a place. Uncovered target cells aren't
    // looked for, so a full silhouette relies on the pieces having as many cells in total as the
    // level has targets.
    const auto tray = level.trayOrder();
    if (next == tray.size()) return true;
    // Spots are tried row by row from the top left and the first complete answer wins, so the same
    // level gives the same picture on each run. Pieces are not turned.
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            const Placement p{tray[next], row, col};
            if (!fits(level, covered, p)) continue;
            cover(covered, p, true);
            placed.push_back(p);
            if (solve(level, next + 1, covered, placed)) return true;
            // Both undo steps are needed before the next spot is tried, or the failed attempt
            // would still block cells and stay in the list. On success they are skipped, which is
            // how the finished plan reaches the caller.
            placed.pop_back();
            cover(covered, p, false);
        }
    return false;
}

std::vector<Placement> solution(const trellimar::LevelLayout& level) {
    std::array<std::array<bool, 9>, 9> covered{};
    std::vector<Placement> placed;
    // The result needs no check here: a failed search has popped all it pushed, so `placed` comes
    // back empty, and paintHelpPages() tests for that. On success the list follows tray order, one
    // entry per piece.
    solve(level, 0, covered, placed);
    return placed;
}

// A small picture of the board frame with its target cells, at `scale` of
// the design size, top-left at (x, y).
class MiniBoard {
public:
    // Takes the position in page pixels and the scale as a factor on design pixels. The cell and
    // size methods return page pixels with the scale already applied, so use them with an unscaled
    // context.
    MiniBoard(double x, double y, double scale) : x_(x), y_(y), scale_(scale) {}
    double width() const { return kBoardFrameWidth * scale_; }
    double height() const { return kBoardFrameHeight * scale_; }
    // Top-left of board cell (row, col); rows and columns 1..7 are inside the frame.
    double cellX(int col) const { return x_ + (kBoardFrameInnerX + (col - 1) * kCell) * scale_; }
    // Row 1 starts at the frame's inner edge, so row 0 lies one cell above it, on the border. At
    // scale 0.5, row 3 starts two half-size cells below that edge.
    double cellY(int row) const { return y_ + (kBoardFrameInnerY + (row - 1) * kCell) * scale_; }

    // The frame is drawn in design units under a scaled context. That context is restored before
    // the cells are drawn, because cellX(), cellY() and the cell size include the scale already
    // and would otherwise be scaled twice.
    void drawBoard(cairo_t* cr, const trellimar::LevelLayout& level) const {
        cairo_save(cr);
        cairo_translate(cr, x_, y_);
        cairo_scale(cr, scale_, scale_);
        drawBoardFrame(cr);
        cairo_restore(cr);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                if (level.cell(r, c) != trellimar::kCellTarget) continue;
                cairo_save(cr);
                cairo_translate(cr, cellX(c), cellY(r));
                drawCell(cr, trellimar::kCellTarget, kCell * scale_);
                cairo_restore(cr);
            }
    }

    void drawPlaced(cairo_t* cr, const Placement& p, double alpha = 1.0) const {
        const trellimar::PieceShape& shape = trellimar::pieceShape(p.piece);
        // The piece is drawn into a group first and then painted once with the given alpha.
        // Setting transparency on the separate strokes and fills instead would let overlapping
        // layers show through each other.
        cairo_push_group(cr);
        // A piece image has some height above its first row of cells. Moving it up by that amount,
        // scaled, puts the cells rather than the image's top edge on the board's grid.
        drawPiece(cr, p.piece, cellX(p.col), cellY(p.row) - shape.cellImageY(0) * scale_, scale_);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }

    // Centre of a placed piece's bounding box.
    std::pair<double, double> centre(const Placement& p) const {
        const trellimar::PieceShape& shape = trellimar::pieceShape(p.piece);
        return {cellX(p.col) + shape.width * kCell * scale_ / 2, cellY(p.row) + shape.height * kCell * scale_ / 2};
    }

private:
    double x_, y_, scale_;
};

void pageCard(cairo_t* cr, int page, const std::string& title) {
    // Opaque JPEG: square outer edge in brown, rounded cream card inside.
    cairo_rectangle(cr, 0, 0, kPageWidth, kPageHeight);
    setSource(cr, palette::kBrown);
    cairo_fill(cr);
    auto card = [](cairo_t* k) { roundedRectPath(k, 12, 12, kPageWidth - 24, kPageHeight - 24, 48); };
    card(cr);
    fillVerticalGradient(cr, 0, shade(palette::kCream, 0.4), kPageHeight, hex(0xF8E6BF));
    innerShadow(cr, card, 0, 6, 8, withAlpha(palette::kWhite, 0.9));
    innerShadow(cr, card, 0, -6, 14, withAlpha(hex(0xD9B77A), 0.5));
    // The title may take 1180 - 260 = 920 pixels. Centred at 590 it ends at 1050 at the latest,
    // just short of the first counter dot, whose left edge is at 1030 + 34 - 11 = 1053.
    const double size = fitTextSize(cr, title, 62, kPageWidth - 260);
    drawCentredText(cr, title, kPageWidth / 2.0, 92, {.size = size, .fill = palette::kBrown});
    // Page counter, top right: three dots, the current one filled.
    for (int i = 1; i <= 3; ++i) {
        // Without a new sub-path, cairo_arc would draw a line from any current point to the start
        // of the circle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, kPageWidth - 150 + i * 34, 48, 11, 0, 2 * std::numbers::pi);
        setSource(cr, i == page ? palette::kBrown : withAlpha(palette::kBrown, 0.25));
        cairo_fill(cr);
    }
}

void caption(cairo_t* cr, const std::string& text, double cx, double cy, double size = 44,
             Rgba colour = palette::kBrown) {
    drawCentredText(cr, text, cx, cy, {.size = size, .fill = colour});
}

// A round badge with an icon: green tick or red cross.
void badge(cairo_t* cr, double cx, double cy, double radius, bool good) {
    drawRoundButton(cr, cx, cy, radius, good ? palette::kGreen : hex(0xE84A5F), good ? Icon::Check : Icon::Cross);
}

// A fingertip: a white disc with ripples where it presses.
void fingertip(cairo_t* cr, double cx, double cy) {
    // Two ripples, the outer one first, with radii 28 + 32 = 60 and 28 + 16 = 44. Both clear the
    // disc of radius 30 drawn after them.
    for (int ring = 2; ring >= 1; --ring) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, 28 + ring * 16, 0, 2 * std::numbers::pi);
        setSource(cr, withAlpha(palette::kWhite, 0.35));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    // The outline is a function because the shadow and the disc both need it: the shadow helper
    // draws it for itself, and the path is then laid again for the fill and the outline.
    auto tip = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_arc(k, cx, cy, 30, 0, 2 * std::numbers::pi);
    };
    softShadow(cr, tip, 0, 6, 6, withAlpha(palette::kBrown, 0.4));
    tip(cr);
    setSource(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

// A dashed curved arrow from (x0, y0) to (x1, y1), bending upwards.
void dashedArrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // Page y grows downwards, so the smaller y is the higher end. Ends at y 400 and 300 put the
    // control point at 180. Both control points share this spot, and the curve bends towards it
    // without reaching it.
    const double mx = (x0 + x1) / 2, my = std::min(y0, y1) - 120;
    cairo_save(cr);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    // Round caps lengthen a dash by half the line width at both ends. For the 16 wide brown stroke
    // the 18 gap shrinks to 2, for the 8 wide white one to 10. The dash setting is dropped by the
    // restore below, so the arrow head gets a solid outline.
    const double dashes[] = {26, 18};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, 16);
    // The path is kept so that the narrower white stroke can run over the brown one, leaving a
    // brown edge of 4 on either side.
    cairo_stroke_preserve(cr);
    setSource(cr, palette::kWhite);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The head, pointing along the curve's end.
    const double angle = std::atan2(y1 - my, x1 - mx);
    cairo_save(cr);
    cairo_translate(cr, x1, y1);
    cairo_rotate(cr, angle);
    // In the moved and turned coordinates, +x runs on along the curve. The tip reaches 10 past the
    // end point and the base lies 34 behind it, so the head covers the end of the dashed line.
    cairo_move_to(cr, 10, 0);
    cairo_line_to(cr, -34, -28);
    cairo_line_to(cr, -34, 28);
    cairo_close_path(cr);
    setSource(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The tray column: a teal channel holding small copies of the pieces, the
// first at the bottom. Returns the pieces' centres.
std::vector<std::pair<double, double>> trayColumn(cairo_t* cr, double x, double y, double w, double h,
                                                  const std::vector<int>& pieces, double pieceScale = 0.3) {
    auto channel = [&](cairo_t* k) { roundedRectPath(k, x, y, w, h, 30); };
    channel(cr);
    fillVerticalGradient(cr, y, shade(palette::kTeal, 0.5), y + h, shade(palette::kTeal, 0.35));
    innerShadow(cr, channel, 0, 6, 8, withAlpha(hex(0x0B4B46), 0.5));
    channel(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Dividing by one more than the number of pieces leaves a full step free at both ends, and an
    // empty list can't divide by zero. Three pieces in a height of 590 give a step of 147.5, with
    // centres 442.5, 295 and 147.5 below the top.
    const double step = h / (pieces.size() + 1);
    std::vector<std::pair<double, double>> centres;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        centres.emplace_back(x + w / 2, y + h - step * (i + 1));
        drawPieceCentred(cr, pieces[i], centres.back().first, centres.back().second, pieceScale);
    }
    return centres;
}

// The placement nearest to `fit` that stays inside the border but leaves
// some of its cells on light (non-target) cells.
Placement offTargets(const trellimar::LevelLayout& level, const Placement& fit) {
    const trellimar::PieceShape& shape = trellimar::pieceShape(fit.piece);
    // Tries one cell right, down, left and up, then two cells, and so on, and takes the first
    // match. If no shift qualifies, the original fitting placement comes back, so the caller has a
    // valid piece to draw in either case.
    for (int shift = 1; shift < 9; ++shift)
        for (const auto& [dr, dc] :
             {std::pair{0, shift}, std::pair{shift, 0}, std::pair{0, -shift}, std::pair{-shift, 0}}) {
            const Placement p{fit.piece, fit.row + dr, fit.col + dc};
            bool inside = true, offTarget = false;
            for (int r = 0; r < shape.height; ++r)
                for (int c = 0; c < shape.width; ++c) {
                    if (!shape.filled(r, c)) continue;
                    const int br = p.row + r, bc = p.col + c;
                    // Playable rows and columns run from 1 to 7, with the border around them. The
                    // level is read only for cells that pass this test, which keeps its indexes in
                    // range when a shift goes negative.
                    if (br < 1 || br > 7 || bc < 1 || bc > 7)
                        inside = false;
                    else if (level.cell(br, bc) != trellimar::kCellTarget)
                        offTarget = true;
                }
            if (inside && offTarget) return p;
        }
    return fit;
}

// The first page's picture: all but the last piece of the plan on the
// board, the last one in the tray between two others, and the dashed path
// it takes. Returns where in the tray the carried piece lies.
std::pair<double, double> carryPicture(cairo_t* cr, const trellimar::LevelLayout& level,
                                       const std::vector<Placement>& plan, const MiniBoard& board, double trayX,
                                       double trayY, double trayW, double trayH, double pieceScale,
                                       std::vector<std::pair<double, double>>* trayCentres = nullptr) {
    board.drawBoard(cr, level);
    // Writing i + 1 < size() avoids size() - 1, which would wrap round for an empty plan. The
    // function still needs at least one piece, since plan.back() is read below.
    for (std::size_t i = 0; i + 1 < plan.size(); ++i) board.drawPlaced(cr, plan[i]);
    // Pieces 9 and 14 are only neighbours to fill the tray. The carried piece is the middle entry,
    // and the index 1 used below depends on that order.
    const auto tray = trayColumn(cr, trayX, trayY, trayW, trayH, {9, plan.back().piece, 14}, pieceScale);
    const auto [fromX, fromY] = tray[1];
    const auto [toX, toY] = board.centre(plan.back());
    // The arrow starts up and left of the tray piece's centre and ends up and right of its target,
    // so that it doesn't hide the middle of either. This assumes a tray to the right of the board.
    dashedArrow(cr, fromX - 60, fromY - 30, toX + 40, toY - 30);
    if (trayCentres) *trayCentres = tray;
    return tray[1];
}

void paintDragPage(AssetOutput& out, const trellimar::LevelLayout& level, const std::vector<Placement>& plan) {
    Canvas c(kPageWidth, kPageHeight);
    cairo_t* cr = c.cr();
    pageCard(cr, 1, "Drag pieces from the tray onto the board");
    const MiniBoard board(60, 165, 0.44);
    // The fingertip goes on after this call because it has to lie on top of the carried piece. The
    // tray spans x 900 to 1100, which is why its caption below is centred at 1000.
    const auto [fromX, fromY] = carryPicture(cr, level, plan, board, 900, 175, 200, 590, 0.3);
    fingertip(cr, fromX + 34, fromY + 30);
    caption(cr, "Let go over the dark cells", 60 + board.width() / 2, 820, 42);
    caption(cr, "The tray", 1000, 820, 42);
    out.jpeg(c, "help_screen_1.jpg");
}

// The second page's three boards: the plan's biggest piece on the dark
// cells, over the border, and inside the border but off the dark cells,
// each with its verdict and two lines saying what happens.
struct FitLayout {
    // All the y values are measured from the top of the page, not from the boards. A change to
    // `top` or `scale` therefore means adjusting the two caption lines as well.
    double top, scale, badgeRadius, line1Y, line2Y, captionSize;
};

void fitExamples(cairo_t* cr, const trellimar::LevelLayout& level, const std::vector<Placement>& plan,
                 const FitLayout& at) {
    // Whatever width the three boards leave is split into four equal gaps: one at either side of
    // the page and two between the boards.
    const double boardW = kBoardFrameWidth * at.scale, gap = (kPageWidth - 3 * boardW) / 4;
    struct Example {
        Placement placement;
        double alpha;
        bool good;
        const char* line1;
        const char* line2;
    };
    // The biggest piece makes the clearest example; on a tie the first in the plan is taken. The
    // result is dereferenced at once, so the plan must not be empty, which paintHelpPages()
    // ensures.
    const Placement fit = *std::max_element(plan.begin(), plan.end(), [](const Placement& a, const Placement& b) {
        return trellimar::pieceShape(a.piece).cellCount() < trellimar::pieceShape(b.piece).cellCount();
    });
    // The second example keeps the fitting row but moves the box to column 0, which is border,
    // since playable columns start at 1. Both bad examples are drawn at 150/255, about 0.59
    // opacity, and the good one is solid.
    const Example examples[] = {
        {fit, 1.0, true, "On the dark cells:", "it snaps in"},
        {{fit.piece, fit.row, 0}, 150.0 / 255.0, false, "Over the border:", "it goes back"},
        {offTargets(level, fit), 150.0 / 255.0, false, "Off the dark cells:", "it turns see-through"},
    };
    for (int i = 0; i < 3; ++i) {
        const Example& e = examples[i];
        const double x = gap + i * (boardW + gap);
        const MiniBoard board(x, at.top, at.scale);
        board.drawBoard(cr, level);
        board.drawPlaced(cr, e.placement, e.alpha);
        const trellimar::PieceShape& shape = trellimar::pieceShape(e.placement.piece);
        // The column just past the piece gives the right edge of its bounding box, so the badge
        // sits on the top right corner, moved 6 pixels inwards both ways.
        badge(cr, board.cellX(e.placement.col + shape.width) - 6, board.cellY(e.placement.row) + 6, at.badgeRadius,
              e.good);
        caption(cr, e.line1, x + boardW / 2, at.line1Y, at.captionSize);
        caption(cr, e.line2, x + boardW / 2, at.line2Y, at.captionSize);
    }
}

void paintFitPage(AssetOutput& out, const trellimar::LevelLayout& level, const std::vector<Placement>& plan) {
    Canvas c(kPageWidth, kPageHeight);
    cairo_t* cr = c.cr();
    pageCard(cr, 2, "Cover every dark cell");
    caption(cr, "Pieces can't overlap or touch the border", kPageWidth / 2.0, 168, 42, shade(palette::kBrown, 0.25));
    fitExamples(cr, level, plan,
                {.top = 240, .scale = 0.26, .badgeRadius = 36, .line1Y = 660, .line2Y = 712, .captionSize = 36});
    caption(cr, "Fill them all to solve the level", kPageWidth / 2.0, 815, 44);
    out.jpeg(c, "help_screen_2.jpg");
}

// The third page's solved board and its rating rows: moves on the left,
// stars on the right.
struct StarsLayout {
    // Only the board and the vertical measures of the rows can be set here. The plates' x range,
    // 580 to 1120, and the star positions are fixed in starsPicture(), so a board must end left of
    // 580.
    double boardX, boardY, boardScale, parY, parSize;
    double firstRowY, rowStep, plateHeight, movesSize, starRadius;
};

void starsPicture(cairo_t* cr, const trellimar::LevelLayout& level, const std::vector<Placement>& plan,
                  const StarsLayout& at) {
    // The plan holds one placement per tray piece, so its size is the number of pieces.
    const int par = static_cast<int>(plan.size());
    const MiniBoard board(at.boardX, at.boardY, at.boardScale);
    board.drawBoard(cr, level);
    for (const Placement& p : plan) board.drawPlaced(cr, p);
    caption(cr, std::to_string(par) + " pieces: par " + std::to_string(par), at.boardX + board.width() / 2, at.parY,
            at.parSize);
    struct Row {
        std::string moves;
        int stars;
    };
    // The star limits are spelled out here from par alone. With a par of 4 the rows read "4 moves"
    // for three stars, "5 or 6 moves" for two and "7 or more" for one.
    const Row rows[] = {{std::to_string(par) + " moves", 3},
                        {std::to_string(par + 1) + " or " + std::to_string(par + 2) + " moves", 2},
                        {std::to_string(par + 3) + " or more", 1}};
    for (int i = 0; i < 3; ++i) {
        const double y = at.firstRowY + i * at.rowStep;
        // Here y is the middle of the row, shared by plate, text and stars. The corner radius
        // follows the height: 140 gives 40, and 84 gives 24.
        auto plate = [&](cairo_t* k) {
            roundedRectPath(k, 580, y - at.plateHeight / 2, 540, at.plateHeight, at.plateHeight * 2 / 7);
        };
        plate(cr);
        setSource(cr, withAlpha(palette::kWhite, 0.6));
        cairo_fill(cr);
        innerShadow(cr, plate, 0, 4, 6, withAlpha(palette::kBrown, 0.25));
        // The text gets at most 250 pixels around 722, so it ends by 847 and stays clear of the
        // stars, whose first centre is at 930.
        drawCentredText(cr, rows[i].moves, 722, y,
                        {.size = fitTextSize(cr, rows[i].moves, at.movesSize, 250), .fill = palette::kBrown});
        for (int s = 0; s < 3; ++s) {
            const double sx = 930 + s * 66;
            if (s < rows[i].stars)
                drawGoldStar(cr, sx, y, at.starRadius);
            else
                drawStarSocket(cr, sx, y, at.starRadius, withAlpha(palette::kBrown, 0.25), palette::kWhite);
        }
    }
}

void paintStarsPage(AssetOutput& out, const trellimar::LevelLayout& level, const std::vector<Placement>& plan) {
    Canvas c(kPageWidth, kPageHeight);
    cairo_t* cr = c.cr();
    pageCard(cr, 3, "Fewer moves earn more stars");
    caption(cr, "Par = number of pieces", kPageWidth / 2.0, 168, 46, shade(palette::kBrown, 0.25));
    starsPicture(cr, level, plan,
                 {.boardX = 70,
                  .boardY = 240,
                  .boardScale = 0.36,
                  .parY = 770,
                  .parSize = 42,
                  .firstRowY = 320,
                  .rowStep = 170,
                  .plateHeight = 140,
                  .movesSize = 40,
                  .starRadius = 30});
    // Centred at 850, the middle of the plates above. The last plate is centred at 320 + 2 * 170 =
    // 660 and ends at 730, which leaves room for this line.
    caption(cr, "Each solved level opens the next", 850, 800, 34, shade(palette::kBrown, 0.25));
    out.jpeg(c, "help_screen_3.jpg");
}

// The desktop pages teach the same rules with smaller pictures, leaving
// the bottom of the page to a plate of the keys and pad buttons for what
// the page teaches: each group a short label over a row of key caps and a
// row of pad buttons.
struct ControlGroup {
    // A group needs at least one row, because controlPlate() works out rows.size() - 1 with an
    // unsigned type, and zero rows would wrap to a huge number.
    std::string label;
    std::vector<std::vector<ControlItem>> rows;
};

// With caps 56 high and a step of 74, two rows in a group are 18 pixels apart. Change the height
// and the step together.
constexpr ControlRowStyle kControlRow{.height = 56, .gap = 10, .wordSize = 28};
constexpr double kControlRowStep = 74;

void controlPlate(cairo_t* cr, double x, double y, double w, double h, const std::vector<ControlGroup>& groups) {
    auto plate = [&](cairo_t* k) { roundedRectPath(k, x, y, w, h, 36); };
    plate(cr);
    setSource(cr, withAlpha(palette::kWhite, 0.6));
    cairo_fill(cr);
    innerShadow(cr, plate, 0, 4, 6, withAlpha(palette::kBrown, 0.25));
    // Each group gets room for its widest row or label, the plate's spare
    // width shared out in proportion.
    std::vector<double> columns;
    // Widths are measured in a first pass because a column's share depends on the total. Groups
    // wanting 240 and 160 on a plate 800 wide get 480 and 320.
    double wanted = 0;
    for (const ControlGroup& g : groups) {
        double widest = textWidth(cr, g.label, 32);
        for (const auto& row : g.rows) widest = std::max(widest, controlRowWidth(cr, row, kControlRow));
        columns.push_back(widest + 40);
        wanted += columns.back();
    }
    double left = x;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const ControlGroup& g = groups[i];
        const double column = columns[i] * w / wanted, cx = left + column / 2;
        if (i > 0) {
            // A faint line between groups keeps each one's caps together.
            cairo_move_to(cr, left, y + 26);
            cairo_line_to(cr, left, y + h - 26);
            setSource(cr, withAlpha(palette::kBrown, 0.15));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        // The label can shrink to fit its column, while the rows keep the fixed control style. A
        // narrow plate therefore needs fewer or shorter rows.
        drawCentredOnCaps(cr, g.label, cx, y + 40,
                          {.size = fitTextSize(cr, g.label, 32, column - 30), .fill = palette::kBrown});
        // The rows fill the room under the label, centred in it.
        const double room = h - 74, used = kControlRowStep * static_cast<double>(g.rows.size() - 1);
        for (std::size_t r = 0; r < g.rows.size(); ++r)
            drawControlRow(cr, g.rows[r], cx, y + 74 + (room - used) / 2 + kControlRowStep * static_cast<double>(r) - 4,
                           kControlRow);
        left += column;
    }
}

// The mouse pointer: the desktop's way to drag, as the phone's fingertip.
void pointer(cairo_t* cr, double x, double y) {
    // The arrow's tip is exactly at (x, y) and the rest extends right and down from it, so callers
    // pass the spot being pointed at.
    auto arrow = [&](cairo_t* k) {
        cairo_move_to(k, x, y);
        cairo_line_to(k, x, y + 74);
        cairo_line_to(k, x + 18, y + 57);
        cairo_line_to(k, x + 31, y + 85);
        cairo_line_to(k, x + 44, y + 79);
        cairo_line_to(k, x + 31, y + 52);
        cairo_line_to(k, x + 54, y + 52);
        cairo_close_path(k);
    };
    softShadow(cr, arrow, 0, 6, 6, withAlpha(palette::kBrown, 0.4));
    arrow(cr);
    setSource(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void paintDesktopCarryPage(AssetOutput& out, const trellimar::LevelLayout& level, const std::vector<Placement>& plan) {
    Canvas c(kPageWidth, kPageHeight);
    cairo_t* cr = c.cr();
    pageCard(cr, 1, "Bring pieces from the tray onto the board");
    const MiniBoard board(70, 146, 0.32);
    // Filled by carryPicture() with the tray centres from the bottom up, so index 0 wears the
    // number 1. The caps start at x 1068, just right of the tray's edge at 880 + 170 = 1050, and
    // are raised by 26, half their size, to line up with the pieces.
    std::vector<std::pair<double, double>> tray;
    const auto [fromX, fromY] = carryPicture(cr, level, plan, board, 880, 150, 170, 436, 0.24, &tray);
    pointer(cr, fromX + 20, fromY + 6);
    // The number keys lift the n-th piece from the bottom: each tray piece
    // wears its number.
    for (std::size_t i = 0; i < tray.size(); ++i)
        drawKeyCap(cr, key(std::to_string(i + 1)), 1068, tray[i].second - 26, 52);
    caption(cr, "Drag with the mouse, or use the keys", kPageWidth / 2.0, 618, 30, shade(palette::kBrown, 0.25));
    const std::vector<ControlGroup> groups = {
        {"Lift a piece",
         {{itemOf(key("Tab")), itemOf(key(KeyMark::ShiftTab))}, {itemOf(PadButton::X), itemOf(PadButton::Y)}}},
        {"Move it",
         {{itemOf(key(KeyMark::Left)), itemOf(key(KeyMark::Up)), itemOf(key(KeyMark::Down)),
           itemOf(key(KeyMark::Right))},
          {itemOf(PadButton::DPad), joiner("or"), itemOf(PadButton::Stick)}}},
        {"Drop it", {{itemOf(key("Return")), itemOf(key("Space"))}, {itemOf(PadButton::A)}}},
        {"Scroll the tray",
         {{itemOf(key("PgUp")), itemOf(key("PgDn"))},
          {itemOf(PadButton::LeftShoulder), itemOf(PadButton::RightShoulder)}}},
    };
    // The plate ends at 650 + 218 = 868, which leaves 20 pixels to the lower edge of the cream
    // card at 888.
    controlPlate(cr, 40, 650, kPageWidth - 80, 218, groups);
    out.jpeg(c, "help_screen_desktop_1.jpg");
}

void paintDesktopFitPage(AssetOutput& out, const trellimar::LevelLayout& level, const std::vector<Placement>& plan) {
    Canvas c(kPageWidth, kPageHeight);
    cairo_t* cr = c.cr();
    pageCard(cr, 2, "Cover every dark cell");
    caption(cr, "Pieces can't overlap or touch the border", kPageWidth / 2.0, 160, 40, shade(palette::kBrown, 0.25));
    fitExamples(cr, level, plan,
                {.top = 205, .scale = 0.235, .badgeRadius = 32, .line1Y = 560, .line2Y = 600, .captionSize = 32});
    caption(cr, "Fill them all to solve the level", kPageWidth / 2.0, 662, 38);
    // Keys and pad buttons share one row here, split by a slash, so a plate of 160 is high enough
    // and the three boards keep more of the page.
    const std::vector<ControlGroup> groups = {
        {"Put a carried piece back", {{itemOf(key("Esc")), joiner("/"), itemOf(PadButton::B)}}},
        {"Lift a placed piece again",
         {{itemOf(key("Return")), itemOf(key("Space")), joiner("/"), itemOf(PadButton::A)}}},
    };
    controlPlate(cr, 40, 712, kPageWidth - 80, 160, groups);
    out.jpeg(c, "help_screen_desktop_2.jpg");
}

void paintDesktopStarsPage(AssetOutput& out, const trellimar::LevelLayout& level, const std::vector<Placement>& plan) {
    Canvas c(kPageWidth, kPageHeight);
    cairo_t* cr = c.cr();
    pageCard(cr, 3, "Fewer moves earn more stars");
    caption(cr, "Par = number of pieces", kPageWidth / 2.0, 160, 42, shade(palette::kBrown, 0.25));
    starsPicture(cr, level, plan,
                 {.boardX = 100,
                  .boardY = 198,
                  .boardScale = 0.255,
                  .parY = 574,
                  .parSize = 34,
                  .firstRowY = 250,
                  .rowStep = 100,
                  .plateHeight = 84,
                  .movesSize = 34,
                  .starRadius = 25});
    caption(cr, "Each solved level opens the next", 850, 574, 30, shade(palette::kBrown, 0.25));
    // kSplit is the right edge of the left plate, which spans 40 to 352. After a gap of 16 the
    // right plate spans 368 to 1140. The two headings use the same numbers to centre themselves at
    // 196 and 754, so moving the split moves them too.
    constexpr double kPlateY = 656, kPlateH = 212, kSplit = 352;
    caption(cr, "In a level", (40 + kSplit) / 2, 626, 28, shade(palette::kBrown, 0.25));
    caption(cr, "In the menus", (kSplit + 16 + kPageWidth - 40) / 2, 626, 28, shade(palette::kBrown, 0.25));
    const std::vector<ControlGroup> inLevel = {
        {"Pause, then retry", {{itemOf(key("P")), itemOf(key("Esc"))}, {itemOf(PadButton::Start)}}},
    };
    controlPlate(cr, 40, kPlateY, kSplit - 40, kPlateH, inLevel);
    const std::vector<ControlGroup> menus = {
        {"Choose a button",
         {{itemOf(key(KeyMark::Left)), itemOf(key(KeyMark::Up)), itemOf(key(KeyMark::Down)),
           itemOf(key(KeyMark::Right))},
          {itemOf(PadButton::DPad), joiner("or"), itemOf(PadButton::Stick)}}},
        {"Press it", {{itemOf(key("Return")), itemOf(key("Space"))}, {itemOf(PadButton::A)}}},
        {"Go back", {{itemOf(key("Esc"))}, {itemOf(PadButton::B)}}},
    };
    controlPlate(cr, kSplit + 16, kPlateY, kPageWidth - 40 - kSplit - 16, kPlateH, menus);
    out.jpeg(c, "help_screen_desktop_3.jpg");
}

}  // namespace

void paintHelpPages(AssetOutput& out) {
    const trellimar::LevelLayout& level = trellimar::levelLayout(1);
    // The level is solved once and all six pages share the plan, so they show the same
    // arrangement.
    const std::vector<Placement> plan = solution(level);
    // The pages read the plan's last and biggest piece without checking, so an empty plan must
    // stop here. The return also skips the three button images below, and the failure is reported
    // through `out`.
    if (plan.empty()) {
        out.fail("the first level has no solution to picture");
        return;
    }
    paintDragPage(out, level, plan);
    paintFitPage(out, level, plan);
    paintStarsPage(out, level, plan);
    paintDesktopCarryPage(out, level, plan);
    paintDesktopFitPage(out, level, plan);
    paintDesktopStarsPage(out, level, plan);
    Canvas close(200, 200);
    roundButtonImage(close, palette::kBlue, Icon::Cross);
    out.png(close, "ipad_btn_home@2x.png");
    // The two arrows share size and colour, so they look like a pair on either side of the page.
    Canvas next(150, 150), back(150, 150);
    roundButtonImage(next, palette::kGreen, Icon::ArrowRight);
    roundButtonImage(back, palette::kGreen, Icon::ArrowLeft);
    out.png(next, "btn_help_next.png");
    out.png(back, "btn_help_back.png");
}

}  // namespace screens
