// The window back end's keys: SDL's key codes as the engine's. A key code
// names the key by what it types in the player's layout, so the M of a
// French keyboard is its M, not the key where a US keyboard has it.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/keyboard.h"

namespace eng {

// sdlKeycode: an SDL_Keycode; empty for keys the engine does not know.
std::optional<KeyCode> keyCodeFromSdl(int32_t sdlKeycode);

}  // namespace eng
