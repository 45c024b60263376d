// A rectangle of whole window pixels, as the window's damage is told in.
#pragma once

namespace eng {

// x0 and y0 included, x1 and y1 not; origin bottom-left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace eng
