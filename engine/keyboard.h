// Keys as the engine knows them: the few a casual game answers to (menus,
// sound, fullscreen, moving a selection), named as SDL names them so that a
// script, a log line and a player's settings all read the same.
//
// A chord is a key name after any of "alt+", "shift+" and "ctrl+" (each at
// most once, in any order and any case): "Escape", "alt+Return",
// "shift+Tab", "Ctrl+M". Letters are taken in either case ("m" is M); every
// other name only as spelled here.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace eng {

// The letters and the digits each run in order, so that a back end can
// count from A or from 0.
enum class KeyCode {
    Escape,
    Return,
    Space,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
};

struct KeyEvent {
    KeyCode key;
    bool alt = false;
    bool shift = false;
    bool ctrl = false;

    bool operator==(const KeyEvent&) const = default;
};

// Every key of the enum, in its order.
std::span<const KeyCode> everyKeyCode();

// SDL's name of the key ("Escape", "PageUp", "F11", "0", "M").
const char* keyName(KeyCode key);

// The chord as parseKeyChord reads it back, modifiers in the order alt,
// shift, ctrl: "alt+shift+M".
std::string keyChordName(const KeyEvent& key);

// Empty for anything that is not a chord as described above.
std::optional<KeyEvent> parseKeyChord(std::string_view chord);

}  // namespace eng
