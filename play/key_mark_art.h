// The look of what marks the keys' place: the focus ring round a button and
// the board's cursor and landing mark round cells. Drawn here, pixel by
// pixel, rather than loaded: the marks fit buttons of every size and pieces
// of every shape, and one image stretched to each would thicken on the
// large ones and thin on the small.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace trellimar {

// In the marked image's own pixels, which every screen draws at about half
// size on a 1024 × 768 window: a clear gap round the shape, a cream band in
// a thin brown edge, and a glow fading out beyond it.
inline constexpr float kMarkGap = 5;
inline constexpr float kMarkBand = 10;
inline constexpr float kMarkEdge = 4;
inline constexpr float kMarkGlow = 18;
// How far the mark's texture reaches beyond the marked shape's box.
inline constexpr int kMarkMargin = 56;

// Distance from the point (pixel centres, origin at the box's centre, y up)
// to the band's middle line: negative inside it.
using MarkDistance = std::function<float(float x, float y)>;

// Straight RGBA of width × height pixels, rows from the top: the band
// where the distance is near zero, its edge on both sides, the glow outside.
std::vector<uint8_t> drawKeyMark(int width, int height, const MarkDistance& distance);

// Distance from p to a rounded box centred on the origin: negative inside.
float roundedBoxDistance(float px, float py, float halfWidth, float halfHeight, float radius);

// How far the band's middle lies outside the marked shape.
inline constexpr float kMarkBandOffset = kMarkGap + kMarkEdge + kMarkBand / 2;

}  // namespace trellimar
