// Where each piece image sits in the atlas "AllShapes.png", and the frame
// list that names them. Frames are packed in shelves with transparent gaps so
// that linear filtering never reads a neighbouring frame.
#pragma once

#include <string>
#include <vector>

namespace pieces {

inline constexpr int kAtlasGap = 4;  // transparent pixels around and between frames

struct AtlasFrame {
    int piece = 0;                            // frame "shape_<piece>.png"
    int x = 0, y = 0, width = 0, height = 0;  // pixels, origin top-left
};

struct AtlasLayout {
    int width = 0, height = 0;
    std::vector<AtlasFrame> frames;  // in piece order
};

AtlasLayout layOutAtlas();
// The atlas as an XML property list, frames in piece order.
std::string atlasPropertyList(const AtlasLayout& layout, const std::string& textureFileName);

}  // namespace pieces
