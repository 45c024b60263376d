// A copy of the window kept between frames: an RGBA8 texture of the
// window's size in a framebuffer of its own, which the window's frame draws
// into and then shows whole (or, for the kept lower layers, parts of the
// frame are drawn into and put back from). Unlike the window's own buffer,
// whose contents a swap or a pixel test's scratch work leaves undefined, it
// still holds what was drawn into it when the next frame starts.
#pragma once

namespace eng {

class WindowCopy {
public:
    WindowCopy() = default;
    WindowCopy(const WindowCopy&) = delete;
    WindowCopy& operator=(const WindowCopy&) = delete;
    ~WindowCopy();

    // Makes the copy at this size in the current GL context, unless it is
    // there already. True when it was: it still holds the last frame.
    bool keep(int width, int height);
    // Whether it is there at this size in the current GL context.
    bool holds(int width, int height) const;
    void release();

    unsigned framebuffer() const { return fbo_; }
    unsigned texture() const { return texture_; }

private:
    unsigned fbo_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0;
    unsigned contextSerial_ = 0;
};

}  // namespace eng
