// Game-font text through FreeType and cairo-ft; see text_paint.h.
#include "tools/artlib/text_paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>

#include "tools/artlib/shapes_paint.h"

namespace art {
namespace {

// Turns strings into glyph outlines in one shared font and paints them with cairo. The font is
// loaded on the first request and held here until the program exits. Measuring and drawing select
// it through the same helper, so the extents used to place a string match the outlines later
// drawn. The centring functions only work out a pen position from those extents, then hand over to
// the routine that paints shadow, outline and fill.
struct LoadedFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;

    LoadedFont() {
        // The face is opened only if the library started. Either failure ends the program, so
        // callers get no null face to handle.
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, TRELLIMAR_FONT_SOURCE, 0, &face) != 0) {
            std::fprintf(stderr, "cannot load the game font %s\n", TRELLIMAR_FONT_SOURCE);
            std::exit(1);
        }
        cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    ~LoadedFont() {
        // Released from user to owner: cairo's face draws from the FreeType face, which belongs to
        // the library.
        cairo_font_face_destroy(cairoFace);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

// Changes the context's font state, so callers wrap it in cairo_save and cairo_restore.
void selectFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, gameFontFace());
    cairo_set_font_size(cr, size);
    // Unhinted outlines: the same shapes at every scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace

cairo_font_face_t* gameFontFace() {
    // Built once, on the first call. The returned face stays owned here, so callers must not
    // destroy it.
    static LoadedFont font;
    return font.cairoFace;
}

cairo_text_extents_t textExtents(cairo_t* cr, const std::string& text, double size) {
    cairo_save(cr);
    selectFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_restore(cr);
    return e;
}

double textWidth(cairo_t* cr, const std::string& text, double size) { return textExtents(cr, text, size).width; }

// With hinting off, width grows in proportion to size, so one division is enough: 600 wide at size
// 48 with a limit of 400 gives 32. Empty text has no width and keeps its size.
double fitTextSize(cairo_t* cr, const std::string& text, double size, double maxWidth) {
    const double w = textWidth(cr, text, size);
    return w > maxWidth ? size * maxWidth / w : size;
}

void drawCentredText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) {
    const cairo_text_extents_t e = textExtents(cr, text, style.size);
    // Bearings run from the pen to the ink's top-left corner, and y_bearing is negative for ink
    // above the baseline. With cy 100, height 40 and y_bearing -30 the baseline is 110, and the
    // ink spans 80 to 120.
    drawTextAt(cr, text, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing, style);
}

void drawCentredOnCaps(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) {
    const cairo_text_extents_t ink = textExtents(cr, text, style.size);
    // Measuring a fixed capital makes the baseline depend on size and cy alone, not on the letters
    // in the text.
    const cairo_text_extents_t caps = textExtents(cr, "H", style.size);
    drawTextAt(cr, text, cx - ink.width / 2 - ink.x_bearing, cy - caps.height / 2 - caps.y_bearing, style);
}

void drawTextAt(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style) {
    cairo_save(cr);
    // Sets the font on whichever context it is given, since the font belongs to the context.
    auto glyphs = [&](cairo_t* c) {
        selectFont(c, style.size);
        cairo_move_to(c, x, y);
        cairo_text_path(c, text.c_str());
    };
    if (style.shadow.a > 0) {
        // Blurred wide enough to cover the outline too.
        softShadow(cr, glyphs, 0, style.shadowOffset, style.size * 0.06 + style.outlineWidth, style.shadow);
    }
    if (style.outlineWidth > 0) {
        // The stroke's outer half widens the ink; the fill covers the inner half.
        glyphs(cr);
        setSource(cr, style.outline);
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // The stroke consumed the path, so it is built again for the fill, which must come last to
    // cover the stroke's inner half.
    glyphs(cr);
    setSource(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
