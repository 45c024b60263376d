// Exact covers of a level's target cells by its tray pieces: every piece
// used once, in its fixed orientation, only on target cells, no two pieces on
// one cell. The game's levels are designed so that at least one exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "play/content/level_catalogue.h"

namespace trellimar::solver {

// One piece on the board: the board cell (row, column) of its bounding box's
// top-left corner (which need not be one of its cells).
struct Placement {
    int piece = 0;
    int row = 0;
    int col = 0;
    bool operator==(const Placement&) const = default;
};

// One placement per piece of the tray, in tray order.
using Solution = std::vector<Placement>;

// Every exact cover of the level, in a fixed order (at most `limit`).
std::vector<Solution> solveLevel(const LevelLayout& level, size_t limit = SIZE_MAX);

// Whether `solution` covers the level's targets exactly with its tray pieces.
bool isExactCover(const LevelLayout& level, const Solution& solution);

}  // namespace trellimar::solver
