// Runs scripts against the game on virtual time and writes what a test needs
// to see: screenshots of the window and JSON dumps of the whole state.
#include "engine/platform/headless_driver.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/image_file.h"
#include "engine/log.h"
#include "engine/platform/dump_json.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/script.h"
#include "engine/renderer.h"

namespace eng {

namespace {
enum TouchPhase { kBegan, kMoved, kEnded };
using Clock = std::chrono::steady_clock;
double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

template <class Handle>
void HeadlessDriver::handleInput(Handle&& handle) {
    if (background_) return;
    const auto start = Clock::now();
    handle(*Director::getInstance()->getEventDispatcher());
    inputMilliseconds_ += milliseconds(Clock::now() - start);
}

HeadlessDriver::HeadlessDriver(Application& app, GLContext& context, const RunOptions& options)
    : app_(app), context_(context), options_(options) {
    if (!options_.timingPath.empty()) {
        timing_ = std::fopen(options_.timingPath.c_str(), "w");
        if (!timing_) logWarning("cannot write timing file " + options_.timingPath);
    }
}

HeadlessDriver::~HeadlessDriver() {
    if (timing_) std::fclose(timing_);
}

int HeadlessDriver::run(ScriptReader& script) {
    std::string line;
    for (int number = 1;; ++number) {
        std::string error;
        switch (script.next(line)) {
            case ScriptReader::Result::End:
                return 0;
            case ScriptReader::Result::Unreadable:
                logError(script.error());
                return 2;
            case ScriptReader::Result::TooLong:
                error = "longer than " + std::to_string(ScriptReader::kMaxLineLength) + " characters";
                line = line.substr(0, 60) + "...";
                break;
            case ScriptReader::Result::Line: {
                const ScriptLine parsed = parseScriptLine(line);
                error = parsed.error;
                if (error.empty() && parsed.command && !execute(*parsed.command, error) && error.empty())
                    error = "command failed";
                break;
            }
        }
        if (!error.empty()) {
            std::cerr << "script line " << number << ": " << error << "\n  " << line << std::endl;
            return 4;
        }
    }
}

bool HeadlessDriver::execute(const ScriptCommand& c, std::string& error) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Wait:
            runFrames(c.seconds);
            return true;
        case K::Down:
            touch(kBegan, c.x1, c.y1);
            return true;
        case K::Move:
            touch(kMoved, c.x1, c.y1);
            return true;
        case K::Up:
            touch(kEnded, c.x1, c.y1);
            return true;
        case K::Tap:
            touch(kBegan, c.x1, c.y1);
            touch(kEnded, c.x1, c.y1);
            return true;
        case K::Drag: {
            touch(kBegan, c.x1, c.y1);
            const int steps = int(c.seconds / kFrameSeconds + 0.5);
            for (int i = 1; i <= steps; ++i) {
                const float t = float(i) / float(steps);
                touch(kMoved, c.x1 + (c.x2 - c.x1) * t, c.y1 + (c.y2 - c.y1) * t);
            }
            touch(kEnded, c.x2, c.y2);
            return true;
        }
        case K::Key:
            key(c.key);
            return true;
        case K::Wheel:
            wheel(c.dy);
            return true;
        case K::Background:
            if (!background_) {
                background_ = true;
                app_.applicationDidEnterBackground();
            }
            return true;
        case K::Foreground:
            if (background_) {
                background_ = false;
                app_.applicationWillEnterForeground();
            }
            return true;
        case K::Screenshot:
            return writeScreenshot(c.name, error);
        case K::Dump:
            return writeDump(c.name, error);
        case K::Resize:
            resize(c.width, c.height);
            return true;
    }
    return false;
}

// As a window manager resizes a window: the surface first, then the game
// hears of it, then one frame.
void HeadlessDriver::resize(int width, int height) {
    if (!context_.resizeWindow(width, height)) logWarning("the headless window cannot be resized");
    Director* director = Director::getInstance();
    director->windowResized(context_.width(), context_.height());
    director->getRenderer()->setWindowFramebuffer(context_.windowFramebuffer(), context_.width(), context_.height());
    runFrames(kFrameSeconds);
}

// Each touch event is followed by one frame, as on a device where input is
// handled at the start of the next frame.
void HeadlessDriver::touch(int phase, float x, float y) {
    pointer_ = Vec2(x, y);
    handleInput([&](EventDispatcher& events) {
        const Touch t(0, Vec2(x, y));
        if (phase == kBegan) events.dispatchTouchBegan(t);
        if (phase == kMoved) events.dispatchTouchMoved(t);
        if (phase == kEnded) events.dispatchTouchEnded(t);
    });
    runFrames(kFrameSeconds);
}

// A key stroke as a tap is a touch: the press, a frame, the release, a frame.
void HeadlessDriver::key(const KeyEvent& k) {
    handleInput([&](EventDispatcher& events) { events.dispatchKeyPressed(k); });
    runFrames(kFrameSeconds);
    handleInput([&](EventDispatcher& events) { events.dispatchKeyReleased(k); });
    runFrames(kFrameSeconds);
}

// The wheel turns where the mouse is: where the last touch left it, or the
// middle of the window before any, so that it is always over the game.
void HeadlessDriver::wheel(float dy) {
    const Vec2 at = pointer_.value_or(Vec2(float(context_.width()) / 2, float(context_.height()) / 2));
    handleInput([&](EventDispatcher& events) { events.dispatchMouseScroll(at, dy); });
    runFrames(kFrameSeconds);
}

void HeadlessDriver::runFrames(double seconds) {
    const long frames = long(seconds / kFrameSeconds + 0.5);
    for (long i = 0; i < frames; ++i) {
        clock_ += kFrameSeconds;
        // A stopped frame loop lets time pass without running frames.
        if (background_ || !Director::getInstance()->isAnimating()) continue;
        frame();
    }
}

void HeadlessDriver::frame() {
    Director* director = Director::getInstance();
    const auto start = Clock::now();
    director->frame(float(kFrameSeconds), false);
    const auto logicEnd = Clock::now();
    if (options_.drawEveryFrame) {
        director->drawScene();
        // Software GL rasterises at the next flush; when timing, wait for it
        // here so the draw is not billed to the next frame's logic.
        if (timing_) glFinish();
    }
    const auto end = Clock::now();
    if (timing_) {
        std::fprintf(timing_, "%ld %.3f %.3f\n", director->frameCount(),
                     inputMilliseconds_ + milliseconds(logicEnd - start),
                     options_.drawEveryFrame ? milliseconds(end - logicEnd) : 0.0);
    }
    inputMilliseconds_ = 0;
}

void HeadlessDriver::announce(const std::string& path) {
    std::cout << path << std::endl;  // endl flushes: a reading tool waits for it
}

bool HeadlessDriver::writeScreenshot(const std::string& name, std::string& error) {
    Director::getInstance()->drawScene();
    const std::vector<uint8_t> pixels = context_.readWindowPixels();
    const std::string path = (std::filesystem::path(options_.outDir) / (name + ".png")).string();
    if (!writePngBottomUp(path, pixels.data(), context_.width(), context_.height())) {
        error = "cannot write " + path;
        return false;
    }
    announce(path);
    return true;
}

bool HeadlessDriver::writeDump(const std::string& name, std::string& error) {
    const std::string path = (std::filesystem::path(options_.outDir) / (name + ".json")).string();
    const std::string json = dumpJson();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json << "\n";
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    announce(path);
    return true;
}

std::string HeadlessDriver::dumpJson() const {
    return eng::dumpJson(DumpSurface{clock_, context_.width(), context_.height()}, options_.dumpExtension);
}

}  // namespace eng
