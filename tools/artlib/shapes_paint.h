// Shared painting primitives: paths (rounded rectangles, stars), gradient
// fills, blurred soft shadows, glossy bevels, bokeh light circles and a
// vignette. All sizes are in the caller's user units (pixels unless scaled).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

#include "tools/artlib/palette.h"

namespace art {

// Builds a path on the context; painting functions call it as often as needed.
using PathFn = std::function<void(cairo_t*)>;

void setSource(cairo_t* cr, Rgba colour);

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
// A five-pointed (or n-pointed) star, first point straight up; rounded by `round` (0..1).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5, double round = 0.0);

// Fills the current path (and clears it) with a vertical gradient from y0 to y1.
void fillVerticalGradient(cairo_t* cr, double y0, Rgba top, double y1, Rgba bottom);

// A Gaussian-looking shadow of the path, offset by (dx, dy) and blurred by `blur`
// (on a vector surface, faint grown copies of the path instead of a bitmap).
void softShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Rgba colour);

// A shadow cast inside the path by its own edge, offset by (dx, dy): with a
// dark colour it hollows the shape, with white it lights the edge.
void innerShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, Rgba colour);

// The glossy bevelled face of a button or tile: a darker lip below, a
// gradient face, a gloss band on its upper half and a light inner rim.
// y0..y1 is the face's vertical extent; `lip` the depth of the edge below.
void glossyFace(cairo_t* cr, const PathFn& path, Rgba base, double y0, double y1, double lip);

// A cream panel: shadow, rim in dark brown, inner highlight.
void creamPanel(cairo_t* cr, double x, double y, double w, double h, double radius);

// Large very soft light circles scattered over w x h, fixed by `seed`.
void bokehCircles(cairo_t* cr, double w, double h, int count, std::uint32_t seed, double minRadius, double maxRadius,
                  double alpha);

// Darkens the edges of a w x h rectangle by `strength` (0..1).
void vignette(cairo_t* cr, double w, double h, double strength);

// The sky backdrop shared by the screens: gradient, bokeh and vignette.
void skyBackdrop(cairo_t* cr, double w, double h, std::uint32_t seed);

// Small fixed-seed random numbers: the same sequence on every machine.
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    std::uint32_t next();
    double uniform(double lo, double hi);  // in [lo, hi)

private:
    std::uint32_t state_;
};

}  // namespace art
