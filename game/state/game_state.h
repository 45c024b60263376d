// The values screens hand to each other: process-wide, all zero at start,
// never persisted. Read and written directly by name on the main thread.
#pragma once

#include <cstdint>

#include "play/content/level_catalogue.h"  // kLevelCount

namespace trellimar {

extern int32_t WhichLevel;  // level being played or about to be, 1..30; 0 until chosen
extern int32_t CountMoves;  // move count of the level just solved
extern int32_t Time;        // seconds part of the level clock, 0..59
extern int32_t Minutes;     // whole minutes of the level clock
extern bool IsPauseScreen;  // the pause overlay is open over the play area
extern bool IsOverlayOpen;  // the help pages are open over the main menu

}  // namespace trellimar
