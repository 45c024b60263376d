// Layout area and uniform fitting.
#include "engine/layout_area.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Trims a window to the nearest allowed aspect by shortening one side, and fits content of another
// size into an area without distorting it.
Rect layoutAreaFor(Size window, AspectRange range) {
    const float w = window.width, h = window.height;
    if (w <= 0 || h <= 0) return Rect(0, 0, std::max(w, 0.0f), std::max(h, 0.0f));
    const float aspect = w / h;
    // At most one side shrinks: 1000 by 500 with widest 1.5 gives 750 by 500, starting at x 125.
    float areaW = w, areaH = h;
    if (aspect < range.narrowest)
        areaH = std::max(1.0f, std::round(w / range.narrowest));
    else if (aspect > range.widest)
        areaW = std::max(1.0f, std::round(h * range.widest));
    // Whole pixels on both sides, so that the area's pixels are the window's.
    return Rect(std::floor((w - areaW) / 2), std::floor((h - areaH) / 2), areaW, areaH);
}

Rect fitUniformly(Size content, const Rect& area) {
    if (content == area.size || content.width <= 0 || content.height <= 0) return area;
    // The smaller ratio makes both sides fit: 100 by 100 in 300 by 200 doubles, leaving 50 on
    // either side.
    const float scale = std::min(area.size.width / content.width, area.size.height / content.height);
    const float w = content.width * scale, h = content.height * scale;
    return Rect(area.origin.x + (area.size.width - w) / 2, area.origin.y + (area.size.height - h) / 2, w, h);
}

}  // namespace eng
