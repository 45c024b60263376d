// GLX is reached through SDL's loader alone, the X types as the C ABI sees
// them (a Display is a pointer, a drawable and a context ids or pointers),
// so the game links no X or GLX library of its own.
#include "engine/platform/window_sub_buffer.h"

#include <SDL.h>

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
    for (const PixelRect& r : rects)
        if (!r.empty()) copy_(display_, drawable_, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

}  // namespace eng
