// What the page tells the game between two animation frames: the mouse and
// one finger as the touch, keys and wheel turns. Collected as the browser
// calls its listeners and drained by the frame loop.
#pragma once

#include <vector>

#include "engine/platform/gl_context.h"  // WindowEvent

namespace eng {

class WebCanvas;

class WebInput {
public:
    // Listens to the page from now on; the canvas turns page positions into
    // window pixels and must outlive this.
    explicit WebInput(const WebCanvas& canvas);
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    std::vector<WindowEvent> drain();

    // For the browser's listeners: an event at a position in the page's
    // viewport (CSS pixels from the top left), and one heard.
    WindowEvent placed(WindowEvent::Kind kind, double pageX, double pageY) const;
    void push(const WindowEvent& e) { events_.push_back(e); }
    // The finger that is the touch, or -1 while none is.
    int finger = -1;

private:
    const WebCanvas& canvas_;
    std::vector<WindowEvent> events_;
};

}  // namespace eng
