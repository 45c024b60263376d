// Text in the game font (Comfortaa Bold, from TRELLIMAR_FONT_SOURCE) for
// anything written into an image: titles, captions, level numbers.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/artlib/palette.h"

namespace art {

struct TextStyle {
    double size = 48;  // font size in user units
    Rgba fill = palette::kWhite;
    Rgba outline = palette::kBrown;
    double outlineWidth = 0;     // drawn outside the glyphs; 0 for none
    Rgba shadow = {0, 0, 0, 0};  // a soft drop shadow when its alpha > 0
    double shadowOffset = 0;     // downward, in user units
};

// The game font as a cairo face; loaded once and kept for the program's life.
cairo_font_face_t* gameFontFace();

// Draws `text` with its ink box centred on (cx, cy).
void drawCentredText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);

// Draws `text` with its ink centred on cx and its capital height centred on
// cy, so words with and without descenders sit on one line.
void drawCentredOnCaps(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);

// Draws `text` starting at pen position x on the baseline y.
void drawTextAt(cairo_t* cr, const std::string& text, double x, double baseline, const TextStyle& style);

// The text's extents at `size` (ink box relative to the pen, and advance).
cairo_text_extents_t textExtents(cairo_t* cr, const std::string& text, double size);

// Width of the inked text at `size`, in user units.
double textWidth(cairo_t* cr, const std::string& text, double size);

// The largest size no greater than `size` at which `text` fits `maxWidth`.
double fitTextSize(cairo_t* cr, const std::string& text, double size, double maxWidth);

}  // namespace art
