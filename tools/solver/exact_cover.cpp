// Backtracking exact cover: always fill the first uncovered target cell in
// row order, trying each unused piece with its first cell (in row order) on
// it. Boards are 7 x 7 inside and trays hold at most 11 pieces, so plain
// search finds every cover in well under a millisecond per level.
#include "tools/solver/exact_cover.h"

#include <array>
#include <cstdio>
#include <sstream>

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

std::string formatSolutions(const std::vector<Solution>& solutionPerLevel) {
    std::ostringstream out;
    out << "# One solution per level, written by trellimar_solver --write.\n"
           "# <level>: <piece>@<row>,<col> ... in tray order; (row, col) is the board cell\n"
           "# of the piece's top-left bounding-box corner, row 0 at the top, column 0 at the left.\n";
    for (size_t i = 0; i < solutionPerLevel.size(); ++i) {
        out << i + 1 << ":";
        for (const Placement& p : solutionPerLevel[i]) out << ' ' << p.piece << '@' << p.row << ',' << p.col;
        out << '\n';
    }
    return out.str();
}

std::vector<Solution> parseSolutions(const std::string& text, std::string* error) {
    std::vector<Solution> result;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::vector<Solution>{};
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int level = 0;
        char colon = 0;
        if (!(fields >> level >> colon) || colon != ':') return fail("expected '<level>:'");
        if (level != static_cast<int>(result.size()) + 1) return fail("levels must follow each other from 1");
        Solution solution;
        std::string token;
        while (fields >> token) {
            Placement p;
            int used = 0;
            if (std::sscanf(token.c_str(), "%d@%d,%d%n", &p.piece, &p.row, &p.col, &used) != 3 ||
                used != static_cast<int>(token.size()))
                return fail("expected <piece>@<row>,<col>, not '" + token + "'");
            solution.push_back(p);
        }
        result.push_back(solution);
    }
    if (result.empty()) return fail("no level");
    return result;
}

}  // namespace trellimar::solver
