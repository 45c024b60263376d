// The gamepad as the game hears it: each button stands for a key, so every
// screen that answers keys answers a pad the same way (the d-pad and the
// left stick are the arrows, A is Return, B Escape, Start P, X Tab, Y
// Shift+Tab, the shoulders PageUp and PageDown).
#pragma once

#include <optional>
#include <string_view>

#include "engine/keyboard.h"

namespace eng {

enum class PadButton { A, B, X, Y, Start, DpadUp, DpadDown, DpadLeft, DpadRight, LeftShoulder, RightShoulder };

KeyEvent keyForPadButton(PadButton button);

// SDL's names of the buttons: "a", "b", "x", "y", "start", "dpup", "dpdown",
// "dpleft", "dpright", "leftshoulder", "rightshoulder". Empty for others.
std::optional<PadButton> parsePadButton(std::string_view name);

}  // namespace eng
