// The white, brown-outlined icons that sit on buttons and tiles.
#pragma once

#include <cairo.h>

#include "tools/artlib/palette.h"

namespace art {

enum class Icon {
    Play,   // triangle pointing right
    Star,   // rate the game
    Plus,   // more games
    Info,   // "i"
    House,  // home
    Pause,  // two bars
    Retry,  // circular arrow
    ChevronUp,
    ChevronDown,
    ArrowRight,  // next
    ArrowLeft,   // previous / back
    Grid,        // 3 x 3 squares: the level-select menu
    Cross,       // close
    Check,       // a tick: done, allowed
    Padlock,     // a locked level
    SoundOn,     // a speaker sending out two waves: music and effects playing
    SoundOff,    // the same speaker with a cross where the waves were: muted
};

// Draws the icon centred on (cx, cy) inside a square of edge `size`.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgba fill = palette::kWhite,
              Rgba outline = palette::kBrown);

}  // namespace art
