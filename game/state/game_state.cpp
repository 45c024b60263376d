// Storage of the shared game state.
#include "game/state/game_state.h"

namespace trellimar {

int32_t WhichLevel = 0;
int32_t CountMoves = 0;
int32_t Time = 0;
int32_t Minutes = 0;
bool IsPauseScreen = false;
bool IsOverlayOpen = false;

}  // namespace trellimar
