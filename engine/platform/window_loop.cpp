// The desktop window's frame loop. The mouse is the finger: a press is a
// touch down, motion with the button held a move, the release an up (also
// outside the window, which the back end captures). Keys and the wheel go to
// the dispatcher as they come; it keeps them from the scene while the finger
// is down. Logic advances a fixed 1/60 s per frame, paced to real time: by
// the swap when it waits for the display, else by sleeping; minimising stops
// the frame loop as going to the background does on a phone.
// A resized window is drawn at its new size at once.
#include "engine/platform/window_loop.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/run_options.h"
#include "engine/platform/touch_router.h"
#include "engine/renderer.h"

namespace eng {

int runWindowLoop(Application& app, GLContext& context, const RunOptions& options) {
    using Clock = std::chrono::steady_clock;
    const double interval = Director::getInstance()->getAnimationInterval() > 0
                                ? Director::getInstance()->getAnimationInterval()
                                : 1.0 / 60;
    std::FILE* timing = options.timingPath.empty() ? nullptr : std::fopen(options.timingPath.c_str(), "w");
    TouchRouter router;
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
                router.dispatch(e);
            }
        }
        if (placeUntold && Clock::now() - placedAt > std::chrono::seconds(1)) tellPlace();
        Director* director = Director::getInstance();
        if (!background && director->isAnimating()) {
            director->frame(float(interval), false);
            const auto logicEnd = Clock::now();
            director->drawScene();
            context.swap(director->getRenderer()->lastFrameChanged());
            if (timing) {
                const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
                std::fprintf(timing, "%ld %.3f %.3f\n", director->frameCount(), ms(logicEnd - start),
                             ms(Clock::now() - logicEnd));
            }
        }
        const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        next += step;
        const auto now = Clock::now();
        // A swap that waits for the display already paced this frame: a sleep
        // to the clock's deadline on top of it would land past the next
        // refresh whenever the display's clock runs a little ahead of ours,
        // and that frame would wait a whole refresh more. Sleep only when
        // a frame ahead of the clock (the swap did not wait after all, or
        // the display refreshes faster than the game steps).
        const auto wake = context.swapWaitsForDisplay() ? next - step : next;
        if (wake > now)
            std::this_thread::sleep_until(wake);
        else if (now - next > std::chrono::milliseconds(250))
            next = now;  // fell far behind: do not race to catch up
    }
}

}  // namespace eng
