// The browser's listeners. Mouse moves and releases are heard on the whole
// window, so that a drag let go outside the canvas still ends, as the
// desktop window's captured mouse does. Touches are one finger, as on the
// phone: the first down is the touch until it lifts, and other fingers are
// ignored. A listener that takes an event returns true, which keeps the
// page from scrolling, zooming or making mouse events of a touch.
#include "engine/platform/web_input.h"

#include <emscripten/html5.h>

#include <utility>

#include "engine/platform/web_canvas.h"
#include "engine/platform/web_keys.h"

namespace eng {

namespace {

constexpr const char* kCanvas = "#canvas";

WebInput& input(void* user) { return *static_cast<WebInput*>(user); }

// The canvas fills the page from its top-left corner, so a position in the
// page's viewport is one on the canvas.
EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (e->buttons & 1) input(user).push(input(user).placed(WindowEvent::Kind::TouchMove, e->clientX, e->clientY));
        return EM_FALSE;
    }
    if (e->button != 0) return EM_FALSE;
    const auto kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WindowEvent::Kind::TouchDown : WindowEvent::Kind::TouchUp;
    input(user).push(input(user).placed(kind, e->clientX, e->clientY));
    return EM_TRUE;
}

EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebInput& in = input(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (in.finger >= 0) continue;
            in.finger = int(t.identifier);
            in.push(in.placed(WindowEvent::Kind::TouchDown, t.clientX, t.clientY));
        } else if (int(t.identifier) == in.finger) {
            const bool lifted = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
            in.push(
                in.placed(lifted ? WindowEvent::Kind::TouchUp : WindowEvent::Kind::TouchMove, t.clientX, t.clientY));
            if (lifted) in.finger = -1;
        }
    }
    return EM_TRUE;
}

EM_BOOL key(int type, const EmscriptenKeyboardEvent* e, void* user) {
    const std::optional<KeyCode> code = keyCodeFromPage(e->code, e->key);
    if (!code) return EM_FALSE;
    // F11 is the browser's own fullscreen, which the game cannot ask for
    // outside the press itself; the game hears it but the browser acts.
    const bool browserKeeps = *code == KeyCode::F11;
    if (e->repeat) return browserKeeps ? EM_FALSE : EM_TRUE;
    WindowEvent out{type == EMSCRIPTEN_EVENT_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp};
    out.key = KeyEvent{*code, bool(e->altKey), bool(e->shiftKey), bool(e->ctrlKey)};
    input(user).push(out);
    return browserKeeps ? EM_FALSE : EM_TRUE;
}

// Browsers send about 100 pixels, 3 lines or one page for a notch.
EM_BOOL wheel(int, const EmscriptenWheelEvent* e, void* user) {
    const double perNotch = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    WindowEvent turned = input(user).placed(WindowEvent::Kind::Wheel, e->mouse.clientX, e->mouse.clientY);
    // The page's wheel counts towards the player; the engine's away.
    turned.dy = float(-e->deltaY / perNotch);
    input(user).push(turned);
    return EM_TRUE;
}

}  // namespace

WebInput::WebInput(const WebCanvas& canvas) : canvas_(canvas) {
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouse);
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, touch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, touch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, key);
    emscripten_set_wheel_callback(kCanvas, this, EM_TRUE, wheel);
}

std::vector<WindowEvent> WebInput::drain() { return std::exchange(events_, {}); }

// Window pixels have their origin at the bottom left.
WindowEvent WebInput::placed(WindowEvent::Kind kind, double pageX, double pageY) const {
    WindowEvent e{kind};
    e.x = float(pageX * canvas_.pixelRatio());
    e.y = float(canvas_.height() - pageY * canvas_.pixelRatio());
    return e;
}

}  // namespace eng
