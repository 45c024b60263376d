// Keys that work on every screen, even while a mouse button is held: M
// turns the sound over, F11 and Alt+Enter desktop fullscreen.
#pragma once

namespace trellimar {

void listenForAppKeys();

}  // namespace trellimar
