// FreeType text rasterizing: faces cached per font file, one line of glyphs
// composed into a white, coverage-alpha bitmap.
#include "engine/font_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/file_utils.h"

namespace eng {

// Turns a line of UTF-8 text into an RGBA bitmap whose alpha is the glyph coverage. rasterize gets
// a cached face, decodes the text and makes two passes: the first renders and places the glyphs
// while measuring the ink, the second blends them into a bitmap sized from those measurements.
// Each cached Face owns the font bytes as well as the FreeType handle, and the handle is closed
// before the bytes go. The pixel size is set on the shared face, so each rasterize call sets it
// anew.
struct FontRasterizer::Face {
    std::string data;  // FreeType reads the face from this memory for its whole life
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Decodes strictly and puts U+FFFD in place of malformed input. E2 82 AC gives 2, then 0x82, then
// 0x20AC; a text cut off after E2 82 gives two replacements, one for each byte.
std::u32string decodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int taken = 0;
        while (taken < extra && i + 1 + taken < text.size() &&
               (static_cast<unsigned char>(text[i + 1 + taken]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + 1 + taken]) & 0x3F);
            ++taken;
        }
        // The minimum rejects overlong forms, such as C0 80 for 0; surrogates and values above
        // 0x10FFFF are refused as well.
        const bool valid = taken == extra && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (valid) {
            out.push_back(cp);
            i += 1 + extra;
        } else {
            // Only the lead byte is consumed; the continuation bytes after it
            // are each replaced in turn, so no valid character is swallowed.
            out.push_back(kReplacement);
            ++i;
        }
    }
    return out;
}

FontRasterizer& FontRasterizer::getInstance() {
    static FontRasterizer instance;
    return instance;
}

FontRasterizer::FontRasterizer() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) fatalAssetError("FreeType", "the font library could not start");
    library_ = lib;
}

FontRasterizer::~FontRasterizer() {
    // Faces must be closed while the library still exists; FT_Done_FreeType would destroy them
    // itself and leave the cached handles dangling.
    faces_.clear();
    FT_Done_FreeType(static_cast<FT_Library>(library_));
}

FontRasterizer::Face& FontRasterizer::face(const std::string& fontFile) {
    auto it = faces_.find(fontFile);
    if (it != faces_.end()) return *it->second;
    // The Face lives on the heap, so the bytes FreeType points into stay put when ownership moves
    // into the cache.
    auto f = std::make_unique<Face>();
    f->data = FileUtils::readAsset(fontFile);
    const FT_Error err =
        FT_New_Memory_Face(static_cast<FT_Library>(library_), reinterpret_cast<const FT_Byte*>(f->data.data()),
                           static_cast<FT_Long>(f->data.size()), 0, &f->face);
    if (err != 0) fatalAssetError(fontFile, "not a font FreeType can read (error " + std::to_string(err) + ")");
    if (!FT_IS_SCALABLE(f->face)) fatalAssetError(fontFile, "not a scalable (outline) font");
    return *faces_.emplace(fontFile, std::move(f)).first->second;
}

namespace {

struct PlacedGlyph {
    int left = 0;  // pixels from the pen origin of the line, x to the right
    int top = 0;   // pixels above the baseline of the bitmap's top row
    int width = 0, rows = 0, pitch = 0;
    std::vector<uint8_t> coverage;
};

}  // namespace

TextBitmap FontRasterizer::rasterize(const std::string& fontFile, int pixelSize, const std::string& utf8Text) {
    FT_Face ft = face(fontFile).face;
    // Sizes below 1 are raised to 1.
    pixelSize = std::max(pixelSize, 1);
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        fatalAssetError(fontFile, "cannot be sized to " + std::to_string(pixelSize) + " pixels");

    // Metrics are 26.6 fixed point.
    const int ascender = static_cast<int>(std::ceil(ft->size->metrics.ascender / 64.0));
    // The descender is normally negative, so floor rounds away from the baseline as ceil does for
    // the ascender: -272 is -4.25 pixels and becomes -5.
    const int descender = static_cast<int>(std::floor(ft->size->metrics.descender / 64.0));

    std::vector<PlacedGlyph> glyphs;
    long pen = 0;  // 26.6
    // Starting at 0 keeps the pen origin inside the measured range, so inkMin changes only when
    // ink reaches left of it.
    long inkMin = 0, inkMax = 0;
    FT_UInt previous = 0;
    for (char32_t cp : decodeUtf8(utf8Text)) {
        const FT_UInt index = FT_Get_Char_Index(ft, cp);
        // Index 0 means the font has no glyph for the character, so no kerning is applied next to
        // one.
        if (previous && index && FT_HAS_KERNING(ft)) {
            FT_Vector kern;
            if (FT_Get_Kerning(ft, previous, index, FT_KERNING_DEFAULT, &kern) == 0) pen += kern.x;
        }
        previous = index;
        if (FT_Load_Glyph(ft, index, FT_LOAD_RENDER) != 0) continue;  // a glyph the face cannot draw is left out
        const FT_GlyphSlot slot = ft->glyph;
        PlacedGlyph g;
        // Only the placement is rounded; the pen keeps its fraction so that errors do not add up.
        // A pen of 672 (10.5 pixels) is placed at 11, and one of 1344 at 21.
        g.left = static_cast<int>(std::lround(pen / 64.0)) + slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.pitch = slot->bitmap.pitch;
        if (g.width > 0 && g.rows > 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const int absPitch = std::abs(g.pitch);
            // The slot's buffer is reused by the next FT_Load_Glyph, so the coverage has to be
            // copied.
            g.coverage.assign(slot->bitmap.buffer, slot->bitmap.buffer + size_t(absPitch) * g.rows);
            inkMin = std::min<long>(inkMin, g.left);
            inkMax = std::max<long>(inkMax, g.left + g.width);
            glyphs.push_back(std::move(g));
        }
        // Reached for glyphs without ink too, which is how a space takes up room.
        pen += slot->advance.x;
    }

    TextBitmap out;
    out.height = ascender - descender;
    out.baseline = ascender;
    // Empty text keeps the line height and baseline but has zero width and no pixels.
    if (utf8Text.empty()) return out;
    const long advance = static_cast<long>(std::ceil(pen / 64.0));
    // Covers both the advance and any ink outside it: an advance of 20 with ink from -1 to 22
    // gives a width of 23.
    out.width = static_cast<int>(std::max(advance, inkMax) - inkMin);
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    for (size_t p = 0; p < out.rgba.size(); p += 4) out.rgba[p] = out.rgba[p + 1] = out.rgba[p + 2] = 255;

    for (const PlacedGlyph& g : glyphs) {
        const int absPitch = std::abs(g.pitch);
        for (int row = 0; row < g.rows; ++row) {
            // Row 0 is the top of the line box: with an ascender of 12, a glyph whose top is 9
            // starts at row 3.
            const int y = ascender - g.top + row;
            if (y < 0 || y >= out.height) continue;  // ink beyond the line box (rare accents) is clipped
            // A negative pitch means FreeType stored the rows bottom-up.
            const uint8_t* src = g.coverage.data() + size_t(g.pitch >= 0 ? row : g.rows - 1 - row) * absPitch;
            for (int col = 0; col < g.width; ++col) {
                // Subtracting inkMin moves the leftmost ink to column 0 or later, and the width
                // reaches inkMax, so x needs no range check.
                const int x = g.left - static_cast<int>(inkMin) + col;
                uint8_t& alpha = out.rgba[(size_t(y) * out.width + x) * 4 + 3];
                alpha = std::max(alpha, src[col]);  // overlapping glyphs keep the stronger coverage
            }
        }
    }
    return out;
}

}  // namespace eng
