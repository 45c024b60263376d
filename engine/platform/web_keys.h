// The page's keys as the engine's: the same keys the desktop window answers.
#pragma once

#include <optional>

#include "engine/keyboard.h"

namespace eng {

// code: the key's place on the keyboard (KeyboardEvent.code, "KeyM",
// "ArrowUp"); key: what it types in the player's layout (KeyboardEvent.key).
// Letters follow the layout, as SDL's key codes do on the desktop; digits
// and named keys their place, so that Shift+1 is still 1.
std::optional<KeyCode> keyCodeFromPage(const char* code, const char* key);

}  // namespace eng
