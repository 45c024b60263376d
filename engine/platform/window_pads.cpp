// SDL game controllers as keys.
#include "engine/platform/window_pads.h"

#include <optional>

#include "engine/log.h"
#include "engine/pad_buttons.h"

namespace eng {

namespace {

// Buttons not listed here, such as Back, Guide and the stick clicks, give an empty result;
// translate then still takes the event but adds no key event.
std::optional<PadButton> padButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        default:
            return std::nullopt;
    }
}

void keyEvent(WindowEvent::Kind kind, KeyEvent key, std::vector<WindowEvent>& out) {
    WindowEvent event{kind};
    event.key = key;
    out.push_back(event);
}

// A stick counts as an arrow past half way, and lets go below a third, so a
// thumb resting near the line does not flicker.
constexpr int kPress = 16384;
// A third of the axis's top value 32767, rounded up. Values from here up to kPress, and the same
// span below zero, change nothing: the axis keeps whichever arrow it had, or none.
constexpr int kRelease = 10923;

}  // namespace

// A failed start is not fatal: the window runs on without pads. Pads already plugged in need no
// scan here, as SDL reports each of them with a device-added event once the subsystem runs.
WindowPads::WindowPads() {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) logDebug(std::string("no gamepads: ") + SDL_GetError());
}

// The pads must be closed while the subsystem still runs, so it is quit last, and only if this
// object started it.
WindowPads::~WindowPads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool WindowPads::translate(const SDL_Event& e, std::vector<WindowEvent>& out) {
    using K = WindowEvent::Kind;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // The index of a pad that came; the events after it name its instance.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                // Keyed by instance id because a device index shifts as pads come and go, while
                // button, axis and removal events carry the instance id.
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                logDebug(std::string("gamepad plugged in: ") + SDL_GameControllerName(pad));
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A pad that could not be opened was never stored, so its removal finds nothing to
            // close.
            if (const auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                logDebug("gamepad unplugged");
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const std::optional<PadButton> button = padButtonFromSdl(e.cbutton.button))
                keyEvent(e.type == SDL_CONTROLLERBUTTONDOWN ? K::KeyDown : K::KeyUp, keyForPadButton(*button), out);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            stick(e.caxis.which, e.caxis.axis, e.caxis.value, out);
            return true;
        default:
            return false;
    }
}

// Turns a stream of axis values into key presses and releases. On the X axis, 20000 presses Right,
// 12000 then keeps it held, and 5000 releases it.
void WindowPads::stick(SDL_JoystickID pad, Uint8 axis, Sint16 value, std::vector<WindowEvent>& out) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // A first event for this pad and axis creates the entry as 0, no arrow. X and Y are kept
    // apart, so a diagonal can hold two arrows at once.
    int& held = held_[{pad, axis}];
    const int v = value;
    int now = held;
    if (v >= kPress)
        now = 1;
    else if (v <= -kPress)
        now = -1;
    else if (v > -kRelease && v < kRelease)
        now = 0;
    if (now == held) return;
    // SDL's y grows downwards: a stick pushed up reads negative.
    const auto arrow = [axis](int direction) {
        if (axis == SDL_CONTROLLER_AXIS_LEFTX) return direction > 0 ? KeyCode::Right : KeyCode::Left;
        return direction > 0 ? KeyCode::Down : KeyCode::Up;
    };
    // A stick flung across between two events, say from 20000 to -20000, passes through both
    // lines: the old arrow is released before the opposite one is pressed.
    if (held != 0) keyEvent(WindowEvent::Kind::KeyUp, {arrow(held)}, out);
    if (now != 0) keyEvent(WindowEvent::Kind::KeyDown, {arrow(now)}, out);
    held = now;
}

}  // namespace eng
