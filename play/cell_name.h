// A board cell's name "shape_bg,ROW,COLUMN,FLAG": the fourth field is the
// cell's coverage flag ("0" empty or covered, "1" target not yet covered,
// "2" blocked).
#pragma once

#include <string>

namespace trellimar::play {

inline std::string cellName(int row, int column, int flag) {
    return "shape_bg," + std::to_string(row) + "," + std::to_string(column) + "," + std::to_string(flag);
}

}  // namespace trellimar::play
