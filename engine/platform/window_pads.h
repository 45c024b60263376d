// Gamepads for the desktop window, through SDL's game controller API: any
// number plugged in or out while the game runs, their buttons and left
// stick turned into the key events they stand for (engine/pad_buttons.h).
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "engine/platform/gl_context.h"

namespace eng {

class WindowPads {
public:
    WindowPads();
    ~WindowPads();
    WindowPads(const WindowPads&) = delete;
    WindowPads& operator=(const WindowPads&) = delete;

    // Takes the event when it is a pad's; true then.
    bool translate(const SDL_Event& e, std::vector<WindowEvent>& out);

private:
    void stick(SDL_JoystickID pad, Uint8 axis, Sint16 value, std::vector<WindowEvent>& out);

    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    // The arrow each stick axis holds down: -1, 0 or 1, by pad and axis.
    std::map<std::pair<SDL_JoystickID, Uint8>, int> held_;
};

}  // namespace eng
