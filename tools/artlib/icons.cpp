// Icon shapes, drawn in a unit box (-0.5..0.5) and outlined; see icons.h.
#include "tools/artlib/icons.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "tools/artlib/shapes_paint.h"

namespace art {
namespace {

// Builds each icon as a list of parts and paints the list in passes. partsOf() returns the parts,
// whose callbacks only lay down a path; drawIcon() scales the unit box to the wanted size and runs
// those callbacks, choosing the colours and line widths itself. Main parts are painted twice,
// first wide in the outline colour and then narrower in the fill colour, so touching parts share
// one outline. Detail parts come last. In the box y grows downwards, so negative y is the upper
// half.
constexpr double kPi = std::numbers::pi;

// One part of an icon: a filled shape (stroke == 0) or a stroked line of the
// given width; `detail` parts are drawn in the outline colour over the fill.
struct Part {
    // Must only add to the path and leave painting to drawIcon(), which calls it again for the
    // second pass because stroking clears the path.
    std::function<void(cairo_t*)> path;
    // Measured in units of the icon box; drawIcon() fills detail parts and ignores this value for
    // them.
    double stroke = 0;
    bool detail = false;
};

// Leaves the line open, so a shape meant to be filled closes the path itself.
void polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (auto [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
}

// The speaker of the sound icons: a box and its cone, opening to the right.
std::vector<Part> speaker() {
    // The box ends at x = -0.25 and the cone starts at -0.28 with the same height of 0.3, so the
    // two overlap and join without a seam.
    return {{[](cairo_t* c) { roundedRectPath(c, -0.47, -0.15, 0.22, 0.3, 0.04); }}, {[](cairo_t* c) {
                polyline(c, {{-0.28, -0.15}, {-0.06, -0.37}, {-0.06, 0.37}, {-0.28, 0.15}});
                cairo_close_path(c);
            }}};
}

std::vector<Part> partsOf(Icon icon) {
    switch (icon) {
        case Icon::Play:
            return {{[](cairo_t* c) {
                // Reaches further right than left, which puts the triangle's centre of mass at x =
                // -0.04, close to the middle of the box.
                polyline(c, {{-0.26, -0.36}, {0.4, 0.0}, {-0.26, 0.36}});
                cairo_close_path(c);
            }}};
        case Icon::Star:
            return {{[](cairo_t* c) { starPath(c, 0, 0.03, 0.5, 0.22, 5, 0.35); }}};
        case Icon::Plus:
            return {{[](cairo_t* c) {
                         polyline(c, {{0, -0.34}, {0, 0.34}});
                     },
                     0.24},
                    {[](cairo_t* c) {
                         polyline(c, {{-0.34, 0}, {0.34, 0}});
                     },
                     0.24}};
        case Icon::Info:
            return {{[](cairo_t* c) { cairo_arc(c, 0, -0.3, 0.12, 0, 2 * kPi); }},
                    {[](cairo_t* c) {
                         polyline(c, {{0, -0.06}, {0, 0.36}});
                     },
                     0.2}};
        case Icon::House:
            return {{[](cairo_t* c) { roundedRectPath(c, -0.3, -0.08, 0.6, 0.5, 0.06); }},
                    {[](cairo_t* c) {
                         polyline(c, {{-0.42, -0.02}, {0, -0.4}, {0.42, -0.02}});
                     },
                     0.15},
                    {[](cairo_t* c) { roundedRectPath(c, -0.08, 0.14, 0.16, 0.28, 0.05); }, 0, true}};
        case Icon::Pause:
            return {{[](cairo_t* c) { roundedRectPath(c, -0.3, -0.36, 0.2, 0.72, 0.06); }},
                    {[](cairo_t* c) { roundedRectPath(c, 0.1, -0.36, 0.2, 0.72, 0.06); }}};
        case Icon::Retry:
            // A clockwise arc with a gap at the top; the head at its end points on
            // into the gap.
            return {{[](cairo_t* c) { cairo_arc(c, 0, 0.02, 0.3, -kPi * 0.3, kPi * 1.08); }, 0.13}, {[](cairo_t* c) {
                        // The arc ends at about 194 degrees, near (-0.29, -0.05) on the left side,
                        // where a clockwise line is heading almost straight up.
                        const double a = kPi * 1.08, r = 0.3;
                        const double ex = r * std::cos(a), ey = 0.02 + r * std::sin(a);
                        const double tx = -std::sin(a), ty = std::cos(a);  // direction of travel
                        const double nx = std::cos(a), ny = std::sin(a);   // outwards
                        // The head's base is 0.32 wide, laid across the line's end, and its tip
                        // lies 0.2 ahead along the tangent.
                        polyline(c, {{ex + nx * 0.16, ey + ny * 0.16},
                                     {ex + tx * 0.2, ey + ty * 0.2},
                                     {ex - nx * 0.16, ey - ny * 0.16}});
                        cairo_close_path(c);
                    }}};
        case Icon::ChevronUp:
            return {{[](cairo_t* c) { polyline(c, {{-0.32, 0.16}, {0, -0.16}, {0.32, 0.16}}); }, 0.2}};
        case Icon::ChevronDown:
            return {{[](cairo_t* c) { polyline(c, {{-0.32, -0.16}, {0, 0.16}, {0.32, -0.16}}); }, 0.2}};
        case Icon::ArrowRight:
            return {{[](cairo_t* c) {
                         // The shaft stops at 0.28, short of the head's tip at 0.32, so its round
                         // end stays under the head.
                         polyline(c, {{-0.34, 0}, {0.28, 0}});
                     },
                     0.18},
                    {[](cairo_t* c) {
                         polyline(c, {{0.04, -0.28}, {0.32, 0}, {0.04, 0.28}});
                     },
                     0.18}};
        case Icon::ArrowLeft:
            return {{[](cairo_t* c) {
                         polyline(c, {{0.34, 0}, {-0.28, 0}});
                     },
                     0.18},
                    {[](cairo_t* c) {
                         polyline(c, {{-0.04, -0.28}, {-0.32, 0}, {-0.04, 0.28}});
                     },
                     0.18}};
        case Icon::Grid: {
            std::vector<Part> parts;
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    parts.push_back({[row, col](cairo_t* c) {
                        // A pitch of 0.28 with squares of 0.18 leaves gaps of 0.1, and the grid
                        // spans -0.37 to 0.37, centred in the box.
                        roundedRectPath(c, -0.37 + col * 0.28, -0.37 + row * 0.28, 0.18, 0.18, 0.04);
                    }});
            return parts;
        }
        case Icon::Cross:
            return {{[](cairo_t* c) {
                         polyline(c, {{-0.3, -0.3}, {0.3, 0.3}});
                     },
                     0.2},
                    {[](cairo_t* c) {
                         polyline(c, {{0.3, -0.3}, {-0.3, 0.3}});
                     },
                     0.2}};
        case Icon::Check:
            return {{[](cairo_t* c) { polyline(c, {{-0.3, 0.02}, {-0.08, 0.24}, {0.32, -0.22}}); }, 0.2}};
        case Icon::Padlock:
            return {{[](cairo_t* c) {
                         // One path makes the shackle: up the left leg, over the top in a half
                         // circle, down the right leg. The legs end at y = 0, below the body's top
                         // edge at -0.04, so the body painted after them hides their ends.
                         cairo_move_to(c, -0.2, 0.0);
                         cairo_line_to(c, -0.2, -0.16);
                         cairo_arc(c, 0, -0.16, 0.2, kPi, 2 * kPi);
                         cairo_line_to(c, 0.2, 0.0);
                     },
                     0.12},
                    {[](cairo_t* c) { roundedRectPath(c, -0.34, -0.04, 0.68, 0.48, 0.08); }},
                    {[](cairo_t* c) {
                         cairo_arc(c, 0, 0.15, 0.07, 0, 2 * kPi);
                         roundedRectPath(c, -0.03, 0.16, 0.06, 0.16, 0.02);
                     },
                     0, true}};
        case Icon::SoundOn: {
            std::vector<Part> parts = speaker();
            for (double r : {0.24, 0.42}) {
                // The waves are quarter circles about x = -0.08, reaching x = 0.16 and 0.34; the
                // radius is captured by value as the callback outlives the loop.
                parts.push_back({[r](cairo_t* c) {
                                     cairo_new_sub_path(c);
                                     cairo_arc(c, -0.08, 0, r, -kPi / 4, kPi / 4);
                                 },
                                 0.11});
            }
            return parts;
        }
        case Icon::SoundOff: {
            std::vector<Part> parts = speaker();
            parts.push_back({[](cairo_t* c) { polyline(c, {{0.2, -0.11}, {0.42, 0.11}}); }, 0.12});
            parts.push_back({[](cairo_t* c) { polyline(c, {{0.42, -0.11}, {0.2, 0.11}}); }, 0.12});
            return parts;
        }
    }
    // Reached only by a value outside the cases above; drawIcon() then paints nothing.
    return {};
}

void applyStroke(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

}  // namespace

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgba fill, Rgba outline) {
    const std::vector<Part> parts = partsOf(icon);
    const double outlineWidth = 0.07;  // of the icon box
    const double cornerRound = 0.06;   // softens the corners of filled shapes
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    // Outline pass for every part, then the fill pass, so parts merge cleanly.
    setSource(cr, outline);
    for (const Part& part : parts) {
        if (part.detail) continue;
        part.path(cr);
        // The line is centred on the edge, so half its width shows outside. For a filled shape
        // that is 0.1, of which the fill pass covers 0.03, leaving an outline of 0.07. A stroke of
        // 0.2 becomes 0.34 and leaves the same 0.07 on either side.
        applyStroke(cr, (part.stroke > 0 ? part.stroke : cornerRound) + 2 * outlineWidth);
        cairo_stroke(cr);
    }
    setSource(cr, fill);
    for (const Part& part : parts) {
        if (part.detail) continue;
        part.path(cr);
        if (part.stroke > 0) {
            applyStroke(cr, part.stroke);
            cairo_stroke(cr);
        } else {
            // Keeps the path for the stroke that follows, which rounds the corners and grows the
            // shape by 0.03.
            cairo_fill_preserve(cr);
            applyStroke(cr, cornerRound);
            cairo_stroke(cr);
        }
    }
    setSource(cr, outline);
    // Details have to wait until the fills are done, or the part beneath, such as the house wall
    // under its door, would cover them.
    for (const Part& part : parts) {
        if (!part.detail) continue;
        part.path(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace art
