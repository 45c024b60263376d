// Showing a part of the window's back buffer without a swap, through
// GLX_MESA_copy_sub_buffer, where the window's context is GLX's and the
// extension is there (Mesa's software GLX offers it). A window shown this
// way is never swapped, so its back buffer keeps every pixel drawn into it
// and the next frame draws only what changed.
#pragma once

#include <memory>
#include <vector>

#include "engine/pixel_rect.h"

namespace eng {

class WindowSubBuffer {
public:
    // For the context current now; null when it cannot show a part.
    static std::unique_ptr<WindowSubBuffer> forCurrentContext();

    // Shows these rectangles of the back buffer (pixels, origin
    // bottom-left) in the window, and perhaps pixels around them.
    void show(const std::vector<PixelRect>& rects) const;

private:
    using Copy = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    WindowSubBuffer(Copy copy, void* display, unsigned long drawable)
        : copy_(copy), display_(display), drawable_(drawable) {}

    Copy copy_;
    void* display_;
    unsigned long drawable_;
};

}  // namespace eng
