// Desktop back end: an SDL2 window with an OpenGL ES 2.0 context. Supports:
// a fixed-size window (not resizable) or desktop fullscreen, vsync when the
// driver allows it, a window icon, and the events the frame loop needs - the
// left mouse button as the finger (captured while held, so a release outside
// the window still arrives), window close, and background / foreground from
// the app life events and from minimising / restoring the window. Does not
// support: several touches, keys, resizing.
#include <SDL.h>

#include "engine/log.h"
#include "engine/platform/gl_context.h"

namespace eng {

namespace {

void logNoDisplay(const char* why) {
    logError(std::string("no display to open the window on: ") + why + " (--headless runs without one)");
}

bool hasValue(const char* s) { return s && *s; }

class WindowGLContext final : public GLContext {
public:
    WindowGLContext() : GLContext(0, 0) {}

    ~WindowGLContext() override {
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
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driverChosen && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
            logNoDisplay("the display that DISPLAY or WAYLAND_DISPLAY names cannot be reached");
            return false;
        }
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

        DisplayBounds size{settings.width, settings.height};
        if (settings.fullscreen) size = displayBounds();
        if (size.width <= 0 || size.height <= 0) size = defaultWindowSize(displayBounds());
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
        if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                   size.height, flags);
        if (!window_) {
            logError(std::string("cannot open a window: ") + SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            logError(std::string("cannot create an OpenGL ES 2.0 context: ") + SDL_GetError());
            return false;
        }
        makeCurrent();
        if (SDL_GL_SetSwapInterval(1) != 0) logDebug("no vsync for this window");
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
        return true;
    }

    void makeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
    void swap() override { SDL_GL_SwapWindow(window_); }
    unsigned windowFramebuffer() const override { return 0; }

    std::vector<WindowEvent> pollEvents() override {
        std::vector<WindowEvent> events;
        SDL_Event e;
        while (SDL_PollEvent(&e)) translate(e, events);
        return events;
    }

    void setIcon(const uint8_t* rgba, int width, int height) override {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                               SDL_PIXELFORMAT_RGBA32);
        if (!icon) return;
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }

private:
    // Mouse coordinates are window points from the top-left corner; the game
    // wants drawable pixels from the bottom-left.
    WindowEvent touch(WindowEvent::Kind kind, int x, int y) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const float sx = w > 0 ? float(width_) / float(w) : 1.0f;
        const float sy = h > 0 ? float(height_) / float(h) : 1.0f;
        return {kind, float(x) * sx, float(height_) - float(y) * sy};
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
            case SDL_APP_WILLENTERBACKGROUND:
                lifeEvent(true, out);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                lifeEvent(false, out);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) lifeEvent(true, out);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) lifeEvent(false, out);
                break;
            default:
                break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    bool fingerDown_ = false;
    bool background_ = false;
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
        bounds = {r.w, r.h};
    if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return bounds;
}

}  // namespace eng
