// The engine's key names are SDL's own, and the window back end maps each
// SDL key of that name to that key: a name in a script, a log line or a
// player's settings means the key SDL means by it.
#include "engine/platform/window_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(WindowKeys, EveryKeyIsTheSdlKeyOfItsName) {
    for (KeyCode key : everyKeyCode()) {
        const char* name = keyName(key);
        SCOPED_TRACE(name);
        const SDL_Keycode sdl = SDL_GetKeyFromName(name);
        ASSERT_NE(sdl, SDLK_UNKNOWN) << "SDL knows no key of this name";
        EXPECT_STREQ(SDL_GetKeyName(sdl), name);
        EXPECT_EQ(keyCodeFromSdl(sdl), key);
    }
}

TEST(WindowKeys, KeysTheEngineDoesNotKnowAreLeftOut) {
    for (SDL_Keycode sdl : {SDLK_UNKNOWN, SDLK_LSHIFT, SDLK_RCTRL, SDLK_LALT, SDLK_CAPSLOCK, SDLK_F13, SDLK_HOME,
                            SDLK_DELETE, SDLK_KP_1, SDLK_MINUS, SDLK_QUOTE, SDLK_AUDIOMUTE})
        EXPECT_FALSE(keyCodeFromSdl(sdl)) << SDL_GetKeyName(sdl);
}

}  // namespace
}  // namespace eng
