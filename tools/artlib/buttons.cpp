// Button painting; see buttons.h.
#include "tools/artlib/buttons.h"

#include <algorithm>
#include <numbers>

#include "tools/artlib/shapes_paint.h"
#include "tools/artlib/text_paint.h"

namespace art {
namespace {

// Shares of the button's height given to its lip and shadow.
constexpr double kLip = 0.06;
constexpr double kShadowDrop = 0.07;
constexpr double kShadowBlur = 0.05;

// Paints shadow and face; returns the vertical centre of the face.
double drawButtonBody(cairo_t* cr, const PathFn& path, double top, double bottom, Rgba base) {
    const double h = bottom - top;
    const double lip = h * kLip;
    softShadow(cr, path, 0, h * kShadowDrop, h * kShadowBlur, withAlpha(palette::kBrown, 0.45));
    glossyFace(cr, path, base, top, bottom - lip, lip);
    // The lip is left out, so icons and words sit in the middle of the face: from 0 to 100 the lip
    // takes 6 and the result is 47.
    return (top + bottom - lip) / 2;
}

}  // namespace

void drawRoundButton(cairo_t* cr, double cx, double cy, double radius, Rgba base, Icon icon) {
    const double lip = 2 * radius * kLip;
    // Face and lip together stay 2 * radius tall: for radius 50 the lip is 6 and r is 47, and the
    // body spans cy - 50 to cy + 50.
    const double r = radius - lip / 2;
    auto path = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy - lip / 2, r, 0, 2 * std::numbers::pi);
    };
    const double faceY = drawButtonBody(cr, path, cy - lip / 2 - r, cy - lip / 2 + r + lip, base);
    drawIcon(cr, icon, cx, faceY, r * 1.22);
}

void drawPillButton(cairo_t* cr, double x, double y, double w, double h, Rgba base, Icon icon,
                    const std::string& label) {
    const double lip = h * kLip;
    const double face = h - lip;
    auto path = [&](cairo_t* c) { roundedRectPath(c, x, y, w, face, face / 2); };
    const double faceY = drawButtonBody(cr, path, y, y + h, base);
    if (label.empty()) {
        drawIcon(cr, icon, x + w / 2, faceY, face * 0.85);
        return;
    }
    const double iconSize = face * 0.62;
    // The icon and gap take about 0.7 of the face height, so a label at its full allowance still
    // leaves some 0.45 of it free at each end.
    const double textSize = fitTextSize(cr, label, face * 0.5, w - face * 1.6);
    const double gap = face * 0.2;
    // The icon counts as 0.8 of its box, and its centre below therefore lies 0.4 of the box from
    // the left edge.
    const double total = iconSize * 0.8 + gap + textWidth(cr, label, textSize);
    const double left = x + (w - total) / 2;
    drawIcon(cr, icon, left + iconSize * 0.4, faceY, iconSize);
    drawCentredText(cr, label, left + iconSize * 0.8 + gap + (total - iconSize * 0.8 - gap) / 2, faceY,
                    {.size = textSize, .outlineWidth = textSize * 0.07});
}

void roundButtonImage(Canvas& canvas, Rgba base, Icon icon) {
    const double edge = std::min(canvas.width(), canvas.height());
    // Leaves room for the shadow's drop and blur: the divisor is 1.195, so an edge of 100 gives a
    // radius of about 41.8.
    const double radius = edge * 0.5 / (1 + kShadowDrop + 2.5 * kShadowBlur);
    drawRoundButton(canvas.cr(), canvas.width() / 2.0, canvas.height() / 2.0 - edge * 0.03, radius, base, icon);
}

void pillButtonImage(Canvas& canvas, Rgba base, Icon icon, const std::string& label) {
    const double w = canvas.width(), h = canvas.height();
    // A canvas 119.5 high gives a body of 100 and a margin of 9.75; only half of that goes above,
    // since the shadow falls below.
    const double bodyH = h / (1 + kShadowDrop + 2.5 * kShadowBlur);
    const double margin = (h - bodyH) / 2;
    drawPillButton(canvas.cr(), margin, margin * 0.5, w - 2 * margin, bodyH, base, icon, label);
}

}  // namespace art
