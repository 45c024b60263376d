// The rendering surface and its OpenGL ES 2.0 context (each one made counts
// as a new context for the engine's GL objects). Two back ends share
// this interface and one GL function set (GLESv2, linked directly):
// - headless: EGL surfaceless on Mesa, drawing into a window-sized
//   framebuffer object that stands in for the window (no display needed);
// - window: an SDL2 window with an ES 2.0 context; it also turns SDL events
//   into the few window events the frame loop needs (the mouse is the finger;
//   keys and the wheel as they are).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/keyboard.h"
#include "engine/pixel_rect.h"
#include "engine/platform/run_options.h"  // WindowGeometry, WindowPosition
#include "engine/render_view.h"           // SurfaceAttributes

namespace eng {

struct WindowSettings {
    std::string title = "Trellimar";
    int width = 0;  // window points; 0 = defaultWindowSize() of the display
    int height = 0;
    // The top-left corner of the window's area in screen coordinates; unset:
    // centred in the usable area with its decorations.
    std::optional<WindowPosition> position;
    bool fullscreen = false;
    // Called once SDL's video is up, before the window and the GL driver
    // load: work started here overlaps them.
    std::function<void()> videoStarted;
};

// What the window back end reports from one pump of SDL events.
struct WindowEvent {
    enum class Kind {
        TouchDown,   // left button pressed
        TouchMove,   // mouse moved while the left button is held
        TouchUp,     // left button released (also outside the window)
        KeyDown,     // a key pressed (not its auto-repeats)
        KeyUp,       // a key released
        Wheel,       // the mouse wheel turned, at the mouse
        Quit,        // the window was closed
        Background,  // the app goes to the background (or the window is minimised)
        Foreground,  // the app is back (or the window is restored)
        Resized,     // the drawable has a new size: width() and height() hold it
        Placed,      // moved, resized, or in or out of fullscreen: see geometry()
    };
    Kind kind;
    float x = 0;  // window pixels, origin bottom-left; touch kinds and the wheel
    float y = 0;
    KeyEvent key{};  // the key kinds
    float dy = 0;    // the wheel: positive away from the player
};

// A display's usable area in screen coordinates, used to place the window.
struct DisplayBounds {
    int x = 0;
    int y = 0;
    int width = 0;  // 0 when unknown
    int height = 0;
};

class GLContext {
public:
    // Null when no context can be made (the reason is logged).
    // The headless window is RGBA8 colour only, whatever surface a game asks for.
    static std::unique_ptr<GLContext> createHeadless(int width, int height);
    static std::unique_ptr<GLContext> createWindow(const WindowSettings& settings, const SurfaceAttributes& attributes);

    // The usable area of the primary display (without panels); zero size
    // when SDL cannot tell.
    static DisplayBounds displayBounds();
    // The largest 4:3 size within nine tenths of the display's usable area
    // (the rest leaves room for decorations), 1024 x 768 when it is unknown.
    static DisplayBounds defaultWindowSize(DisplayBounds display);

    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;
    virtual ~GLContext();

    virtual void makeCurrent() = 0;
    // Shows the frame (no-op headless). Only the changed pixels differ from
    // the frame shown before; a back end that can show a part of its buffer
    // shows those alone.
    virtual void swap(const std::vector<PixelRect>& changed) = 0;
    // Whether swap() was asked to wait for the display's refresh (vsync).
    virtual bool swapWaitsForDisplay() const { return false; }
    // The framebuffer that stands for the window (0 for a real window).
    virtual unsigned windowFramebuffer() const = 0;
    // Whether that framebuffer still holds the frame last drawn into it, so
    // that the next frame need only draw what changed.
    virtual bool holdsLastFrame() { return false; }
    // Headless only: gives the window framebuffer a new size; false when the
    // back end cannot resize.
    virtual bool resizeWindow(int width, int height) { return false; }

    int width() const { return width_; }
    int height() const { return height_; }

    // The window's pixels as RGBA8, rows bottom to top.
    std::vector<uint8_t> readWindowPixels();

    // Window back end: drains SDL's queue (none headless).
    virtual std::vector<WindowEvent> pollEvents() { return {}; }
    // Window back end: the window icon from straight RGBA8, rows top to bottom.
    virtual void setIcon(const uint8_t* rgba, int width, int height) {}
    // Window back end: where the window is, to reopen it there.
    virtual WindowGeometry geometry() const { return {}; }

protected:
    GLContext(int width, int height);
    int width_;
    int height_;
};

}  // namespace eng
