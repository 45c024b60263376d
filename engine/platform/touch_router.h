// Hands a window back end's input events to the engine's dispatcher: the
// mouse (or one finger) as the touch, keys and wheel turns as they come.
// The desktop window and the browser page share it, so that a press, a drag
// and a key reach the game the same way from either.
#pragma once

#include "engine/platform/gl_context.h"  // WindowEvent

namespace eng {

class TouchRouter {
public:
    // Touch, key and wheel kinds; the others are the frame loop's own.
    void dispatch(const WindowEvent& e);

private:
    bool touching_ = false;
    int moves_ = 0;  // of the touch under way, for the debug line at its end
};

}  // namespace eng
