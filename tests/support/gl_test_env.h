// The one headless GL context a test process draws with. Every GL test calls
// ensureHeadlessGL first; the context is made once and kept, its window
// framebuffer resized when a test asks for another size.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/math.h"
#include "engine/renderer.h"

namespace eng {
class GLContext;

// Readable colours in test failures.
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace eng

namespace eng::test {

// Makes (once) and makes current a headless ES 2.0 context whose window
// framebuffer has the given size in pixels; points the asset root at the
// staged assets and the Director's renderer at that framebuffer. Ends the
// process with a message when no context can be made (nothing could draw).
GLContext& ensureHeadlessGL(int width = 1024, int height = 768);

// A quad covering the pixel rectangle with the whole texture (v = 0 at the
// top) in one premultiplied colour.
Quad quadAt(const Rect& pixels, Color4B premultiplied);

// One pixel of RGBA8 rows bottom to top, as GL reads them back.
Color4B pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y);

}  // namespace eng::test
