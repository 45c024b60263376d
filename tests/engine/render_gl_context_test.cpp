// The two GL back ends: the headless window framebuffer (size, resize, read
// back bottom row first) and the SDL window's translation of SDL events into
// touches, keys, wheel turns and life events (under SDL's offscreen driver,
// no display needed).
#include <SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/gl_context.h"
#include "engine/renderer.h"
#include "tests/support/gl_test_env.h"

namespace eng {
namespace {

using test::pixelAt;
using test::quadAt;

TEST(GLContext, DefaultWindowIsTheLargestFourByThreeInNineTenthsOfTheDisplay) {
    struct Case {
        DisplayBounds display;
        int width, height;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 1024, 768},        {{0, 0, 1920, 1080}, 1296, 972}, {{0, 0, 1280, 1024}, 1152, 864},
        {{0, 0, 800, 1280}, 720, 540},    {{0, 0, 1024, 768}, 920, 690},   {{0, 0, 2001, 1501}, 1800, 1350},
        {{0, 0, 3840, 2160}, 2592, 1944},
    };
    for (const Case& c : cases) {
        const DisplayBounds size = GLContext::defaultWindowSize(c.display);
        EXPECT_EQ(size.width, c.width) << c.display.width << "x" << c.display.height;
        EXPECT_EQ(size.height, c.height) << c.display.width << "x" << c.display.height;
    }
}

TEST(GLContext, HeadlessWindowReadsBackBottomRowFirstAndResizes) {
    GLContext& context = test::ensureHeadlessGL(64, 32);
    ASSERT_EQ(context.width(), 64);
    ASSERT_EQ(context.height(), 32);
    Renderer renderer;
    renderer.setWindowFramebuffer(context.windowFramebuffer(), 64, 32);
    const Quad background = quadAt(Rect(0, 0, 64, 32), Color4B{0, 0, 0, 255});
    const Quad bottomRow = quadAt(Rect(0, 0, 64, 1), Color4B{255, 0, 0, 255});
    QuadCommand a, b;
    a.init(0, nullptr, nullptr, BlendFunc::kPremultiplied, &background, 1);
    b.init(0, nullptr, nullptr, BlendFunc::kPremultiplied, &bottomRow, 1);
    renderer.addCommand(&a);
    renderer.addCommand(&b);
    renderer.render();
    const std::vector<uint8_t> pixels = context.readWindowPixels();
    ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
    EXPECT_EQ(pixelAt(pixels, 64, 10, 0), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, 64, 10, 1), (Color4B{0, 0, 0, 255}));

    GLContext& resized = test::ensureHeadlessGL(40, 30);
    EXPECT_EQ(&resized, &context);
    EXPECT_EQ(resized.width(), 40);
    EXPECT_EQ(resized.readWindowPixels().size(), 40u * 30u * 4u);
}

class WindowContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowSettings settings;
        settings.title = "window test";
        settings.width = 320;
        settings.height = 240;
        settings.videoStarted = [this] {
            ++videoStartedCalls_;
            videoUpThen_ = SDL_WasInit(SDL_INIT_VIDEO) != 0;
            noGLContextThen_ = SDL_GL_GetCurrentContext() == nullptr;
        };
        {
#if defined(__SANITIZE_ADDRESS__)
            // Mesa's EGL driver keeps an allocation made here until exit and
            // is unloaded with the window, so the leak checker cannot name it.
            __lsan::ScopedDisabler driverAllocations;
#endif
            window_ = GLContext::createWindow(settings, SurfaceAttributes{});
        }
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window's creation queued
    }

    void TearDown() override {
        window_.reset();
        test::ensureHeadlessGL();  // the other tests' context is current again
    }

    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void button(Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    static void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    static void key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        push(e);
    }
    static void wheel(float dy, int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, float dx = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = int(dy);
        e.wheel.preciseY = dy;
        e.wheel.x = int(dx);
        e.wheel.preciseX = dx;
        e.wheel.direction = direction;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        push(e);
    }
    static void plain(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        push(e);
    }

    std::unique_ptr<GLContext> window_;
    int videoStartedCalls_ = 0;
    bool videoUpThen_ = false;
    bool noGLContextThen_ = false;
};

TEST_F(WindowContextTest, OpensAtTheAskedSize) {
    EXPECT_EQ(window_->width(), 320);
    EXPECT_EQ(window_->height(), 240);
    EXPECT_EQ(window_->windowFramebuffer(), 0u);
}

// Start-up decodes the launch images from here: a thread started before
// SDL's video (whose D-Bus start may fork) can leave the child hung, and one
// started after the GL context would no longer overlap the driver's load.
TEST_F(WindowContextTest, TellsOnceWhenVideoIsUpBeforeTheGLContextExists) {
    EXPECT_EQ(videoStartedCalls_, 1);
    EXPECT_TRUE(videoUpThen_);
    EXPECT_TRUE(noGLContextThen_);
}

TEST_F(WindowContextTest, LeftButtonIsTheFingerWithOriginBottomLeft) {
    motion(5, 5);                                         // button up: no touch
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1);  // other buttons are not the finger
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 40);
    motion(12, 50);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400, 300);  // released outside the window
    motion(20, 20);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 1);

    using K = WindowEvent::Kind;
    const std::vector<WindowEvent> events = window_->pollEvents();
    ASSERT_EQ(events.size(), 3u);
    const struct {
        K kind;
        float x, y;
    } expected[] = {{K::TouchDown, 10, 200}, {K::TouchMove, 12, 190}, {K::TouchUp, 400, -60}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].x, expected[i].x) << i;
        EXPECT_EQ(events[i].y, expected[i].y) << i;
    }
}

TEST_F(WindowContextTest, KeysArriveOncePerPressWithTheirModifiers) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, 1);  // held: auto-repeats are not presses
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    key(SDL_KEYDOWN, SDLK_TAB, KMOD_RSHIFT | KMOD_NUM);  // num lock is no modifier of ours
    key(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL | KMOD_RALT | KMOD_LSHIFT);
    key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);  // a modifier alone is no key of ours
    key(SDL_KEYDOWN, SDLK_F13);
    key(SDL_KEYUP, SDLK_F13);
    key(SDL_KEYDOWN, SDLK_KP_ENTER);
    key(SDL_KEYDOWN, SDLK_7);
    key(SDL_KEYUP, SDLK_p, KMOD_CAPS);

    using K = WindowEvent::Kind;
    const struct {
        K kind;
        KeyEvent key;
    } expected[] = {
        {K::KeyDown, {KeyCode::Escape}},
        {K::KeyUp, {KeyCode::Escape}},
        {K::KeyDown, {KeyCode::Return, true, false, false}},
        {K::KeyDown, {KeyCode::Tab, false, true, false}},
        {K::KeyDown, {KeyCode::M, true, true, true}},
        {K::KeyDown, {KeyCode::Return}},
        {K::KeyDown, {KeyCode::Digit7}},
        {K::KeyUp, {KeyCode::P}},
    };
    const std::vector<WindowEvent> events = window_->pollEvents();
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].key, expected[i].key) << i << ": " << keyChordName(events[i].key);
    }
}

TEST_F(WindowContextTest, TheWheelTurnsAtTheMouseAwayFromThePlayer) {
    wheel(1, 10, 40);
    wheel(-2, 300, 0);
    wheel(0.25f, 0, 239);                        // a touchpad's fraction of a notch
    wheel(1, 20, 20, SDL_MOUSEWHEEL_FLIPPED);    // "natural" scrolling: the turn comes reversed
    wheel(0, 20, 20, SDL_MOUSEWHEEL_NORMAL, 3);  // sideways only
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5);
    wheel(1, 6, 6);  // the back end passes it on; the dispatcher decides

    using K = WindowEvent::Kind;
    const struct {
        K kind;
        float x, y, dy;
    } expected[] = {
        {K::Wheel, 10, 200, 1},  {K::Wheel, 300, 240, -2},  {K::Wheel, 0, 1, 0.25f},
        {K::Wheel, 20, 220, -1}, {K::TouchDown, 5, 235, 0}, {K::Wheel, 6, 234, 1},
    };
    const std::vector<WindowEvent> events = window_->pollEvents();
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].x, expected[i].x) << i;
        EXPECT_EQ(events[i].y, expected[i].y) << i;
        EXPECT_EQ(events[i].dy, expected[i].dy) << i;
    }
}

TEST_F(WindowContextTest, LifeEventsAreReportedOncePerChange) {
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    plain(SDL_APP_WILLENTERBACKGROUND);  // the same change seen twice
    plain(SDL_APP_DIDENTERFOREGROUND);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    plain(SDL_QUIT);

    using K = WindowEvent::Kind;
    std::vector<K> kinds;
    for (const WindowEvent& e : window_->pollEvents()) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::Background, K::Foreground, K::Quit}));
}

// A pad plugged in while the game runs (SDL's virtual joystick stands in
// for one): its buttons and its left stick arrive as the keys they stand
// for, a held stick once, and it may go again.
TEST_F(WindowContextTest, AGamepadPluggedInWhileRunningStandsForKeys) {
    // The offscreen window never has the focus, without which SDL holds a
    // pad's input back.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    window_->pollEvents();  // the pad arrives and is opened
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(stick, nullptr) << "the pad was not opened as a game controller";

    using K = WindowEvent::Kind;
    const auto after = [&](const std::function<void()>& act) {
        act();
        SDL_JoystickUpdate();
        std::vector<std::pair<K, std::string>> heard;
        for (const WindowEvent& e : window_->pollEvents())
            if (e.kind == K::KeyDown || e.kind == K::KeyUp) heard.emplace_back(e.kind, keyChordName(e.key));
        return heard;
    };
    using Heard = std::vector<std::pair<K, std::string>>;
    EXPECT_EQ(after([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1); }),
              (Heard{{K::KeyDown, "Return"}}));
    EXPECT_EQ(after([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0); }),
              (Heard{{K::KeyUp, "Return"}}));
    EXPECT_EQ(after([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_Y, 1); }),
              (Heard{{K::KeyDown, "shift+Tab"}}));
    EXPECT_EQ(after([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1); }),
              (Heard{{K::KeyDown, "PageDown"}}));
    // Pushed up past half way, then further, then back to rest.
    EXPECT_EQ(after([&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -20000); }),
              (Heard{{K::KeyDown, "Up"}}));
    EXPECT_EQ(after([&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32000); }), Heard{});
    EXPECT_EQ(after([&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0); }),
              (Heard{{K::KeyUp, "Up"}}));
    EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    window_->pollEvents();
    EXPECT_EQ(SDL_JoystickFromInstanceID(id), nullptr) << "the pad that went was not let go";
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

}  // namespace
}  // namespace eng
