// The menu's background music: a calm, playful loop that repeats without a seam.
#pragma once

#include "tools/soundgen/signal.h"

namespace trellimar::soundgen {

// Eight bars of 4/4 at 120 beats per minute (16 s), rendered as a loop
// signal, so the last sample flows straight into the first.
Signal menuMusicLoop();

}  // namespace trellimar::soundgen
