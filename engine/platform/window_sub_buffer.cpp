// GLX is reached through SDL's loader alone, the X types as the C ABI sees
// them (a Display is a pointer, a drawable and a context ids or pointers),
// so the game links no X or GLX library of its own.
#include "engine/platform/window_sub_buffer.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace eng {

namespace {

constexpr int kGlxScreen = 0x800C;  // GLX_SCREEN, for glXQueryContext

// Whether the space-separated list holds this name whole.
bool listed(const char* list, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

template <typename F>
F glx(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

}  // namespace

std::unique_ptr<WindowSubBuffer> WindowSubBuffer::forCurrentContext() {
    // SDL's X11 windows may also run on EGL, where none of this applies.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
    const auto currentDisplay = glx<void* (*)()>("glXGetCurrentDisplay");
    const auto currentDrawable = glx<unsigned long (*)()>("glXGetCurrentDrawable");
    const auto currentContext = glx<void* (*)()>("glXGetCurrentContext");
    const auto queryContext = glx<int (*)(void*, void*, int, int*)>("glXQueryContext");
    const auto extensions = glx<const char* (*)(void*, int)>("glXQueryExtensionsString");
    const auto copy = glx<Copy>("glXCopySubBufferMESA");
    if (!currentDisplay || !currentDrawable || !currentContext || !queryContext || !extensions || !copy) return nullptr;
    void* display = currentDisplay();
    void* context = currentContext();
    const unsigned long drawable = currentDrawable();
    if (!display || !context || !drawable) return nullptr;
    // A GLX loader hands out an entry for any name: the screen's list says
    // whether the driver behind it copies.
    int screen = 0;
    if (queryContext(display, context, kGlxScreen, &screen) != 0) return nullptr;
    const char* list = extensions(display, screen);
    if (!list || !listed(list, "GLX_MESA_copy_sub_buffer")) return nullptr;
    return std::unique_ptr<WindowSubBuffer>(new WindowSubBuffer(copy, display, drawable));
}

void WindowSubBuffer::show(const std::vector<PixelRect>& rects) const {
    // One copy of the box around them all: each copy waits on the X server
    // (Xvfb took 0.16 ms a copy, and a burst of confetti changes a hundred
    // rectangles), while its pixels cost little (0.8 ms a million). The back
    // buffer holds every pixel of the frame, so those between are shown as
    // they already are.
    PixelRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const PixelRect& r : rects)
        if (!r.empty())
            box = PixelRect{std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1),
                            std::max(box.y1, r.y1)};
    if (!box.empty()) copy_(display_, drawable_, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

}  // namespace eng
