// The key names and the chords made of them.
#include "engine/keyboard.h"

#include <array>

namespace eng {

namespace {

// Turns key codes into names and chord strings, and parses chord strings back into events. One
// constant table, kNames, serves both directions: keyName indexes it by the enum's value, while
// keyNamed works out letters by arithmetic and searches the table for other names. parseKeyChord
// strips modifiers from the front and hands what is left to keyNamed. For a key of the enum, what
// keyChordName writes parses back to an equal event.
struct Named {
    KeyCode key;
    const char* name;
};

// In the enum's order, so that a key's entry is found by its value.
constexpr Named kNames[] = {
    {KeyCode::Escape, "Escape"},
    {KeyCode::Return, "Return"},
    {KeyCode::Space, "Space"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Up, "Up"},
    {KeyCode::Down, "Down"},
    {KeyCode::Left, "Left"},
    {KeyCode::Right, "Right"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::F1, "F1"},
    {KeyCode::F2, "F2"},
    {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"},
    {KeyCode::F6, "F6"},
    {KeyCode::F7, "F7"},
    {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"},
    {KeyCode::F10, "F10"},
    {KeyCode::F11, "F11"},
    {KeyCode::F12, "F12"},
    {KeyCode::Digit0, "0"},
    {KeyCode::Digit1, "1"},
    {KeyCode::Digit2, "2"},
    {KeyCode::Digit3, "3"},
    {KeyCode::Digit4, "4"},
    {KeyCode::Digit5, "5"},
    {KeyCode::Digit6, "6"},
    {KeyCode::Digit7, "7"},
    {KeyCode::Digit8, "8"},
    {KeyCode::Digit9, "9"},
    {KeyCode::A, "A"},
    {KeyCode::B, "B"},
    {KeyCode::C, "C"},
    {KeyCode::D, "D"},
    {KeyCode::E, "E"},
    {KeyCode::F, "F"},
    {KeyCode::G, "G"},
    {KeyCode::H, "H"},
    {KeyCode::I, "I"},
    {KeyCode::J, "J"},
    {KeyCode::K, "K"},
    {KeyCode::L, "L"},
    {KeyCode::M, "M"},
    {KeyCode::N, "N"},
    {KeyCode::O, "O"},
    {KeyCode::P, "P"},
    {KeyCode::Q, "Q"},
    {KeyCode::R, "R"},
    {KeyCode::S, "S"},
    {KeyCode::T, "T"},
    {KeyCode::U, "U"},
    {KeyCode::V, "V"},
    {KeyCode::W, "W"},
    {KeyCode::X, "X"},
    {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},
};

// Checked at compile time: entry i must hold the key of value i, or keyName would return another
// key's name. The size is compared with Z, so Z has to stay the enum's last key.
constexpr bool inEnumOrder() {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (size_t(kNames[i].key) != i) return false;
    return size_t(KeyCode::Z) + 1 == std::size(kNames);
}
static_assert(inEnumOrder(), "one name for every key, in the enum's order");

constexpr std::array<KeyCode, std::size(kNames)> kEveryKey = [] {
    std::array<KeyCode, std::size(kNames)> keys{};
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = kNames[i].key;
    return keys;
}();

// ASCII only and independent of the locale; other bytes pass through unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::optional<KeyCode> keyNamed(std::string_view name) {
    // Letters skip the table and rely on A to Z being consecutive in the enum: "m" becomes 'M', 12
    // past 'A', hence KeyCode::A + 12.
    if (name.size() == 1 && upper(name[0]) >= 'A' && upper(name[0]) <= 'Z')
        return KeyCode(int(KeyCode::A) + (upper(name[0]) - 'A'));
    // An exact match, so "escape" finds nothing; neither does an empty name, which is how "alt+"
    // gets rejected.
    for (const Named& n : kNames)
        if (name == n.name) return n.key;
    return std::nullopt;
}

}  // namespace

// The span views a constant of static lifetime, so callers may keep it.
std::span<const KeyCode> everyKeyCode() { return kEveryKey; }

const char* keyName(KeyCode key) {
    const size_t i = size_t(key);
    // A value outside the enum gives an empty name; a negative one turns into a huge size_t and
    // fails the same test.
    return i < std::size(kNames) ? kNames[i].name : "";
}

std::string keyChordName(const KeyEvent& key) {
    std::string chord;
    if (key.alt) chord += "alt+";
    if (key.shift) chord += "shift+";
    if (key.ctrl) chord += "ctrl+";
    return chord + keyName(key.key);
}

std::optional<KeyEvent> parseKeyChord(std::string_view chord) {
    // Escape is only a placeholder, replaced before the event is returned.
    KeyEvent event{KeyCode::Escape};
    for (;;) {
        const size_t plus = chord.find('+');
        if (plus == std::string_view::npos) break;
        const std::string_view modifier = chord.substr(0, plus);
        // Points at the flag to set; null for an unknown or empty modifier, as in "+M".
        bool* flag = sameIgnoringCase(modifier, "alt")     ? &event.alt
                     : sameIgnoringCase(modifier, "shift") ? &event.shift
                     : sameIgnoringCase(modifier, "ctrl")  ? &event.ctrl
                                                           : nullptr;
        // "alt+alt+M" is a slip, not a stronger alt.
        if (!flag || *flag) return std::nullopt;
        *flag = true;
        // "alt+shift+M" shrinks to "shift+M" and then to "M", where no plus is left and the loop
        // ends.
        chord.remove_prefix(plus + 1);
    }
    const std::optional<KeyCode> key = keyNamed(chord);
    if (!key) return std::nullopt;
    event.key = *key;
    return event;
}

}  // namespace eng
