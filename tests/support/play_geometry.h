// Where to touch to play a level for real: the solver's solutions, the
// game's own board geometry, and the tray pieces' places read from a dump.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/math.h"
#include "game/state/screen_metrics.h"

namespace trellimar::test {

struct Placement {
    int piece = 0;
    int row = 0;  // board cell of the piece's top-left bounding-box corner
    int column = 0;
};

// One solution per level, from tests/data/solutions.txt, in tray order.
const std::vector<Placement>& solutionOf(int level);

struct PlayGeometry {
    float width = 0, height = 0;  // the layout area's
    float factorX = 0, factorY = 0;
    // Where the layout area's corner lies in the window: script lines are
    // window pixels, dumps are layout pixels.
    eng::Vec2 windowOrigin;

    PlayGeometry(float w, float h)
        : width(w),
          height(h),
          factorX(ScreenMetrics::forWindow({w, h}).factorX),
          factorY(ScreenMetrics::forWindow({w, h}).factorY) {}
    eng::Vec2 cellCentre(int row, int column) const;
    // Where a fitted piece's centre lies for the placement.
    eng::Vec2 fittedCentre(const Placement& p) const;
    // A point inside one of the piece's drawn cells, given the piece
    // sprite's centre and uniform scale.
    eng::Vec2 pointOnPiece(int piece, eng::Vec2 centre, float scale) const;
    // The same for the tray piece n as the dump shows it.
    eng::Vec2 trayTouchPoint(const nlohmann::json& dump, int piece) const;
    // A drag that takes piece n from the tray to its placement.
    std::string dragFromTray(const nlohmann::json& dump, const Placement& p, float seconds = 0.3f) const;
};

// The dump's entry for piece n.
const nlohmann::json& pieceEntry(const nlohmann::json& dump, int piece);
// The first node whose field equals the value.
const nlohmann::json* findNode(const nlohmann::json& dump, const std::string& field, const std::string& value);
std::vector<nlohmann::json> nodesWhere(const nlohmann::json& dump, const std::string& field, const std::string& value);
// Number of sound starts of a file.
int soundCount(const nlohmann::json& dump, const std::string& file);

}  // namespace trellimar::test
