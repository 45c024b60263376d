// Start-up of either back end: surface attributes, the surface, the launch
// event, then the frame loop of the desktop window or the headless driver.
#include <malloc.h>

#include <functional>
#include <optional>

#include "engine/application.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/image_file.h"
#include "engine/log.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/headless_driver.h"
#include "engine/platform/run_options.h"
#include "engine/platform/script.h"
#include "engine/platform/sdl_audio_device.h"
#include "engine/platform/window_loop.h"
#include "engine/render_view.h"
#include "engine/renderer.h"
#include "engine/texture_cache.h"

namespace eng {

namespace {

// Starts the decoding of the launch images while the GL driver loads. The
// desktop window starts it only once SDL's video is up: without a session
// bus, SDL's D-Bus connection forks a launcher, and a child forked while the
// decoding thread holds a lock of the allocator's can hang before it runs
// the launcher (the sanitizers' allocator has no guard around fork), with
// the parent waiting on it for ever.
std::unique_ptr<GLContext> createSurface(const RunOptions& o, const std::function<void()>& decodeAhead) {
    if (o.headless) {
        const int w = o.width > 0 ? o.width : kHeadlessDefaultWidth;
        const int h = o.height > 0 ? o.height : kHeadlessDefaultHeight;
        decodeAhead();
        return GLContext::createHeadless(w, h);
    }
    WindowSettings settings;
    settings.videoStarted = decodeAhead;
    settings.title = o.windowTitle;
    settings.width = o.width;
    settings.height = o.height;
    settings.fullscreen = o.fullscreen;
    if (o.remembered && o.width <= 0 && !o.fullscreen) {
        settings.width = o.remembered->width;
        settings.height = o.remembered->height;
        settings.position = o.remembered->position;
        settings.fullscreen = o.remembered->fullscreen;
    }
    return GLContext::createWindow(settings, RenderView::getSurfaceAttributes());
}

// The icon is a nicety: without it the window opens all the same.
void setWindowIcon(GLContext& context, const std::string& asset) {
    if (asset.empty()) return;
    const std::string path = FileUtils::assetPath(asset);
    const std::optional<std::string> bytes = FileUtils::readFile(path);
    if (!bytes) {
        logWarning("no window icon: cannot read " + path);
        return;
    }
    const DecodedImage decoded = decodeImage(*bytes);
    if (!decoded.error.empty()) {
        logWarning("no window icon: " + path + " is " + decoded.error);
        return;
    }
    context.setIcon(decoded.image.rgba.data(), decoded.image.width, decoded.image.height);
}

}  // namespace

int runApplication(Application& app, const RunOptions& options) {
#ifdef __GLIBC__
    // Every scene change frees and decodes images of megabytes. glibc raises
    // its mmap threshold to the largest block freed, after which such buffers
    // come from the heap and leave it fragmented: the resident size then
    // climbs by tens of megabytes over a few hundred scene changes. A fixed
    // threshold keeps big buffers in mappings of their own, returned whole.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // Refused before anything starts, so that a wrong path costs no start-up.
    std::optional<ScriptReader> script;
    if (options.headless) {
        script.emplace(options.scriptPath);
        if (!script->error().empty()) {
            logError(script->error());
            return 2;
        }
    }
    app.initGLContextAttrs();
    Director* director = Director::getInstance();
    std::unique_ptr<GLContext> context =
        createSurface(options, [&] { director->getTextureCache()->prepareAhead(app.imagesAtLaunch()); });
    if (!context) {
        // The window back end has said why, in a line of its own; one more
        // would only repeat it.
        if (options.headless) logError("cannot create a headless GL context (is libgl1-mesa-dri installed?)");
        return 1;
    }
    if (!options.headless) setWindowIcon(*context, options.windowIcon);
    RenderView::setSurfaceSize(context->width(), context->height());
    director->getRenderer()->setWindowFramebuffer(context->windowFramebuffer(), context->width(), context->height());
    director->getRenderer()->setWindowHoldsLastFrame(context->holdsLastFrame());
    AudioEngine::getInstance()->setDeviceOpener(openSdlAudioDevice);
    AudioEngine::getInstance()->setMode(options.headless ? AudioEngine::Mode::Record : AudioEngine::Mode::Device);
    AudioEngine::getInstance()->setMuted(options.mute);

    if (!app.applicationDidFinishLaunching()) return 1;

    int status = 0;
    if (options.headless) {
        HeadlessDriver driver(app, *context, options);
        status = driver.run(*script);
    } else {
        status = runWindowLoop(app, *context, options);
    }
    director->reset();
    return status;
}

}  // namespace eng
