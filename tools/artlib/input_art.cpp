// Key caps and pad buttons; see input_art.h.
#include "tools/artlib/input_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/artlib/palette.h"
#include "tools/artlib/shapes_paint.h"
#include "tools/artlib/text_paint.h"

namespace art {
namespace {

// Draws key caps and gamepad buttons and sets them in centred rows together with words. All sizes
// derive from one height or size, so the artwork scales as a whole. The width functions serve both
// measuring and drawing: controlRowWidth() adds up the items to find the left edge, and
// drawControlRow() then steps through them with the same widths. A change to a drawn width
// therefore belongs in its width function, or rows drift off centre. Raised parts have a lip below
// the face, and marks and letters are centred on the face, not on the whole body.
constexpr double kPi = std::numbers::pi;

// The cap's parts as shares of its height.
constexpr double kLip = 0.12;        // the side seen below the face
constexpr double kRim = 0.06;        // the brown outline
constexpr double kWordSize = 0.44;   // a word on a cap
constexpr double kLetterSize = 0.5;  // a single character
constexpr double kPadding = 0.3;     // each side of a word

// A pad's own colours: its body in a warm grey-brown so the coloured face
// buttons stand out of it as they do on the real thing.
constexpr Rgba kPadBody = shade(palette::kBrown, 0.32);
// Also tints the inner shadow of the cap's face.
constexpr Rgba kCapSide = hex(0xD2A866);
constexpr Rgba kCapTop = hex(0xFFFDF6);
constexpr Rgba kCapBottom = hex(0xF6E2B8);

// Shared by keyCapWidth() and the drawing code, so the measured cap fits the mark it gets.
double shiftMarkWidth(double h) { return h * 0.34; }

// The outlined up-arrow that stands for Shift, its box centred on (cx, cy).
void shiftMark(cairo_t* cr, double cx, double cy, double h) {
    // `stem` is half the shaft's width. For h = 100 the head is 34 wide, the shaft about 17.7, and
    // the arrow runs from cy - 19 to cy + 17.
    const double w = shiftMarkWidth(h), top = cy - h * 0.19, bottom = cy + h * 0.17, stem = w * 0.26;
    cairo_move_to(cr, cx, top);
    cairo_line_to(cr, cx + w / 2, cy - h * 0.01);
    cairo_line_to(cr, cx + stem, cy - h * 0.01);
    cairo_line_to(cr, cx + stem, bottom);
    cairo_line_to(cr, cx - stem, bottom);
    cairo_line_to(cr, cx - stem, cy - h * 0.01);
    cairo_line_to(cr, cx - w / 2, cy - h * 0.01);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, h * 0.055);
    setSource(cr, palette::kBrown);
    // Only stroked, so the cap's face shows through the arrow.
    cairo_stroke(cr);
}

// A solid triangle pointing at `angle` (0 = right), centred on (cx, cy).
void triangle(cairo_t* cr, double cx, double cy, double size, double angle, Rgba colour) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // With y growing downwards, a positive angle turns clockwise: a quarter turn points the
    // triangle down.
    cairo_rotate(cr, angle);
    cairo_move_to(cr, size * 0.55, 0);
    cairo_line_to(cr, -size * 0.4, -size * 0.55);
    cairo_line_to(cr, -size * 0.4, size * 0.55);
    cairo_close_path(cr);
    setSource(cr, colour);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, size * 0.2);
    // The stroke in the same colour rounds the corners and adds 0.1 of the size all round; the
    // path is kept for the fill.
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

double arrowAngle(KeyMark mark) {
    switch (mark) {
        case KeyMark::Left:
            return kPi;
        case KeyMark::Up:
            return -kPi / 2;
        case KeyMark::Down:
            return kPi / 2;
        // The remaining marks point right. drawKeyCap() asks only for marks that are neither a
        // word nor Shift+Tab.
        default:
            return 0;
    }
}

// The letter of a face button or the word on a small pad button: white
// with a brown edge, as on the game's own buttons.
TextStyle padLetter(double size) { return {.size = size, .outlineWidth = size * 0.09}; }

void faceButton(cairo_t* cr, double cx, double cy, double size, Rgba colour, const char* letter) {
    // Face and lip together fill `size`, centred on cy: for 100 the lip is 7 and r is 46.5, so the
    // face runs from cy - 50 to cy + 43 and the lip ends at cy + 50.
    const double lip = size * 0.07, r = size / 2 - lip / 2, top = cy - lip / 2 - r;
    auto disc = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy - lip / 2, r, 0, 2 * kPi);
    };
    softShadow(cr, disc, 0, size * 0.08, size * 0.05, withAlpha(palette::kBrown, 0.4));
    glossyFace(cr, disc, colour, top, top + 2 * r, lip);
    drawCentredOnCaps(cr, letter, cx, cy - lip / 2, padLetter(size * 0.5));
}

// A small pill or tab on the pad's body with a word on it: Start, the
// shoulder buttons.
void padTab(cairo_t* cr, double cx, double cy, double w, double h, bool shoulder, const char* word) {
    // y works out as cy - h / 2, so the lip is part of h: for h = 100 the face takes 90 and the
    // lip the last 10.
    const double lip = h * 0.1, x = cx - w / 2, y = cy - (h - lip) / 2 - lip / 2, face = h - lip;
    auto path = [&](cairo_t* c) {
        if (!shoulder) {
            roundedRectPath(c, x, y, w, face, face / 2);
            return;
        }
        // Rounded on top, as a shoulder button curves over the pad's edge.
        const double r = face * 0.5, low = face * 0.2;
        cairo_new_sub_path(c);
        // Cairo joins each arc to the end of the one before with a straight line, so four corner
        // arcs make the whole outline. The upper corners take half the face's height as radius,
        // the lower ones a fifth.
        cairo_arc(c, x + r, y + r, r, kPi, 1.5 * kPi);
        cairo_arc(c, x + w - r, y + r, r, 1.5 * kPi, 2 * kPi);
        cairo_arc(c, x + w - low, y + face - low, low, 0, kPi / 2);
        cairo_arc(c, x + low, y + face - low, low, kPi / 2, kPi);
        cairo_close_path(c);
    };
    softShadow(cr, path, 0, h * 0.1, h * 0.06, withAlpha(palette::kBrown, 0.4));
    glossyFace(cr, path, kPadBody, y, y + face, lip);
    drawCentredOnCaps(cr, word, cx, y + face / 2, padLetter(face * 0.5));
}

void dpad(cairo_t* cr, double cx, double cy, double size) {
    // The plus itself is a full `size` across and the lip comes on top of that: for 100 the face
    // runs from cy - 53 to cy + 47 and the lip ends at cy + 53.
    const double arm = size * 0.36, half = size / 2, lip = size * 0.06, r = arm * 0.22;
    auto cross = [&](cairo_t* c) {
        // The plus shape, each arm's end rounded.
        const double a = arm / 2, top = cy - lip / 2;
        cairo_new_sub_path(c);
        // Runs clockwise from the inner corner left of the upper arm, through the right, lower and
        // left arms. The inner corners are plain points, and closing the path draws the last edge
        // back to the start.
        cairo_move_to(c, cx - a, top - a);
        cairo_arc(c, cx - a + r, top - half + r, r, kPi, 1.5 * kPi);
        cairo_arc(c, cx + a - r, top - half + r, r, 1.5 * kPi, 2 * kPi);
        cairo_line_to(c, cx + a, top - a);
        cairo_arc(c, cx + half - r, top - a + r, r, 1.5 * kPi, 2 * kPi);
        cairo_arc(c, cx + half - r, top + a - r, r, 0, 0.5 * kPi);
        cairo_line_to(c, cx + a, top + a);
        cairo_arc(c, cx + a - r, top + half - r, r, 0, 0.5 * kPi);
        cairo_arc(c, cx - a + r, top + half - r, r, 0.5 * kPi, kPi);
        cairo_line_to(c, cx - a, top + a);
        cairo_arc(c, cx - half + r, top + a - r, r, 0.5 * kPi, kPi);
        cairo_arc(c, cx - half + r, top - a + r, r, kPi, 1.5 * kPi);
        cairo_close_path(c);
    };
    softShadow(cr, cross, 0, size * 0.07, size * 0.05, withAlpha(palette::kBrown, 0.4));
    glossyFace(cr, cross, kPadBody, cy - lip / 2 - half, cy - lip / 2 + half, lip);
    // Puts each arrow half an arm's width from the arm's end: 50 - 18 = 32 from the centre for a
    // size of 100.
    const double reach = half - arm * 0.5;
    for (int i = 0; i < 4; ++i) {
        const double angle = i * kPi / 2;
        // One angle both places the arrow and turns it, so it points outwards along its arm.
        triangle(cr, cx + reach * std::cos(angle), cy - lip / 2 + reach * std::sin(angle), arm * 0.36, angle,
                 palette::kWhite);
    }
}

void stick(cairo_t* cr, double cx, double cy, double size) {
    // The well it moves in, then its cap, dished in the middle.
    auto well = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, size / 2, 0, 2 * kPi);
    };
    well(cr);
    setSource(cr, shade(kPadBody, -0.2));
    cairo_fill_preserve(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, size * 0.05);
    cairo_stroke(cr);
    // The cap is raised by a whole lip. For a size of 100 it runs from cy - 41 to cy + 27 with the
    // lip ending at cy + 34, well inside the well's radius of 50.
    const double r = size * 0.34, lip = size * 0.07;
    auto cap = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy - lip, r, 0, 2 * kPi);
    };
    softShadow(cr, cap, 0, size * 0.05, size * 0.04, withAlpha(hex(0x000000), 0.35));
    glossyFace(cr, cap, kPadBody, cy - lip - r, cy - lip + r, lip);
    auto dish = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy - lip, r * 0.58, 0, 2 * kPi);
    };
    innerShadow(cr, dish, 0, size * 0.03, size * 0.03, withAlpha(shade(kPadBody, -0.5), 0.7));
    // Four marks around the cap: it moves every way.
    for (int i = 0; i < 4; ++i) {
        // The extra eighth of a turn sets the marks on the diagonals, on the edge of the dish.
        const double angle = i * kPi / 2 + kPi / 4;
        // Starts each dot as its own shape; otherwise lines would join the dots and the single
        // fill below would paint the area between them.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + r * 0.58 * std::cos(angle), cy - lip + r * 0.58 * std::sin(angle), size * 0.035, 0, 2 * kPi);
    }
    setSource(cr, withAlpha(palette::kWhite, 0.8));
    cairo_fill(cr);
}

}  // namespace

double keyCapWidth(cairo_t* cr, const KeyCap& cap, double height) {
    switch (cap.mark) {
        case KeyMark::Word:
            // A single character gets a square cap. The size counts bytes, so a character that
            // takes several bytes in UTF-8 is measured as a word.
            if (cap.word.size() == 1) return height;
            // Never narrower than a square: at height 100 a word 30 wide gives 90 and is raised to
            // 100, while one 80 wide gives 140.
            return std::max(height, textWidth(cr, cap.word, height * kWordSize) + 2 * kPadding * height);
        case KeyMark::ShiftTab:
            // Mark, gap and word, with the padding at both ends. The gap of 0.12 has to match the
            // one in drawKeyCap().
            return shiftMarkWidth(height) + height * 0.12 + textWidth(cr, "Tab", height * kWordSize) +
                   2 * kPadding * height;
        default:
            return height;
    }
}

void drawKeyCap(cairo_t* cr, const KeyCap& cap, double x, double y, double height) {
    // `height` covers the face only; the body is taller by the lip, so a cap of height 100 reaches
    // down to y + 112.
    const double w = keyCapWidth(cr, cap, height), lip = height * kLip, r = height * 0.2;
    auto body = [&](cairo_t* c) { roundedRectPath(c, x, y, w, height + lip, r); };
    softShadow(cr, body, 0, height * 0.1, height * 0.06, withAlpha(palette::kBrown, 0.35));
    body(cr);
    setSource(cr, kCapSide);
    cairo_fill(cr);
    // The face, a little inside the body, lit from above.
    const double inset = height * 0.07;
    auto face = [&](cairo_t* c) {
        // For a height of 100 the face starts 4.2 below the body's top and ends at y + 97.2,
        // leaving the side colour visible beneath it.
        roundedRectPath(c, x + inset, y + inset * 0.6, w - 2 * inset, height - inset, r * 0.8);
    };
    face(cr);
    fillVerticalGradient(cr, y, kCapTop, y + height, kCapBottom);
    innerShadow(cr, face, 0, -height * 0.04, height * 0.04, withAlpha(kCapSide, 0.6));
    // The path is laid down again because the earlier fill cleared it. The rim comes last so that
    // it lies over the edges of the face and its shadow.
    body(cr);
    setSource(cr, palette::kBrown);
    cairo_set_line_width(cr, height * kRim);
    cairo_stroke(cr);

    // The middle of the face, not of the body: y + 50.7 for a height of 100.
    const double cx = x + w / 2, cy = y + inset * 0.6 + (height - inset) / 2;
    const TextStyle word{.size = height * kWordSize, .fill = palette::kBrown};
    switch (cap.mark) {
        case KeyMark::Word:
            drawCentredOnCaps(
                cr, cap.word, cx, cy,
                cap.word.size() == 1 ? TextStyle{.size = height * kLetterSize, .fill = palette::kBrown} : word);
            break;
        case KeyMark::ShiftTab: {
            const double mark = shiftMarkWidth(height), gap = height * 0.12;
            // Centres mark, gap and word as one group, using the widths that keyCapWidth() added
            // up, so the padding is equal on both sides.
            const double text = textWidth(cr, "Tab", word.size), left = cx - (mark + gap + text) / 2;
            shiftMark(cr, left + mark / 2, cy, height);
            drawCentredOnCaps(cr, "Tab", left + mark + gap + text / 2, cy, word);
            break;
        }
        default:
            triangle(cr, cx, cy, height * 0.3, arrowAngle(cap.mark), palette::kBrown);
            break;
    }
}

// Read by drawPadButton() for the drawn width and by itemWidth() for the space in a row, which
// keeps the two equal.
double padButtonWidth(PadButton button, double size) {
    switch (button) {
        case PadButton::Start:
            return size * 2.0;
        case PadButton::LeftShoulder:
        case PadButton::RightShoulder:
            return size * 1.5;
        case PadButton::DPad:
        case PadButton::Stick:
            return size * 1.1;
        default:
            return size;
    }
}

void drawPadButton(cairo_t* cr, PadButton button, double cx, double cy, double size) {
    switch (button) {
        case PadButton::A:
            faceButton(cr, cx, cy, size, palette::kGreen, "A");
            break;
        case PadButton::B:
            faceButton(cr, cx, cy, size, hex(0xE84A5F), "B");
            break;
        case PadButton::X:
            faceButton(cr, cx, cy, size, palette::kBlue, "X");
            break;
        case PadButton::Y:
            faceButton(cr, cx, cy, size, hex(0xF2B705), "Y");
            break;
        case PadButton::Start:
            padTab(cr, cx, cy, padButtonWidth(button, size), size * 0.95, false, "Start");
            break;
        case PadButton::LeftShoulder:
            padTab(cr, cx, cy, padButtonWidth(button, size), size * 0.92, true, "LB");
            break;
        case PadButton::RightShoulder:
            padTab(cr, cx, cy, padButtonWidth(button, size), size * 0.92, true, "RB");
            break;
        case PadButton::DPad:
            // The cross and the stick take this width as their whole size, so they stand a tenth
            // taller than `size` too, before the cross's lip.
            dpad(cr, cx, cy, padButtonWidth(button, size));
            break;
        case PadButton::Stick:
            stick(cr, cx, cy, padButtonWidth(button, size));
            break;
    }
}

namespace {

// A pad button is sized to stand as tall as the caps beside it.
double padSizeIn(const ControlRowStyle& style) { return style.height * 0.95; }

double itemWidth(cairo_t* cr, const ControlItem& item, const ControlRowStyle& style) {
    switch (item.kind) {
        case ControlItem::Key:
            return keyCapWidth(cr, item.cap, style.height);
        // Has to use the same pad size as drawControlRow(), or the buttons would not fill the
        // space reserved for them.
        case ControlItem::Pad:
            return padButtonWidth(item.pad, padSizeIn(style));
        case ControlItem::Word:
            return textWidth(cr, item.word, style.wordSize);
    }
    return 0;
}

}  // namespace

double controlRowWidth(cairo_t* cr, const std::vector<ControlItem>& items, const ControlRowStyle& style) {
    double w = 0;
    for (const ControlItem& item : items) w += itemWidth(cr, item, style);
    // Gaps lie only between items: three items of 50 with a gap of 10 make 170. An empty list is
    // handled apart because its unsigned size minus one would wrap to a huge number.
    return w + style.gap * (items.empty() ? 0 : static_cast<double>(items.size() - 1));
}

void drawControlRow(cairo_t* cr, const std::vector<ControlItem>& items, double cx, double cy,
                    const ControlRowStyle& style) {
    double x = cx - controlRowWidth(cr, items, style) / 2;
    for (const ControlItem& item : items) {
        const double w = itemWidth(cr, item, style);
        switch (item.kind) {
            case ControlItem::Key:
                // The face's middle on the row's middle; the lip hangs below.
                drawKeyCap(cr, item.cap, x, cy - style.height / 2, style.height);
                break;
            case ControlItem::Pad:
                // Lowered by half a cap's lip to line up with the whole key cap: at height 100 a
                // cap spans cy - 50 to cy + 62, whose middle is cy + 6.
                drawPadButton(cr, item.pad, x + w / 2, cy + style.height * kLip / 2, padSizeIn(style));
                break;
            case ControlItem::Word:
                drawCentredOnCaps(cr, item.word, x + w / 2, cy,
                                  {.size = style.wordSize, .fill = shade(palette::kBrown, 0.3)});
                break;
        }
        // The gap added after the last item has no effect, in line with the width measured above.
        x += w + style.gap;
    }
}

}  // namespace art
