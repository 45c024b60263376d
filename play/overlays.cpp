// The overlay makers the screens registered.
#include "play/overlays.h"

#include "engine/layer.h"

namespace trellimar {

namespace {
// Constant initialisation makes both pointers null before any dynamic initialiser runs, so a
// registration made that early is not overwritten afterwards.
OverlayMaker g_pause = nullptr;
OverlayMaker g_victory = nullptr;
}  // namespace

// Each call replaces both makers, so passing null for one drops the maker set before.
void registerOverlayMakers(OverlayMaker pause, OverlayMaker victory) {
    g_pause = pause;
    g_victory = victory;
}

eng::RefPtr<eng::Layer> createPauseOverlay() { return g_pause ? g_pause() : nullptr; }

eng::RefPtr<eng::Layer> createVictoryOverlay() { return g_victory ? g_victory() : nullptr; }

}  // namespace trellimar
