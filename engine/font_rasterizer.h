// Turns one line of UTF-8 text into an RGBA bitmap with a TrueType font,
// through FreeType. Faces are loaded once per font file and kept for the
// life of the process.
//
// Layout: glyphs are placed along one baseline with their advances and the
// font's kerning. The bitmap is exactly as wide as the ink and advances need
// (pixels); its height is the face's line height at the pixel size
// (ascender - descender), with the baseline always at the ascender below
// the top, so texts of one font and size line up whatever their letters.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct TextBitmap {
    int width = 0;     // pixels; 0 for an empty text
    int height = 0;    // pixels: the line height
    int baseline = 0;  // pixels from the top row down to the baseline
    // width * height * 4 bytes, rows top to bottom, straight alpha: white
    // glyphs whose alpha is the coverage.
    std::vector<uint8_t> rgba;
};

// Decodes UTF-8 to code points. Each byte that cannot start or continue a
// valid sequence (stray continuation bytes, overlong forms, surrogates,
// values above U+10FFFF, truncated sequences) becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

class FontRasterizer {
public:
    static FontRasterizer& getInstance();
    ~FontRasterizer();

    // fontFile is an asset name; pixelSize is the em size in pixels (>= 1).
    // A missing or unreadable font stops the program (fatalAssetError).
    TextBitmap rasterize(const std::string& fontFile, int pixelSize, const std::string& utf8Text);

    struct Face;

private:
    FontRasterizer();
    Face& face(const std::string& fontFile);

    void* library_ = nullptr;  // FT_Library, kept opaque to spare includers FreeType's headers
    std::map<std::string, std::unique_ptr<Face>> faces_;
};

}  // namespace eng
