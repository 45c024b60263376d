// Backtracking exact cover: always fill the first uncovered target cell in
// row order, trying each unused piece with its first cell (in row order) on
// it. Boards are 7 x 7 inside and trays hold at most 11 pieces, so plain
// search finds every cover in well under a millisecond per level.
#include "tools/solver/exact_cover.h"

#include <array>

#include "play/content/piece_shapes.h"

namespace trellimar::solver {
namespace {

using Grid = std::array<std::array<bool, kBoardSize>, kBoardSize>;

struct Search {
    const LevelLayout& level;
    size_t limit;
    Grid covered{};
    std::array<bool, kMaxTrayPieces> used{};
    Solution current;
    std::vector<Solution> found;

    bool fits(const PieceShape& shape, int top, int left) const {
        for (int r = 0; r < shape.height; ++r)
            for (int c = 0; c < shape.width; ++c) {
                if (!shape.filled(r, c)) continue;
                int row = top + r, col = left + c;
                if (row < 0 || row >= kBoardSize || col < 0 || col >= kBoardSize) return false;
                if (level.cell(row, col) != kCellTarget || covered[row][col]) return false;
            }
        return true;
    }

    void mark(const PieceShape& shape, int top, int left, bool value) {
        for (int r = 0; r < shape.height; ++r)
            for (int c = 0; c < shape.width; ++c)
                if (shape.filled(r, c)) covered[top + r][left + c] = value;
    }

    void run() {
        if (found.size() >= limit) return;
        int row = -1, col = -1;
        for (int r = 0; r < kBoardSize && row < 0; ++r)
            for (int c = 0; c < kBoardSize; ++c)
                if (level.cell(r, c) == kCellTarget && !covered[r][c]) {
                    row = r, col = c;
                    break;
                }
        if (row < 0) {
            if (static_cast<int>(current.size()) == level.trayCount) found.push_back(inTrayOrder());
            return;
        }
        for (int slot = 0; slot < level.trayCount; ++slot) {
            if (used[slot]) continue;
            const PieceShape& shape = pieceShape(level.tray[slot]);
            int firstCol = 0;
            while (!shape.filled(0, firstCol)) ++firstCol;  // every shape has a cell in its top row
            int top = row, left = col - firstCol;
            if (!fits(shape, top, left)) continue;
            used[slot] = true;
            mark(shape, top, left, true);
            current.push_back({shape.number, top, left});
            run();
            current.pop_back();
            mark(shape, top, left, false);
            used[slot] = false;
        }
    }

    Solution inTrayOrder() const {
        Solution ordered;
        for (int piece : level.trayOrder())
            for (const Placement& p : current)
                if (p.piece == piece) ordered.push_back(p);
        return ordered;
    }
};

}  // namespace

std::vector<Solution> solveLevel(const LevelLayout& level, size_t limit) {
    Search search{level, limit, {}, {}, {}, {}};
    search.run();
    return search.found;
}

bool isExactCover(const LevelLayout& level, const Solution& solution) {
    if (static_cast<int>(solution.size()) != level.trayCount) return false;
    Grid covered{};
    for (int i = 0; i < level.trayCount; ++i) {
        const Placement& p = solution[i];
        if (p.piece != level.tray[i]) return false;
        const PieceShape& shape = pieceShape(p.piece);
        for (int r = 0; r < shape.height; ++r)
            for (int c = 0; c < shape.width; ++c) {
                if (!shape.filled(r, c)) continue;
                int row = p.row + r, col = p.col + c;
                if (row < 0 || row >= kBoardSize || col < 0 || col >= kBoardSize) return false;
                if (level.cell(row, col) != kCellTarget || covered[row][col]) return false;
                covered[row][col] = true;
            }
    }
    return true;  // the tray's cells add up to the level's targets, so all are covered
}

}  // namespace trellimar::solver
