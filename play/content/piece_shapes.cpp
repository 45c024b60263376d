// The piece table. Anchor, snap and shadow numbers belong to the fit rules;
// they are kept beside the shapes because the art is drawn to agree with them.
#include "play/content/piece_shapes.h"

#include <cstdlib>

namespace trellimar {
namespace {

// Offsets shared by several pieces, named after the pieces' bounding boxes.
constexpr PieceOffset kNone{0, 0};
constexpr PieceOffset kSnapEvenX{-86, 0};
constexpr PieceOffset kSnapEvenY{0, -86};
constexpr PieceOffset kSnapEvenXY{-86, -86};
constexpr PieceOffset kAnchorRight{50, 0};
constexpr PieceOffset kAnchorUpRight{60, 50};
constexpr PieceOffset kShadowUsual{0.85f, 0.8f};
constexpr PieceOffset kShadowTall{0.85f, 1.0f};

constexpr std::array<PieceShape, kPieceCount> kShapes{{
    //   n  w  h   rows                     anchor          snap         shadow scale   shadow offset
    {1, 1, 1, {"#"}, kNone, kNone, kShadowUsual, kNone},
    {2, 2, 3, {".#", "##", "##"}, {50, -50}, kSnapEvenX, kShadowUsual, kNone},
    {3, 3, 3, {"###", "#..", "#.."}, kNone, kNone, kShadowTall, kNone},
    {4, 2, 3, {"#.", "#.", "##"}, kAnchorRight, kSnapEvenX, {0.75f, 0.8f}, {-25, -25}},
    {5, 2, 3, {"##", "#.", "##"}, kAnchorRight, kSnapEvenX, kShadowTall, kNone},
    {6, 3, 3, {".#.", "###", ".#."}, kNone, kNone, kShadowUsual, kNone},
    {7, 2, 2, {"##", "##"}, kAnchorUpRight, kSnapEvenXY, kShadowUsual, kNone},
    {8, 2, 2, {".#", "#."}, kAnchorUpRight, kSnapEvenXY, kShadowUsual, kNone},
    {9, 3, 1, {"###"}, kAnchorRight, kNone, kShadowUsual, kNone},
    {10, 2, 1, {"##"}, kAnchorRight, kSnapEvenX, kShadowUsual, kNone},
    {11, 2, 2, {".#", "##"}, kAnchorUpRight, kSnapEvenXY, kShadowUsual, {10, -10}},
    {12, 2, 2, {"#.", "##"}, kAnchorUpRight, kSnapEvenXY, kShadowUsual, {-10, -10}},
    {13, 3, 2, {"###", "#.."}, kAnchorUpRight, kSnapEvenY, kShadowUsual, {-30, 15}},
    {14, 1, 2, {"#", "#"}, kAnchorUpRight, kSnapEvenY, kShadowUsual, kNone},
    {15, 2, 2, {"##", ".#"}, kAnchorUpRight, kSnapEvenXY, kShadowUsual, {10, 10}},
}};

}  // namespace

int PieceShape::cellCount() const {
    int count = 0;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) count += filled(r, c) ? 1 : 0;
    return count;
}

const PieceShape& pieceShape(int number) {
    if (number < 1 || number > kPieceCount) std::abort();  // piece numbers come from constant tables
    return kShapes[number - 1];
}

const std::array<PieceShape, kPieceCount>& allPieceShapes() { return kShapes; }

}  // namespace trellimar
