// The desktop window's frame loop. The mouse is the finger: a press is a
// touch down, motion with the button held a move, the release an up (also
// outside the window, which the back end captures). Keys and the wheel go to
// the dispatcher as they come; it keeps them from the scene while the finger
// is down. Logic advances a fixed 1/60 s per frame, paced to real time;
// minimising stops the frame loop as going to the background does on a phone.
// A resized window is drawn at its new size at once.
#include "engine/platform/window_loop.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/run_options.h"

namespace eng {

namespace {

// moves: counts the moves of the touch under way, for the debug line at its end.
void dispatch(const WindowEvent& e, bool& touching, int& moves) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    const Touch touch(0, Vec2(e.x, e.y));
    switch (e.kind) {
        case WindowEvent::Kind::TouchDown:
            touching = true;
            moves = 0;
            logDebug("touch down at " + std::to_string(int(e.x)) + " " + std::to_string(int(e.y)));
            events->dispatchTouchBegan(touch);
            break;
        case WindowEvent::Kind::TouchMove:
            if (!touching) break;
            ++moves;
            events->dispatchTouchMoved(touch);
            break;
        case WindowEvent::Kind::TouchUp:
            if (!touching) break;
            logDebug("touch up at " + std::to_string(int(e.x)) + " " + std::to_string(int(e.y)) + " after " +
                     std::to_string(moves) + " moves");
            events->dispatchTouchEnded(touch);
            touching = false;
            break;
        case WindowEvent::Kind::KeyDown:
            logDebug("key pressed " + keyChordName(e.key));
            events->dispatchKeyPressed(e.key);
            break;
        case WindowEvent::Kind::KeyUp:
            events->dispatchKeyReleased(e.key);
            break;
        case WindowEvent::Kind::Wheel: {
            char line[96];
            std::snprintf(line, sizeof line, "wheel at %d %d by %g", int(e.x), int(e.y), double(e.dy));
            logDebug(line);
            events->dispatchMouseScroll(Vec2(e.x, e.y), e.dy);
            break;
        }
        default:
            break;
    }
}

}  // namespace

int runWindowLoop(Application& app, GLContext& context, const RunOptions& options) {
    using Clock = std::chrono::steady_clock;
    const double interval = Director::getInstance()->getAnimationInterval() > 0
                                ? Director::getInstance()->getAnimationInterval()
                                : 1.0 / 60;
    std::FILE* timing = options.timingPath.empty() ? nullptr : std::fopen(options.timingPath.c_str(), "w");
    bool touching = false;
    int moves = 0;
    bool background = false;
    // A drag of the window's edge moves it through hundreds of places; the
    // place is told once it has rested for a moment, and at the end.
    bool placeUntold = false;
    Clock::time_point placedAt;
    const auto tellPlace = [&] {
        if (options.windowPlaced) options.windowPlaced(context.geometry());
        placeUntold = false;
    };
    auto next = Clock::now();
    for (;;) {
        // The frame's logic includes the input it handles first.
        const auto start = Clock::now();
        for (const WindowEvent& e : context.pollEvents()) {
            if (e.kind == WindowEvent::Kind::Quit) {
                tellPlace();
                if (timing) std::fclose(timing);
                return 0;
            }
            if (e.kind == WindowEvent::Kind::Resized) {
                logDebug("window drawn at " + std::to_string(context.width()) + "x" + std::to_string(context.height()));
                Director::getInstance()->windowResized(context.width(), context.height());
            } else if (e.kind == WindowEvent::Kind::Placed) {
                placeUntold = true;
                placedAt = Clock::now();
            } else if (e.kind == WindowEvent::Kind::Background && !background) {
                background = true;
                app.applicationDidEnterBackground();
            } else if (e.kind == WindowEvent::Kind::Foreground && background) {
                background = false;
                app.applicationWillEnterForeground();
                next = Clock::now();
            } else if (!background) {
                dispatch(e, touching, moves);
            }
        }
        if (placeUntold && Clock::now() - placedAt > std::chrono::seconds(1)) tellPlace();
        Director* director = Director::getInstance();
        if (!background && director->isAnimating()) {
            director->frame(float(interval), false);
            const auto logicEnd = Clock::now();
            director->drawScene();
            context.swap();
            if (timing) {
                const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
                std::fprintf(timing, "%ld %.3f %.3f\n", director->frameCount(), ms(logicEnd - start),
                             ms(Clock::now() - logicEnd));
            }
        }
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        const auto now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else if (now - next > std::chrono::milliseconds(250))
            next = now;  // fell far behind: do not race to catch up
    }
}

}  // namespace eng
