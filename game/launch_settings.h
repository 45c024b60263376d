// What the program was asked to open at start-up. Ordinary launches run the
// splash screen; tools and tests may open a level's play scene directly.
#pragma once

namespace trellimar {

struct LaunchSettings {
    int startLevel = 0;  // 1..30 opens that level's play scene; the store is left alone
    bool mute = false;   // silent for this run, whatever the sound setting says
};

LaunchSettings& launchSettings();

}  // namespace trellimar
