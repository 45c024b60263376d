// The browser back end's start-up and frame loop, in place of the desktop's
// runner: the canvas, the launch, then one call per animation frame of the
// browser, which never returns to the program.
//
// Supports: the canvas filling the page and following its size, the mouse
// and one finger as the touch, the desktop's keys and wheel, the tab hidden
// and shown as the background and the foreground (the game's clock stops
// meanwhile, as the browser stops the frames anyway), and the data folder
// kept in IndexedDB, read in before the launch and written out after each
// write of the progress store and when the tab is hidden, and the sound
// through SDL2_mixer, which the browser lets start at the first click, key
// or touch. Fullscreen is the page's (its Alt+Enter), and each drawn frame is
// reported to the page with its cost (its loading view waits for the first).
//
// Logic advances a fixed 1/60 s per step, as on the desktop, however often
// the browser calls: a screen at 120 Hz draws every other call, and a slow
// one runs up to a few steps a call.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/platform/run_options.h"
#include "engine/platform/sdl_audio_device.h"
#include "engine/platform/touch_router.h"
#include "engine/platform/web_canvas.h"
#include "engine/platform/web_fullscreen.h"
#include "engine/platform/web_input.h"
#include "engine/platform/web_page_notes.h"
#include "engine/platform/web_storage.h"
#include "engine/platform/web_test_interface.h"
#include "engine/render_view.h"
#include "engine/renderer.h"

namespace eng {

namespace {

// Beyond this many steps a call the game would fall further behind by
// catching up; it drops the time instead.
constexpr int kMostStepsPerFrame = 4;

struct Page {
    Application* app = nullptr;
    std::unique_ptr<WebCanvas> canvas;
    std::unique_ptr<WebInput> input;
    TouchRouter router;
    bool background = false;
    double interval = 1.0 / 60;  // seconds of logic a step
    double owed = 0;             // seconds of real time not yet stepped
    double lastCall = -1;        // the browser's clock, milliseconds
};

Page& page() {
    static Page p;
    return p;
}

// Heard at once rather than at the next animation frame: a hidden tab gets
// none, and its sound must stop and its progress go out while it is hidden.
EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    Page& p = page();
    if (e->hidden && !p.background) {
        p.background = true;
        p.app->applicationDidEnterBackground();
        savePersistentFolder();
    } else if (!e->hidden && p.background) {
        p.background = false;
        p.app->applicationWillEnterForeground();
        p.lastCall = -1;
    }
    return EM_FALSE;
}

void takeEvents(Page& p) {
    for (const WindowEvent& e : p.input->drain())
        if (!p.background) p.router.dispatch(e);
}

EM_BOOL animationFrame(double now, void*) {
    const double began = emscripten_get_now();
    Page& p = page();
    takeEvents(p);
    const bool resized = p.canvas->followPage();
    if (resized) {
        logDebug("canvas drawn at " + std::to_string(p.canvas->width()) + "x" + std::to_string(p.canvas->height()));
        Director::getInstance()->windowResized(p.canvas->width(), p.canvas->height());
    }
    if (p.background) return EM_TRUE;
    p.owed += p.lastCall < 0 ? p.interval : (now - p.lastCall) / 1000.0;
    p.lastCall = now;
    Director* director = Director::getInstance();
    int steps = 0;
    while (p.owed >= p.interval && steps < kMostStepsPerFrame) {
        if (director->isAnimating()) director->frame(float(p.interval), false);
        p.owed -= p.interval;
        ++steps;
    }
    if (steps == kMostStepsPerFrame) p.owed = 0;
    // A call that draws nothing leaves the last frame on the page.
    if (steps > 0 || resized) {
        director->drawScene();
        reportFrameDrawn(emscripten_get_now() - began);
    }
    return EM_TRUE;
}

}  // namespace

int runApplication(Application& app, const RunOptions& options) {
    Page& p = page();
    p.app = &app;
    app.initGLContextAttrs();
    p.canvas = WebCanvas::create(RenderView::getSurfaceAttributes());
    if (!p.canvas) return 1;
    RenderView::setSurfaceSize(p.canvas->width(), p.canvas->height());
    Director* director = Director::getInstance();
    director->getRenderer()->setWindowFramebuffer(p.canvas->windowFramebuffer(), p.canvas->width(), p.canvas->height());
    AudioEngine::getInstance()->setDeviceOpener(openSdlAudioDevice);
    AudioEngine::getInstance()->setMode(AudioEngine::Mode::Device);
    AudioEngine::getInstance()->setMuted(options.mute);
    loadPersistentFolder(FileUtils::dataDirectory(), [gameFields = options.dumpExtension] {
        Page& loaded = page();
        if (!loaded.app->applicationDidFinishLaunching()) {
            logError("the game did not start");
            return;
        }
        Director* d = Director::getInstance();
        if (d->getAnimationInterval() > 0) loaded.interval = d->getAnimationInterval();
        loaded.input = std::make_unique<WebInput>(*loaded.canvas);
        followPageFullscreen();
        installWebTestInterface(*loaded.canvas, *loaded.input, gameFields);
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
        emscripten_request_animation_frame_loop(animationFrame, nullptr);
    });
    return 0;
}

}  // namespace eng
