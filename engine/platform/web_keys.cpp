// The page's key names for the engine's keys.
#include "engine/platform/web_keys.h"

#include <cstring>

namespace eng {

namespace {

struct Mapped {
    const char* code;
    KeyCode key;
};

constexpr Mapped kKeys[] = {
    {"Escape", KeyCode::Escape},
    {"Enter", KeyCode::Return},
    // The keypad's Enter confirms as Return does; a player reaches for either.
    {"NumpadEnter", KeyCode::Return},
    {"Space", KeyCode::Space},
    {"Tab", KeyCode::Tab},
    {"Backspace", KeyCode::Backspace},
    {"ArrowUp", KeyCode::Up},
    {"ArrowDown", KeyCode::Down},
    {"ArrowLeft", KeyCode::Left},
    {"ArrowRight", KeyCode::Right},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
    {"F1", KeyCode::F1},
    {"F2", KeyCode::F2},
    {"F3", KeyCode::F3},
    {"F4", KeyCode::F4},
    {"F5", KeyCode::F5},
    {"F6", KeyCode::F6},
    {"F7", KeyCode::F7},
    {"F8", KeyCode::F8},
    {"F9", KeyCode::F9},
    {"F10", KeyCode::F10},
    {"F11", KeyCode::F11},
    {"F12", KeyCode::F12},
};

}  // namespace

std::optional<KeyCode> keyCodeFromPage(const char* code, const char* key) {
    // A named key such as "Enter" is longer than one character, so its first letter is not taken
    // for a typed one; a space falls through to the table.
    if (std::strlen(key) == 1) {
        const char c = key[0];
        // Needs A to Z consecutive in KeyCode: 'c' gives A + 2, as 'C' does below.
        if (c >= 'a' && c <= 'z') return KeyCode(int(KeyCode::A) + (c - 'a'));
        if (c >= 'A' && c <= 'Z') return KeyCode(int(KeyCode::A) + (c - 'A'));
    }
    // The prefix match proves code[5] exists, and a digit there that code[6] does: "Digit7" gives
    // Digit0 + 7.
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
        return KeyCode(int(KeyCode::Digit0) + (code[5] - '0'));
    for (const Mapped& m : kKeys)
        if (std::strcmp(m.code, code) == 0) return m.key;
    // With no code the key listener returns false, leaving the key to the browser.
    return std::nullopt;
}

}  // namespace eng
