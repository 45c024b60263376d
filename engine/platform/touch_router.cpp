// A move or an up without a down before it is dropped: a button pressed
// outside the window, or a finger the page saw land elsewhere, is no touch.
#include "engine/platform/touch_router.h"

#include <cstdio>
#include <string>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"

namespace eng {

// touching_ spans from a down to its up and gates moves and ups; keys and wheel turns pass
// whatever its value.
void TouchRouter::dispatch(const WindowEvent& e) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // The touch is built with id 0 for every event, so a down, its moves and its up all carry the
    // same id.
    const Touch touch(0, Vec2(e.x, e.y));
    switch (e.kind) {
        case WindowEvent::Kind::TouchDown:
            touching_ = true;
            moves_ = 0;
            logDebug("touch down at " + std::to_string(int(e.x)) + " " + std::to_string(int(e.y)));
            events->dispatchTouchBegan(touch);
            break;
        case WindowEvent::Kind::TouchMove:
            if (!touching_) break;
            ++moves_;
            events->dispatchTouchMoved(touch);
            break;
        case WindowEvent::Kind::TouchUp:
            if (!touching_) break;
            logDebug("touch up at " + std::to_string(int(e.x)) + " " + std::to_string(int(e.y)) + " after " +
                     std::to_string(moves_) + " moves");
            events->dispatchTouchEnded(touch);
            // Cleared after the dispatch, so touching_ is still true while dispatchTouchEnded
            // runs; a second up then finds it false and is dropped.
            touching_ = false;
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
            // std::snprintf cuts the text to the array's 96 bytes; %g prints a turn of 1.5 as 1.5,
            // where std::to_string would give 1.500000.
            std::snprintf(line, sizeof line, "wheel at %d %d by %g", int(e.x), int(e.y), double(e.dy));
            logDebug(line);
            events->dispatchMouseScroll(Vec2(e.x, e.y), e.dy);
            break;
        }
        default:
            break;
    }
}

}  // namespace eng
