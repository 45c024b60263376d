// Glossy bevelled buttons: round ones and pills, each with its icon.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/artlib/canvas.h"
#include "tools/artlib/icons.h"

namespace art {

// A round button of `radius` centred on (cx, cy), shadow included.
void drawRoundButton(cairo_t* cr, double cx, double cy, double radius, Rgba base, Icon icon);

// A pill (fully rounded ends) with its top-left at (x, y); with a label the
// icon moves left and the word follows it.
void drawPillButton(cairo_t* cr, double x, double y, double w, double h, Rgba base, Icon icon,
                    const std::string& label = {});

// The button filling a whole canvas, leaving a margin for its shadow.
void roundButtonImage(Canvas& canvas, Rgba base, Icon icon);
void pillButtonImage(Canvas& canvas, Rgba base, Icon icon, const std::string& label = {});

}  // namespace art
