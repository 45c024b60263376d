// The level table and the solver: boards shaped as the play area expects,
// trays that add up to their silhouettes, every level solvable, and the
// committed solutions file valid for the end-to-end runs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "play/content/level_catalogue.h"
#include "play/content/piece_shapes.h"
#include "tools/solver/exact_cover.h"
#include "tools/solver/solutions_file.h"

namespace trellimar {
namespace {

// The ring is one cell wide on each side and must be blocked throughout, while a blocked cell
// further in is an error too. The number is checked as well, so a level in the wrong place in the
// table shows up.
TEST(LevelCatalogue, BoardsHaveABlockedRingAroundTargetsAndEmptyCells) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelLayout& level = levelLayout(n);
        EXPECT_EQ(level.number, n);
        for (int r = 0; r < kBoardSize; ++r)
            for (int c = 0; c < kBoardSize; ++c) {
                const bool ring = r == 0 || c == 0 || r == kBoardSize - 1 || c == kBoardSize - 1;
                if (ring)
                    EXPECT_EQ(level.cell(r, c), kCellBlocked) << "level " << n << " cell " << r << "," << c;
                else
                    EXPECT_TRUE(level.cell(r, c) == kCellOutside || level.cell(r, c) == kCellTarget)
                        << "level " << n << " cell " << r << "," << c;
            }
    }
}

// The target counts are listed beside the boards in the level design; they
// catch a mistyped digit in a board.
TEST(LevelCatalogue, TargetsMatchTheDesignAndTheTrayPiecesCells) {
    // Level numbers start at 1, so the leading 0 only fills the unused index: targets[1] is 12,
    // for level 1.
    const int targets[kLevelCount + 1] = {0,  12, 8,  11, 13, 18, 17, 24, 20, 18, 22, 23, 24, 22, 20, 23,
                                          22, 23, 18, 24, 25, 24, 25, 26, 30, 29, 27, 34, 27, 36, 35};
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelLayout& level = levelLayout(n);
        EXPECT_EQ(level.targetCount(), targets[n]) << "level " << n;
        // Pieces that neither overlap nor leave a gap have as many cells as the board has targets.
        // A tray with another sum could never solve its level, and this test says so more directly
        // than the solver.
        int trayCells = 0;
        for (int piece : level.trayOrder()) trayCells += pieceShape(piece).cellCount();
        EXPECT_EQ(trayCells, targets[n]) << "level " << n;
    }
}

TEST(LevelCatalogue, TraysOfferFourToElevenDifferentPiecesAndSetThePar) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelLayout& level = levelLayout(n);
        EXPECT_GE(level.trayCount, 4) << "level " << n;
        EXPECT_LE(level.trayCount, kMaxTrayPieces) << "level " << n;
        // A set drops repeats, so a size equal to trayCount means that no piece is listed twice.
        // It is also sorted, so its first and last elements are enough to check the range of piece
        // numbers.
        std::set<int> distinct(level.trayOrder().begin(), level.trayOrder().end());
        EXPECT_EQ(static_cast<int>(distinct.size()), level.trayCount) << "level " << n;
        EXPECT_GE(*distinct.begin(), 1);
        EXPECT_LE(*distinct.rbegin(), kPieceCount);
        EXPECT_EQ(levelPar(n), level.trayCount);
    }
    // The first and the fullest trays, as the design lists them.
    const auto first = levelLayout(1).trayOrder();
    EXPECT_EQ(std::vector<int>(first.begin(), first.end()), (std::vector<int>{1, 2, 4, 8}));
    const auto last = levelLayout(30).trayOrder();
    EXPECT_EQ(std::vector<int>(last.begin(), last.end()), (std::vector<int>{10, 9, 8, 12, 11, 15, 4, 6, 1, 2, 7}));
}

TEST(Solver, EveryLevelHasAnExactCoverAndTheHardestHaveJustOne) {
    for (int n = 1; n <= kLevelCount; ++n) {
        // Finds all covers, not just the first one, which is what lets the test look for repeats
        // and count them for levels 23 and 29.
        const auto solutions = solver::solveLevel(levelLayout(n));
        ASSERT_FALSE(solutions.empty()) << "level " << n;
        for (const auto& s : solutions) EXPECT_TRUE(solver::isExactCover(levelLayout(n), s)) << "level " << n;
        std::set<std::string> distinct;
        // The written form of a solution serves as its key, so two equal covers would fall
        // together in the set and make it smaller than the list.
        for (const auto& s : solutions) distinct.insert(solver::formatSolutions({s}));
        EXPECT_EQ(distinct.size(), solutions.size()) << "level " << n << " lists a cover twice";
    }
    EXPECT_EQ(solver::solveLevel(levelLayout(23)).size(), 1u);
    EXPECT_EQ(solver::solveLevel(levelLayout(29)).size(), 1u);
}

// A board of the given inner rows (top row first, 7 digits each) inside the blocked ring.
LevelLayout fixture(std::initializer_list<const char*> rows, std::initializer_list<int> tray) {
    LevelLayout level;
    // Starts with every cell blocked, so the ring and any rows not given stay blocked.
    for (auto& row : level.board) row.fill(kCellBlocked);
    int r = 1;
    for (const char* row : rows) {
        // Each row needs 7 digits, which go one column to the right to leave the ring free.
        // "0111100" as the first row sets columns 2 to 5 of row 1 as targets.
        for (int c = 0; c < 7; ++c) level.board[r][c + 1] = row[c] - '0';
        ++r;
    }
    for (int piece : tray) level.tray[level.trayCount++] = piece;
    return level;
}

TEST(Solver, CountsEveryCoverOfSmallBoards) {
    struct Case {
        const char* what;
        LevelLayout level;
        size_t covers;
    };
    // Pieces are placed as they are and never turned, which is why piece 8 covers one diagonal
    // once and its mirror image not at all. In the first case the single takes column 2 with the
    // bar on 3 to 5, or column 5 with the bar on 2 to 4, which makes two covers.
    const Case cases[] = {
        {"a row of four from a single and a bar of three, either way round", fixture({"0111100"}, {1, 9}), 2},
        {"a 2 x 2 square from two dominoes lying or standing", fixture({"0110000", "0110000"}, {10, 14}), 0},
        {"the square piece alone", fixture({"0110000", "0110000"}, {7}), 1},
        {"corner cells only: piece 8 fits its diagonal and not the other", fixture({"0010000", "0100000"}, {8}), 1},
        {"the mirrored diagonal", fixture({"0100000", "0010000"}, {8}), 0},
        {"a column of three from two vertical pieces", fixture({"0100000", "0100000", "0100000"}, {14, 1}), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(solver::solveLevel(c.level).size(), c.covers) << c.what;
}

TEST(Solver, RejectsCoversThatBreakTheRules) {
    const LevelLayout level = fixture({"0111100"}, {1, 9});
    struct Case {
        const char* what;
        solver::Solution solution;
        bool exact;
    };
    // Each placement is piece, row, column, counted from the ring's corner at 0,0. In the valid
    // cover piece 1 lies on column 2 and the bar, piece 9, on 3 to 5. The other cases each change
    // it: moving piece 1 to column 3 puts it on the bar, and row 0 puts it on the ring. The same
    // cover listed as 9, 1 is refused, since the order has to follow the tray.
    const Case cases[] = {
        {"a cover", {{1, 1, 2}, {9, 1, 3}}, true},
        {"pieces out of tray order", {{9, 1, 3}, {1, 1, 2}}, false},
        {"two pieces on one cell", {{1, 1, 3}, {9, 1, 3}}, false},
        {"a piece on an empty cell", {{1, 1, 1}, {9, 1, 2}}, false},
        {"a piece on the blocked ring", {{1, 0, 2}, {9, 1, 3}}, false},
        {"a piece off the board", {{1, 1, 2}, {9, 1, 8}}, false},
        {"a piece missing", {{9, 1, 3}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(solver::isExactCover(level, c.solution), c.exact) << c.what;
}

// The end-to-end runs play the committed solutions; each must still solve its level.
TEST(Solver, CommittedSolutionsSolveTheirLevels) {
    // The list starts at 0 and the levels at 1, so level n is read from entry n - 1; the entries
    // have to be in level order.
    const auto solutions = solver::readCommittedSolutions();
    for (int n = 1; n <= kLevelCount; ++n)
        EXPECT_TRUE(solver::isExactCover(levelLayout(n), solutions[n - 1])) << "level " << n;
}

}  // namespace
}  // namespace trellimar
