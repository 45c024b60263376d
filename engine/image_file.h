// Image files: PNG and JPEG decoded from memory to RGBA8, and PNG written
// from RGBA8 (screenshots, test fixtures). Decoding reports what went wrong
// instead of stopping; the caller decides whether that is fatal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;  // pixels
    int height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) RGBA8, rows top to bottom
};

struct DecodedImage {
    Image image;
    std::string error;  // empty when the bytes held an image
};

DecodedImage decodeImage(const std::string& bytes);

// Writes straight RGBA8 rows, top to bottom; false when the file cannot be written.
bool writePng(const std::string& path, const uint8_t* rgba, int width, int height);
// The same for rows bottom to top, as GL reads them back.
bool writePngBottomUp(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace eng
