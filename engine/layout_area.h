// Where a game's screens go inside a window of any shape. Screens are drawn
// for a range of aspects; a window outside it gets the largest area of the
// range's nearest aspect, centred, and the bands beside it show a backdrop.
// A scene built for one size and shown in an area of another (the window was
// resized under it) is scaled uniformly and centred, never stretched.
#pragma once

#include <limits>

#include "math.h"

namespace eng {

// Width over height; the default range takes any window whole.
struct AspectRange {
    float narrowest = 0;
    float widest = std::numeric_limits<float>::infinity();
};

// The layout area in window pixels (origin bottom-left): whole pixels, the
// whole window when its aspect is inside the range.
Rect layoutAreaFor(Size window, AspectRange range);

// The rectangle that content of the given size fills when scaled uniformly
// to fit inside area and centred; area itself when the sizes match.
Rect fitUniformly(Size content, const Rect& area);

}  // namespace eng
