// The queued events go to the page's input one an animation frame, from a
// frame loop of their own that runs only while some are queued. Its frames
// come after the game's (it asks for each one later), so the game drains an
// event at the next frame and steps before it sees the one after, as the
// headless driver runs a frame after each.
#include "engine/platform/web_test_interface.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "engine/math.h"
#include "engine/platform/dump_json.h"
#include "engine/platform/script.h"
#include "engine/platform/web_canvas.h"
#include "engine/platform/web_input.h"

namespace eng {

namespace {

// The headless driver's frame: a drag's moves are one a frame of it.
constexpr double kFrameSeconds = 1.0 / 60.0;

struct TestInterface {
    const WebCanvas* canvas = nullptr;
    WebInput* input = nullptr;
    std::function<void(JsonWriter&)> gameFields;
    double launchedMs = 0;
    std::deque<WindowEvent> queued;
    bool feeding = false;
    std::optional<Vec2> pointer;  // where the last queued touch is; the wheel turns there
    std::string answer;           // what the last call handed to the page
};

TestInterface& tests() {
    static TestInterface t;
    return t;
}

EM_BOOL feed(double, void*) {
    TestInterface& t = tests();
    t.input->push(t.queued.front());
    t.queued.pop_front();
    t.feeding = !t.queued.empty();
    return t.feeding ? EM_TRUE : EM_FALSE;
}

void queueTouch(WindowEvent::Kind kind, float x, float y) {
    WindowEvent e{kind};
    e.x = x;
    e.y = y;
    tests().queued.push_back(e);
    tests().pointer = Vec2(x, y);
}

std::string queue(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    TestInterface& t = tests();
    switch (c.kind) {
        case K::Down:
            queueTouch(WindowEvent::Kind::TouchDown, c.x1, c.y1);
            return "";
        case K::Move:
            queueTouch(WindowEvent::Kind::TouchMove, c.x1, c.y1);
            return "";
        case K::Up:
            queueTouch(WindowEvent::Kind::TouchUp, c.x1, c.y1);
            return "";
        case K::Tap:
            queueTouch(WindowEvent::Kind::TouchDown, c.x1, c.y1);
            queueTouch(WindowEvent::Kind::TouchUp, c.x1, c.y1);
            return "";
        case K::Drag: {
            queueTouch(WindowEvent::Kind::TouchDown, c.x1, c.y1);
            const int steps = int(c.seconds / kFrameSeconds + 0.5);
            for (int i = 1; i <= steps; ++i) {
                const float f = float(i) / float(steps);
                queueTouch(WindowEvent::Kind::TouchMove, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f);
            }
            queueTouch(WindowEvent::Kind::TouchUp, c.x2, c.y2);
            return "";
        }
        case K::Key: {
            WindowEvent down{WindowEvent::Kind::KeyDown};
            down.key = c.key;
            WindowEvent up{WindowEvent::Kind::KeyUp};
            up.key = c.key;
            t.queued.push_back(down);
            t.queued.push_back(up);
            return "";
        }
        case K::Wheel: {
            const Vec2 at = t.pointer.value_or(Vec2(float(t.canvas->width()) / 2, float(t.canvas->height()) / 2));
            WindowEvent turned{WindowEvent::Kind::Wheel};
            turned.x = at.x;
            turned.y = at.y;
            turned.dy = c.dy;
            t.queued.push_back(turned);
            return "";
        }
        case K::Wait:
            return "wait: the page runs in real time; the test waits itself (Module.trellimarPending() says how "
                   "many events are still on their way)";
        case K::Resize:
            return "resize: the canvas follows the page's size; resize the page";
        case K::Background:
        case K::Foreground:
            return "background and foreground: the page goes to the background when its tab is hidden";
        case K::Screenshot:
            return "screenshot: take the browser's own";
        case K::Dump:
            return "dump: Module.trellimarDump() returns the dump";
    }
    return "unknown command";
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* trellimar_run(const char* line) {
    TestInterface& t = tests();
    const ScriptLine parsed = parseScriptLine(line);
    t.answer = parsed.error.empty() && parsed.command ? queue(*parsed.command) : parsed.error;
    if (!t.queued.empty() && !t.feeding) {
        t.feeding = true;
        emscripten_request_animation_frame_loop(feed, nullptr);
    }
    return t.answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int trellimar_pending() { return int(tests().queued.size()); }

EMSCRIPTEN_KEEPALIVE const char* trellimar_dump() {
    TestInterface& t = tests();
    const double seconds = (emscripten_get_now() - t.launchedMs) / 1000.0;
    t.answer = dumpJson(DumpSurface{seconds, t.canvas->width(), t.canvas->height()}, t.gameFields);
    return t.answer.c_str();
}

}  // extern "C"

void installWebTestInterface(const WebCanvas& canvas, WebInput& input, std::function<void(JsonWriter&)> gameFields) {
    TestInterface& t = tests();
    t.canvas = &canvas;
    t.input = &input;
    t.gameFields = std::move(gameFields);
    t.launchedMs = emscripten_get_now();
    EM_ASM({
        Module.trellimarRun = function(line) { return Module.ccall('trellimar_run', 'string', ['string'], [line]); };
        Module.trellimarPending = function() { return Module.ccall('trellimar_pending', 'number', [], []); };
        Module.trellimarDump = function() { return Module.ccall('trellimar_dump', 'string', [], []); };
    });
}

}  // namespace eng
