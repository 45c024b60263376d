// The 30 levels: each one's 9 x 9 board (which cells form the silhouette to
// fill, which are blocked) and its tray order (the pieces it offers, from
// tray drop point 1 upwards). The table is constant.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace trellimar {

inline constexpr int kLevelCount = 30;
inline constexpr int kBoardSize = 9;  // rows and columns of every board
inline constexpr int kMaxTrayPieces = 11;

// Value of one board cell.
enum CellValue : int32_t {
    kCellOutside = 0,  // not part of the silhouette
    kCellTarget = 1,   // must be covered to solve the level
    kCellBlocked = 2,  // no piece may overlap it (the whole outer ring)
};

struct LevelLayout {
    int number = 0;  // 1..30
    // [row][column]; row 0 is the top row on screen, column 0 the leftmost.
    std::array<std::array<int32_t, kBoardSize>, kBoardSize> board{};
    std::array<int, kMaxTrayPieces> tray{};  // piece numbers; the first trayCount are used
    int trayCount = 0;

    std::span<const int> trayOrder() const { return {tray.data(), static_cast<size_t>(trayCount)}; }
    int cell(int row, int col) const { return board[row][col]; }
    int targetCount() const;
};

// Level `number` (1..30).
const LevelLayout& levelLayout(int number);
// Par of a level: the number of pieces in its tray, so a level solved with one
// fit per piece meets it.
int levelPar(int number);

}  // namespace trellimar
