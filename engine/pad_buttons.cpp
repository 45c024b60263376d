// The pad's buttons, their names and the keys they stand for.
#include "engine/pad_buttons.h"

namespace eng {

namespace {

// Turns pad buttons into key events and names into buttons. Both lookups scan one constant table
// from the front, so a button's name and its key stay together in a single row and a new button
// needs just one more entry.
struct Button {
    PadButton button;
    const char* name;
    KeyEvent key;
};

constexpr Button kButtons[] = {
    {PadButton::A, "a", {KeyCode::Return}},
    {PadButton::B, "b", {KeyCode::Escape}},
    {PadButton::X, "x", {KeyCode::Tab}},
    {PadButton::Y, "y", {KeyCode::Tab, false, true, false}},
    {PadButton::Start, "start", {KeyCode::P}},
    {PadButton::DpadUp, "dpup", {KeyCode::Up}},
    {PadButton::DpadDown, "dpdown", {KeyCode::Down}},
    {PadButton::DpadLeft, "dpleft", {KeyCode::Left}},
    {PadButton::DpadRight, "dpright", {KeyCode::Right}},
    {PadButton::LeftShoulder, "leftshoulder", {KeyCode::PageUp}},
    {PadButton::RightShoulder, "rightshoulder", {KeyCode::PageDown}},
};

}  // namespace

KeyEvent keyForPadButton(PadButton button) {
    for (const Button& b : kButtons)
        if (b.button == button) return b.key;
    // Reached only by a value without a row above, which then acts like B.
    return {KeyCode::Escape};
}

// The match is exact and case-sensitive, so "A" gives an empty result.
std::optional<PadButton> parsePadButton(std::string_view name) {
    for (const Button& b : kButtons)
        if (name == b.name) return b.button;
    return std::nullopt;
}

}  // namespace eng
