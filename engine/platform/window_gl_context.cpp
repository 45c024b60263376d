// Desktop back end: an SDL2 window with an OpenGL ES 2.0 context. Supports:
// a resizable window that opens where it is told (or centred in the usable
// area), desktop fullscreen at start and on request, vsync when the driver
// allows it, a window icon, and the events the frame loop needs - the left
// mouse button as the finger (captured while held, so a release outside the
// window still arrives), the keys the engine knows (presses without their
// auto-repeats, and releases) with alt, shift and ctrl, the vertical wheel at
// the mouse, window close, a new drawable size, a new place, and background
// / foreground from the app life events and from minimising / restoring the
// window. Where swaps cannot wait for the display (a virtual or software
// display) and the GLX driver can show a part of the back buffer, the
// window is never swapped: each frame draws into the back buffer what
// changed and shows only that, and a window exposed, resized or put in or
// out of fullscreen is shown whole. Does not support: several touches, text
// input, the horizontal wheel.
#include <SDL.h>

#include <algorithm>

#include "engine/log.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/surface_size.h"
#include "engine/platform/window_keys.h"
#include "engine/platform/window_pads.h"
#include "engine/platform/window_sub_buffer.h"
#include "engine/render_view.h"

namespace eng {

namespace {

// How long a window must go without being shown, resized or put in or out
// of fullscreen before its frames show only their changed parts.
constexpr Uint64 kSettleMs = 500;

// A window placed where no display is any more (one was unplugged since)
// would open out of reach: it must show a good part of itself somewhere.
bool onSomeDisplay(WindowPosition at, DisplayBounds size) {
    constexpr int kEnough = 100;  // pixels of the window in view, each way
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        const int w = std::min(at.x + size.width, r.x + r.w) - std::max(at.x, r.x);
        const int h = std::min(at.y + size.height, r.y + r.h) - std::max(at.y, r.y);
        if (w >= std::min(kEnough, size.width) && h >= std::min(kEnough, size.height)) return true;
    }
    return false;
}

void logNoDisplay(const char* why) {
    logError(std::string("no display to open the window on: ") + why + " (--headless runs without one)");
}

bool hasValue(const char* s) { return s && *s; }

class WindowGLContext final : public GLContext {
public:
    WindowGLContext() : GLContext(0, 0) {}

    ~WindowGLContext() override {
        RenderView::setFullscreenHandler(nullptr);
        pads_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const WindowSettings& settings, const SurfaceAttributes& a) {
        // Without a display SDL settles on a driver that draws nowhere, and
        // the game would run unseen until killed. This is said before SDL
        // starts, as its Wayland probe writes lines of its own when there is
        // nothing to reach. A driver asked for by name (SDL_VIDEODRIVER: the
        // tests' offscreen one, kmsdrm on a console) is the caller's choice.
        const bool driverChosen = hasValue(SDL_GetHint(SDL_HINT_VIDEODRIVER));
        if (!driverChosen && !hasValue(SDL_getenv("DISPLAY")) && !hasValue(SDL_getenv("WAYLAND_DISPLAY"))) {
            logNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            logError(std::string("cannot start SDL video: ") + SDL_GetError());
            return false;
        }
        videoStarted_ = true;
        pads_ = std::make_unique<WindowPads>();
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driverChosen && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
            logNoDisplay("the display that DISPLAY or WAYLAND_DISPLAY names cannot be reached");
            return false;
        }
        if (settings.videoStarted) settings.videoStarted();
        // SDL drops a press it handles within 10 ms of the window gaining
        // focus. Events wait in the queue while a frame is busy, so the press
        // that focused the window would be lost whenever the game was slow to
        // look: on a touch screen the first tap counts, and so does it here.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
        // The renderer draws in 2D with neither depth nor stencil tests: the
        // bits a game asks for would buy a buffer cleared once and never read
        // (4 bytes a pixel, 12 MB at 2048 x 1536).
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

        const DisplayBounds usable = displayBounds();
        DisplayBounds size{0, 0, settings.width, settings.height};
        if (size.width <= 0 || size.height <= 0) size = defaultWindowSize(usable);
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        if (settings.position && onSomeDisplay(*settings.position, size)) {
            x = settings.position->x;
            y = settings.position->y;
        } else if (usable.width > 0 && usable.height > 0) {
            x = usable.x + (usable.width - size.width) / 2;
            y = usable.y + (usable.height - size.height) / 2;
        }
        // Fullscreen on the desktop's own mode: the size given is the one the
        // window returns to when it leaves fullscreen.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
        if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(settings.title.c_str(), x, y, size.width, size.height, flags);
        if (!window_) {
            logError(std::string("cannot open a window: ") + SDL_GetError());
            return false;
        }
        // Shown only once it is set up: on X11 setting the minimum size also
        // puts the window back to the size and place SDL last heard of, so
        // a resize the player made as the window appeared would be undone.
        SDL_SetWindowMinimumSize(window_, kMinWindowSide, kMinWindowSide);
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            logError(std::string("cannot create an OpenGL ES 2.0 context: ") + SDL_GetError());
            return false;
        }
        makeCurrent();
        swapWaits_ = SDL_GL_SetSwapInterval(1) == 0;
        // A swap that waits for the display shows whole frames without
        // tearing; where none waits, showing the changed part alone costs
        // the same tearing and spares the copy of the rest.
        if (!swapWaits_) {
            subBuffer_ = WindowSubBuffer::forCurrentContext();
            logDebug(subBuffer_ ? "no vsync for this window; it shows the parts that change"
                                : "no vsync for this window");
        }
        SDL_ShowWindow(window_);
        swapAWhile();
        if (!settings.fullscreen) {
            if (x == SDL_WINDOWPOS_CENTERED) {
                centreWithDecorations(usable);
            } else {
                // The window manager put the frame where the window was
                // asked to be, and the window itself below its title bar:
                // now that the decorations are known, SDL places the window
                // itself, so that it reopens exactly where it was left. SDL
                // must first hear where the window went, or it takes the
                // place asked for as the place it is at and does nothing.
                SDL_PumpEvents();
                SDL_SetWindowPosition(window_, x, y);
            }
        }
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
        windowed_ = {{x, y}, size.width, size.height, false};
        noteFullscreen();
        RenderView::setFullscreenHandler([this](bool on) {
            if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
                logWarning(std::string("cannot change fullscreen: ") + SDL_GetError());
            swapAWhile();
            noteFullscreen();
        });
        return true;
    }

    // Mesa's software GLX learns the window's size only at a swap, and a
    // part copied from its back buffer beyond the size it last learnt is an
    // X error that ends the program. The size SDL reports can run ahead of
    // it (fullscreen at start is asked of the window manager, and a window
    // dragged smaller shrinks again between two frames), so after the window
    // is shown, exposed, resized or put in or out of fullscreen, frames are
    // swapped whole until no such event has come for a while: by then the
    // last swap has taught Mesa the size SDL reports.
    void swapAWhile() { swapUntil_ = SDL_GetTicks64() + kSettleMs; }

    void makeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
    void swap(const std::vector<PixelRect>& changed) override {
        if (!subBuffer_ || SDL_GetTicks64() < swapUntil_) {
            SDL_GL_SwapWindow(window_);
        } else {
            subBuffer_->show(changed);
        }
    }
    bool swapWaitsForDisplay() const override { return swapWaits_; }
    unsigned windowFramebuffer() const override { return 0; }
    bool holdsLastFrame() override { return subBuffer_ != nullptr; }

    std::vector<WindowEvent> pollEvents() override {
        std::vector<WindowEvent> events;
        SDL_Event e;
        while (SDL_PollEvent(&e)) translate(e, events);
        return events;
    }

    WindowGeometry geometry() const override {
        WindowGeometry g = windowed_;
        g.fullscreen = fullscreen_;
        return g;
    }

    void setIcon(const uint8_t* rgba, int width, int height) override {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                               SDL_PIXELFORMAT_RGBA32);
        if (!icon) return;
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }

private:
    // The window manager tells the decorations' sizes once the window is
    // mapped; the window then moves so that it and they sit centred in the
    // usable area.
    void centreWithDecorations(const DisplayBounds& usable) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (usable.width <= 0 || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const int x = usable.x + (usable.width - (w + left + right)) / 2 + left;
        const int y = usable.y + (usable.height - (h + top + bottom)) / 2 + top;
        SDL_SetWindowPosition(window_, std::max(x, usable.x + left), std::max(y, usable.y + top));
    }

    // Whether the window is fullscreen now, whoever asked for it; true when
    // that changed.
    bool noteFullscreen() {
        const bool on = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        if (on == fullscreen_ && fullscreenKnown_) return false;
        if (fullscreenKnown_) logDebug(on ? "fullscreen on" : "fullscreen off");
        fullscreen_ = on;
        fullscreenKnown_ = true;
        RenderView::fullscreenChanged(on);
        return true;
    }

    // A window event that may have moved, resized or (un)fullscreened it.
    void placed(std::vector<WindowEvent>& out) {
        const WindowGeometry before = geometry();
        noteFullscreen();
        const Uint32 flags = SDL_GetWindowFlags(window_);
        if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) {
            SDL_GetWindowPosition(window_, &windowed_.position.x, &windowed_.position.y);
            SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
        }
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w > 0 && h > 0 && (w != width_ || h != height_)) {
            width_ = w;
            height_ = h;
            out.push_back({WindowEvent::Kind::Resized});
        }
        if (geometry() != before) out.push_back({WindowEvent::Kind::Placed});
    }

    // Mouse coordinates are window points from the top-left corner; the game
    // wants drawable pixels from the bottom-left.
    WindowEvent touch(WindowEvent::Kind kind, int x, int y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const float sx = w > 0 ? float(width_) / float(w) : 1.0f;
        const float sy = h > 0 ? float(height_) / float(h) : 1.0f;
        return {kind, float(x) * sx, float(height_) - float(y) * sy};
    }

    static void key(WindowEvent::Kind kind, const SDL_KeyboardEvent& e, std::vector<WindowEvent>& out) {
        const std::optional<KeyCode> code = keyCodeFromSdl(e.keysym.sym);
        if (!code) return;
        const Uint16 mod = e.keysym.mod;
        WindowEvent event{kind};
        event.key = {*code, (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0};
        out.push_back(event);
    }

    void wheel(const SDL_MouseWheelEvent& e, std::vector<WindowEvent>& out) const {
        // A touchpad turns in fractions of a notch; a plain wheel in whole ones.
        float dy = e.preciseY;
        // A system set to "natural" scrolling hands the turn over reversed;
        // the game wants it as the wheel went.
        if (e.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
        if (dy == 0) return;  // only sideways
        WindowEvent event = touch(WindowEvent::Kind::Wheel, e.mouseX, e.mouseY);
        event.dy = dy;
        out.push_back(event);
    }

    void lifeEvent(bool background, std::vector<WindowEvent>& out) {
        // Minimising on a phone-like desktop sends both the window event and
        // the app event; the game must hear each change once.
        if (background == background_) return;
        background_ = background;
        out.push_back({background ? WindowEvent::Kind::Background : WindowEvent::Kind::Foreground});
    }

    void translate(const SDL_Event& e, std::vector<WindowEvent>& out) {
        using K = WindowEvent::Kind;
        switch (e.type) {
            case SDL_QUIT:
                out.push_back({K::Quit});
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
                fingerDown_ = true;
                SDL_CaptureMouse(SDL_TRUE);
                out.push_back(touch(K::TouchDown, e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || !fingerDown_) break;
                fingerDown_ = false;
                SDL_CaptureMouse(SDL_FALSE);
                out.push_back(touch(K::TouchUp, e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (fingerDown_) out.push_back(touch(K::TouchMove, e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                wheel(e.wheel, out);
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat) key(K::KeyDown, e.key, out);
                break;
            case SDL_KEYUP:
                key(K::KeyUp, e.key, out);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                lifeEvent(true, out);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                lifeEvent(false, out);
                break;
            case SDL_WINDOWEVENT:
                // What the display showed of the window may be gone.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    swapAWhile();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) lifeEvent(true, out);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) lifeEvent(false, out);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED ||
                    e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    placed(out);
                break;
            default:
                if (pads_) pads_->translate(e, out);
                break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    bool swapWaits_ = false;
    // Set when the window shows the changed parts of a back buffer it
    // does not swap once the window has settled.
    std::unique_ptr<WindowSubBuffer> subBuffer_;
    // Until this time (SDL's ticks) frames are swapped whole.
    Uint64 swapUntil_ = 0;
    std::unique_ptr<WindowPads> pads_;
    bool fingerDown_ = false;
    bool background_ = false;
    bool fullscreen_ = false;
    bool fullscreenKnown_ = false;
    WindowGeometry windowed_;  // the last place out of fullscreen
};

}  // namespace

std::unique_ptr<GLContext> GLContext::createWindow(const WindowSettings& settings,
                                                   const SurfaceAttributes& attributes) {
    auto context = std::make_unique<WindowGLContext>();
    if (!context->open(settings, attributes)) return nullptr;
    return context;
}

DisplayBounds GLContext::displayBounds() {
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
    SDL_Rect r{};
    DisplayBounds bounds;
    // The usable area leaves out panels and docks, so a default window that
    // fits it is not pushed under the taskbar.
    if (SDL_GetNumVideoDisplays() > 0 && (SDL_GetDisplayUsableBounds(0, &r) == 0 || SDL_GetDisplayBounds(0, &r) == 0))
        bounds = {r.x, r.y, r.w, r.h};
    if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return bounds;
}

}  // namespace eng
