// The numbers of the play area's rules: tray drop points, parking places,
// cell tags, and the per-piece offsets read from the shapes.
// Design units are multiplied by the factor named beside each table.
#pragma once

#include <array>

#include "engine/math.h"
#include "play/content/level_catalogue.h"
#include "play/content/piece_shapes.h"

namespace trellimar::play {

constexpr int kDropPointCount = 12;

// The play area's sound effects.
constexpr const char* kClickSound = "btn_click.mp3";
constexpr const char* kWrongFitSound = "wrong_fit.mp3";
constexpr const char* kCorrectFitSound = "correct_fit.mp3";

constexpr int kTargetTag = 222;
constexpr int kBlockedTag = 111;

// Tray drop points: x = 1900 (factorX), y below (factorY); index 1..12.
constexpr float kTrayColumnX = 1900;
constexpr std::array<float, kDropPointCount + 1> kDropPointY = {0,    230,  480,  680,  860,  1040, 1230,
                                                                1420, 1610, 1800, 1990, 2190, 2380};

// Parking places in window pixels (no factor): far outside the window so
// that box and pixel tests against a parked sprite come out false.
inline eng::Vec2 trayPieceParking(int n, bool lastLevel) {
    return lastLevel ? eng::Vec2(45000.0f * n, -5000000.0f) : eng::Vec2(72000.0f * n, 5000000.0f);
}
inline eng::Vec2 heldTrayPieceParking(int k) { return {k * 250000.0f, -50000.0f}; }
constexpr eng::Vec2 kBoardPieceParking{10000, 52000};
constexpr eng::Vec2 kAnchorProbeParking{1000, 50000};

// Per-piece anchor, shadow and snap numbers live with the shapes.
inline eng::Vec2 anchorOffset(int piece) {
    const PieceOffset o = pieceShape(piece).anchorOffset;
    return {o.x, o.y};
}
inline eng::Vec2 shadowScale(int piece) {
    const PieceOffset o = pieceShape(piece).shadowScale;
    return {o.x, o.y};
}
inline eng::Vec2 shadowOffset(int piece) {
    const PieceOffset o = pieceShape(piece).shadowOffset;
    return {o.x, o.y};
}
inline eng::Vec2 snapOffset(int piece) {
    const PieceOffset o = pieceShape(piece).snapOffset;
    return {o.x, o.y};
}

constexpr bool validPiece(int k) { return k >= 1 && k <= kPieceCount; }

}  // namespace trellimar::play
