// The game's four sound effects, each played once when it happens.
#pragma once

#include "tools/soundgen/signal.h"

namespace trellimar::soundgen {

Signal buttonClick();   // soft wooden "tock", about 80 ms
Signal correctFit();    // bright two-note rising chime, about 350 ms
Signal wrongFit();      // soft low "bonk" falling in pitch, about 300 ms
Signal puzzleSolved();  // cheerful arpeggio fanfare, about 1.8 s

}  // namespace trellimar::soundgen
