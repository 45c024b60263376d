// One painter per screen; each writes that screen's images under their
// asset names. Sizes follow the screens' layouts: full-screen backgrounds at
// 1024 x 768, everything scaled by factorX/factorY for the 2048 x 1536 design.
#pragma once

#include "tools/screens/screen_paint.h"

namespace screens {

void paintSharedBackground(AssetOutput& out);  // the sky behind most screens
void paintSplash(AssetOutput& out);
void paintMainMenu(AssetOutput& out);
void paintLevelSelect(AssetOutput& out);
void paintHelpPages(AssetOutput& out);
void paintPauseOverlay(AssetOutput& out);
void paintVictoryOverlay(AssetOutput& out);
void paintPlayScreen(AssetOutput& out);

}  // namespace screens
