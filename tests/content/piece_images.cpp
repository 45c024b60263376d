// Decoding of the committed piece atlas and cell images for the content tests.
#include "tests/content/piece_images.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <memory>
#include <pugixml.hpp>

namespace trellimar::testing {
namespace {

// Reads text such as "{{2,4},{100,80}}" into x 2, y 4, width 100, height 80. Success means all
// four numbers converted; empty text from an absent node converts none and fails.
bool parseFrameRect(const std::string& text, FrameRect* rect) {
    return std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &rect->x, &rect->y, &rect->width, &rect->height) == 4;
}

// Does no bounds checking of its own: load() tests the rectangle against the atlas first. Rows are
// packed without padding, so each one starts width * 4 bytes after the last.
Image crop(const Image& source, const FrameRect& r) {
    Image out{r.width, r.height, std::vector<std::uint8_t>(static_cast<size_t>(r.width) * r.height * 4)};
    for (int y = 0; y < r.height; ++y)
        std::copy_n(source.pixel(r.x, r.y + y), r.width * 4, &out.rgba[static_cast<size_t>(y) * r.width * 4]);
    return out;
}

std::unique_ptr<PieceImages> load(const std::string& dir) {
    auto images = std::make_unique<PieceImages>();
    images->atlas = decodePng(dir + "/AllShapes.png");
    if (images->atlas.width == 0) return nullptr;
    pugi::xml_document doc;
    if (!doc.load_file((dir + "/AllShapes.plist").c_str())) return nullptr;
    pugi::xml_node frames;
    // A plist dict lists each key followed by its value as siblings, hence the next_sibling()
    // lookups. Without a "frames" key the node stays null, the loop below runs zero times and the
    // completeness check fails the load.
    for (pugi::xml_node key : doc.child("plist").child("dict").children("key"))
        if (std::string(key.text().get()) == "frames") frames = key.next_sibling("dict");
    for (pugi::xml_node key : frames.children("key")) {
        int piece = 0;
        // The range test must precede any use of piece as an index into the 16-slot arrays.
        if (std::sscanf(key.text().get(), "shape_%d.png", &piece) != 1 || piece < 1 || piece > 15) return nullptr;
        pugi::xml_node entry = key.next_sibling("dict");
        for (pugi::xml_node field : entry.children("key"))
            if (std::string(field.text().get()) == "frame" &&
                !parseFrameRect(field.next_sibling("string").text().get(), &images->frameRects[piece]))
                return nullptr;
        const FrameRect& r = images->frameRects[piece];
        // An entry without a "frame" field still has its zeroed rectangle and fails the width
        // test.
        if (r.width <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > images->atlas.width ||
            r.y + r.height > images->atlas.height)
            return nullptr;
        images->frames[piece] = crop(images->atlas, r);
    }
    for (int piece = 1; piece <= 15; ++piece)
        if (images->frames[piece].width == 0) return nullptr;
    for (int value = 0; value < 3; ++value) {
        images->cells[value] = decodePng(dir + "/shape_bg" + std::to_string(value) + ".png");
        if (images->cells[value].width == 0) return nullptr;
    }
    return images;
}

}  // namespace

Image decodePng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image return RGBA whatever the file holds, which the w * h * 4 copy
    // relies on; channels receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return {};
    Image image{w, h, std::vector<std::uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
    stbi_image_free(data);
    return image;
}

const PieceImages* committedPieceImages() {
    static const std::string dir = std::string(TRELLIMAR_SOURCE_DIR) + "/assets";
    // A failed load is kept as null too, so it is not retried, and the check below fails in every
    // test that calls this.
    static const std::unique_ptr<PieceImages> images = load(dir);
    EXPECT_TRUE(images) << "cannot read the piece atlas or the cell images in " << dir;
    return images.get();
}

}  // namespace trellimar::testing
