// trellimar_content_json SOLUTIONS_FILE OUT_FILE: the piece shapes, the level
// catalogue, the board geometry and the solutions as one JSON file, written
// into the build tree by the build. The shell tools read this instead of our
// C++ or copies of its numbers, so they play with the content the game was
// built from, and a slip in the solutions file stops the build at its line.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/state/screen_metrics.h"
#include "play/board_geometry.h"
#include "play/content/level_catalogue.h"
#include "play/content/piece_shapes.h"
#include "tools/solver/solutions_file.h"

using namespace trellimar;
using Json = nlohmann::ordered_json;

namespace {

// The board is laid out for the design window; other windows scale it by factorY.
constexpr int kDesignWidth = int(ScreenMetrics::kDesign.width), kDesignHeight = int(ScreenMetrics::kDesign.height);

// A table's float as it is written there: 0.85, not the 0.8500000238 that
// widening it to a double would print.
double asWritten(float value) {
    char text[32];
    *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
    return std::strtod(text, nullptr);
}

Json offsetJson(PieceOffset offset) { return {{"x", asWritten(offset.x)}, {"y", asWritten(offset.y)}}; }

Json pieceJson(const PieceShape& shape) {
    Json rows = Json::array(), cells = Json::array();
    for (int r = 0; r < shape.height; ++r) {
        rows.push_back(std::string(shape.rows[r]));
        for (int c = 0; c < shape.width; ++c) {
            if (!shape.filled(r, c)) continue;
            // Where the drawn cell's centre is from the image's centre, in
            // design pixels with y up as on screen: what a tool needs to
            // touch the piece, whatever padding the image carries.
            const double x = shape.cellImageX(c) + kCellDesignPx / 2.0 - shape.imageWidth() / 2.0;
            const double y = shape.imageHeight() / 2.0 - (shape.cellImageY(r) + kCellDesignPx / 2.0);
            cells.push_back({{"row", r}, {"column", c}, {"x", x}, {"y", y}});
        }
    }
    return {{"number", shape.number},
            {"width", shape.width},
            {"height", shape.height},
            {"rows", rows},
            {"cells", cells},
            {"image", {{"width", shape.imageWidth()}, {"height", shape.imageHeight()}}},
            {"anchorCell", {{"row", shape.anchorCellRow()}, {"column", shape.anchorCellCol()}}},
            {"anchorOffset", offsetJson(shape.anchorOffset)},
            {"snapOffset", offsetJson(shape.snapOffset)},
            {"shadowScale", offsetJson(shape.shadowScale)},
            {"shadowOffset", offsetJson(shape.shadowOffset)}};
}

Json levelJson(const LevelLayout& level) {
    Json board = Json::array();
    for (const auto& row : level.board) board.push_back(row);
    const auto tray = level.trayOrder();
    return {{"number", level.number},
            {"board", board},
            {"tray", std::vector<int>(tray.begin(), tray.end())},
            {"par", levelPar(level.number)}};
}

// The cells sit on whole pixels of the window, so at another size a tool
// takes them from the game's dump rather than scaling these.
Json boardJson() {
    const play::BoardGeometry design = play::BoardGeometry::forWindow(kDesignWidth, kDesignHeight, 1.0f);
    return {{"size", kBoardSize},
            {"window", {{"width", kDesignWidth}, {"height", kDesignHeight}}},
            {"cell", design.cell},
            {"originX", design.originX},
            {"originY", design.originY},
            {"cellValues", {{"outside", kCellOutside}, {"target", kCellTarget}, {"blocked", kCellBlocked}}}};
}

// The design sizes a window's factors divide it by (ScreenMetrics::forWindow).
Json screenJson() {
    return {{"design", {{"width", kDesignWidth}, {"height", kDesignHeight}}},
            {"background",
             {{"width", int(ScreenMetrics::kBackground.width)}, {"height", int(ScreenMetrics::kBackground.height)}}},
            {"menuHeight", int(ScreenMetrics::kMenuHeight)}};
}

Json solutionsJson(const std::vector<solver::Solution>& solutions) {
    Json all = Json::array();
    for (size_t i = 0; i < solutions.size(); ++i) {
        Json placements = Json::array();
        for (const solver::Placement& p : solutions[i])
            placements.push_back({{"piece", p.piece}, {"row", p.row}, {"column", p.col}});
        all.push_back({{"level", i + 1}, {"placements", placements}});
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: trellimar_content_json SOLUTIONS_FILE OUT_FILE\n");
        return 2;
    }
    std::vector<solver::Solution> solutions;
    try {
        solutions = solver::readSolutionsFile(argv[1]);
    } catch (const solver::SolutionsError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    Json pieces = Json::array(), levels = Json::array();
    for (const PieceShape& shape : allPieceShapes()) pieces.push_back(pieceJson(shape));
    for (int n = 1; n <= kLevelCount; ++n) levels.push_back(levelJson(levelLayout(n)));
    const Json content = {{"pieces", pieces},
                          {"levels", levels},
                          {"board", boardJson()},
                          {"screen", screenJson()},
                          {"solutions", solutionsJson(solutions)}};

    std::ofstream out(argv[2], std::ios::binary);
    out << content.dump(2) << '\n';
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
