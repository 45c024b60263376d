// SDL's key codes for the engine's keys.
#include "engine/platform/window_keys.h"

#include <SDL.h>

namespace eng {

namespace {

struct Mapped {
    SDL_Keycode sdl;
    KeyCode key;
};

constexpr Mapped kKeys[] = {
    {SDLK_ESCAPE, KeyCode::Escape},
    {SDLK_RETURN, KeyCode::Return},
    // The keypad's Enter confirms as Return does; a player reaches for either.
    {SDLK_KP_ENTER, KeyCode::Return},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_UP, KeyCode::Up},
    {SDLK_DOWN, KeyCode::Down},
    {SDLK_LEFT, KeyCode::Left},
    {SDLK_RIGHT, KeyCode::Right},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_F1, KeyCode::F1},
    {SDLK_F2, KeyCode::F2},
    {SDLK_F3, KeyCode::F3},
    {SDLK_F4, KeyCode::F4},
    {SDLK_F5, KeyCode::F5},
    {SDLK_F6, KeyCode::F6},
    {SDLK_F7, KeyCode::F7},
    {SDLK_F8, KeyCode::F8},
    {SDLK_F9, KeyCode::F9},
    {SDLK_F10, KeyCode::F10},
    {SDLK_F11, KeyCode::F11},
    {SDLK_F12, KeyCode::F12},
};

}  // namespace

std::optional<KeyCode> keyCodeFromSdl(int32_t sdlKeycode) {
    // SDL's letter and digit codes are their lower-case characters.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return KeyCode(int(KeyCode::A) + (sdlKeycode - SDLK_a));
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return KeyCode(int(KeyCode::Digit0) + (sdlKeycode - SDLK_0));
    for (const Mapped& m : kKeys)
        if (m.sdl == sdlKeycode) return m.key;
    return std::nullopt;
}

}  // namespace eng
