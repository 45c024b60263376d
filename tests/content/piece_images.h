// The committed piece and cell images, decoded for the content tests: the 15
// frames cut out of "AllShapes.png" where "AllShapes.plist" says they are, and
// the three "shape_bg<value>.png" cell images.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trellimar::testing {

// Straight-alpha RGBA pixels, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct PieceImages {
    Image atlas;
    std::array<FrameRect, 16> frameRects{};  // [piece], 1..15
    std::array<Image, 16> frames{};          // [piece], 1..15
    std::array<Image, 3> cells{};            // [cell value]
};

// The images in the committed assets/ folder, decoded once per run; adds a
// failure to the calling test (and returns null) when a file is missing or
// malformed.
const PieceImages* committedPieceImages();

Image decodePng(const std::string& path);  // width 0 when the file cannot be read

}  // namespace trellimar::testing
