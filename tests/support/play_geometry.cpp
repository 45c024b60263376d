// Test-side geometry, built on the game's own board geometry and shapes.
#include "tests/support/play_geometry.h"

#include <cstdio>

#include "play/board_geometry.h"
#include "play/content/piece_shapes.h"
#include "tools/solver/solutions_file.h"

namespace trellimar::test {

// Finds the points a finger has to press and reach to play a piece, and looks things up in dumps.
// solutionOf says which board cell a piece belongs to, fittedCentre turns that into the sprite's
// centre, and pointOnPiece turns a sprite's centre into a point on a filled cell; dragFromTray
// joins the last two into one script line. The solutions are read once, on the first call, and
// levels count from 1, so level 1 is index 0.
const std::vector<Placement>& solutionOf(int level) {
    static const std::vector<std::vector<Placement>> all = [] {
        std::vector<std::vector<Placement>> levels;
        for (const solver::Solution& solution : solver::readCommittedSolutions()) {
            std::vector<Placement>& placements = levels.emplace_back();
            for (const solver::Placement& p : solution) placements.push_back({p.piece, p.row, p.col});
        }
        return levels;
    }();
    return all.at(static_cast<size_t>(level - 1));
}

eng::Vec2 PlayGeometry::cellCentre(int row, int column) const {
    return play::BoardGeometry::forWindow(width, height, factorY).cellCentre(row, column);
}

// The placement names the bounding box's corner, so the anchor cell's offset is added first; the
// snap offset is scaled by factorY on both axes.
eng::Vec2 PlayGeometry::fittedCentre(const Placement& p) const {
    const PieceShape& s = pieceShape(p.piece);
    const eng::Vec2 cell = cellCentre(p.row + s.anchorCellRow(), p.column + s.anchorCellCol());
    return {cell.x + s.snapOffset.x * factorY, cell.y + s.snapOffset.y * factorY};
}

eng::Vec2 PlayGeometry::pointOnPiece(int piece, eng::Vec2 centre, float scale) const {
    const PieceShape& s = pieceShape(piece);
    // Takes the first filled cell, row by row, as the sprite's centre may lie in a gap of the
    // shape. Image rows count downwards and layout y upwards: a cell middle 20 left of and 10
    // above the image's centre gives, at scale 0.5, centre.x - 10 and centre.y + 5.
    for (int r = 0; r < s.height; ++r) {
        for (int c = 0; c < s.width; ++c) {
            if (!s.filled(r, c)) continue;
            const float x = float(s.cellImageX(c)) + kCellDesignPx / 2.0f - s.imageWidth() / 2.0f;
            const float yDown = float(s.cellImageY(r)) + kCellDesignPx / 2.0f - s.imageHeight() / 2.0f;
            return {centre.x + x * scale, centre.y - yDown * scale};
        }
    }
    return centre;
}

// Piece numbers start at 1, so piece 1 is entry 0; the entry's own n is not compared.
const nlohmann::json& pieceEntry(const nlohmann::json& dump, int piece) {
    return dump.at("play").at("pieces").at(size_t(piece - 1));
}

eng::Vec2 PlayGeometry::trayTouchPoint(const nlohmann::json& dump, int piece) const {
    const auto& tray = pieceEntry(dump, piece).at("tray");
    return pointOnPiece(piece, eng::Vec2(tray.at("x").get<float>(), tray.at("y").get<float>()),
                        tray.at("scaleX").get<float>());
}

std::string PlayGeometry::dragFromTray(const nlohmann::json& dump, const Placement& p, float seconds) const {
    const eng::Vec2 from = trayTouchPoint(dump, p.piece) + windowOrigin;
    const eng::Vec2 to = fittedCentre(p) + windowOrigin;
    char line[160];
    std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %.3f\n", from.x, from.y, to.x, to.y, seconds);
    return line;
}

// The pointer leads into dump and holds only while dump lives unchanged; nodesWhere returns copies
// instead.
const nlohmann::json* findNode(const nlohmann::json& dump, const std::string& field, const std::string& value) {
    for (const auto& n : dump.at("nodes"))
        if (n.contains(field) && n.at(field).is_string() && n.at(field).get<std::string>() == value) return &n;
    return nullptr;
}

std::vector<nlohmann::json> nodesWhere(const nlohmann::json& dump, const std::string& field, const std::string& value) {
    std::vector<nlohmann::json> out;
    for (const auto& n : dump.at("nodes"))
        if (n.contains(field) && n.at(field).is_string() && n.at(field).get<std::string>() == value) out.push_back(n);
    return out;
}

int soundCount(const nlohmann::json& dump, const std::string& file) {
    int count = 0;
    for (const auto& s : dump.at("sounds"))
        if (s.at("file").get<std::string>() == file) ++count;
    return count;
}

}  // namespace trellimar::test
