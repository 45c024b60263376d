// Draws every screen image (backgrounds, panels, buttons, level buttons,
// stars, help pages, splash, play-screen frames) into the folder given as
// the only argument.
#include <cstdio>

#include "tools/screens/screen_images.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    screens::AssetOutput out(argv[1]);
    screens::paintSharedBackground(out);
    screens::paintSplash(out);
    screens::paintMainMenu(out);
    screens::paintLevelSelect(out);
    screens::paintHelpPages(out);
    screens::paintPauseOverlay(out);
    screens::paintVictoryOverlay(out);
    screens::paintPlayScreen(out);
    return out.ok() ? 0 : 1;
}
