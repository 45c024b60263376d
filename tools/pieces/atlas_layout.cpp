// Shelf packing of the 15 piece images, tallest first.
#include "tools/pieces/atlas_layout.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "play/content/piece_shapes.h"

namespace pieces {

// Fills shelves from left to right and opens a new one below when a piece no longer fits. Because
// pieces come tallest first, the first piece on a shelf sets its height. The stable sort keeps
// equal heights in piece number order, so the layout is repeatable.
AtlasLayout layOutAtlas() {
    constexpr int kSheetWidth = 1700;  // the narrowest shelf width that keeps the sheet smallest
    std::vector<int> order(trellimar::kPieceCount);
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return trellimar::pieceShape(a).imageHeight() > trellimar::pieceShape(b).imageHeight();
    });
    AtlasLayout layout;
    int x = kAtlasGap, y = kAtlasGap, shelfHeight = 0;
    for (int piece : order) {
        const auto& shape = trellimar::pieceShape(piece);
        const int w = shape.imageWidth(), h = shape.imageHeight();
        // The trailing gap counts towards the width. From x = 4, a 1692 wide piece ends exactly at
        // 1700 and stays, so no piece may be wider than that.
        if (x + w + kAtlasGap > kSheetWidth) {
            x = kAtlasGap;
            y += shelfHeight + kAtlasGap;
            shelfHeight = 0;
        }
        layout.frames.push_back({piece, x, y, w, h});
        x += w + kAtlasGap;
        shelfHeight = std::max(shelfHeight, h);
    }
    // Packing left the frames in height order; the header promises piece order.
    std::sort(layout.frames.begin(), layout.frames.end(),
              [](const AtlasFrame& a, const AtlasFrame& b) { return a.piece < b.piece; });
    layout.width = kSheetWidth;
    // The wrap step adds a shelf's height only when the next shelf opens, so the last one is added
    // here.
    layout.height = y + shelfHeight + kAtlasGap;
    return layout;
}

std::string atlasPropertyList(const AtlasLayout& layout, const std::string& textureFileName) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const AtlasFrame& f : layout.frames) {
        // Images are packed untrimmed and upright, hence the zero offset and a source size equal
        // to the frame size.
        out << "    <key>shape_" << f.piece << ".png</key>\n    <dict>\n"
            << "      <key>frame</key><string>{{" << f.x << ',' << f.y << "},{" << f.width << ',' << f.height
            << "}}</string>\n"
            << "      <key>offset</key><string>{0,0}</string>\n"
            << "      <key>rotated</key><false/>\n"
            << "      <key>sourceSize</key><string>{" << f.width << ',' << f.height << "}</string>\n"
            << "    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key><integer>2</integer>\n"
        << "    <key>textureFileName</key><string>" << textureFileName << "</string>\n"
        << "    <key>size</key><string>{" << layout.width << ',' << layout.height << "}</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace pieces
