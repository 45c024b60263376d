// Playing a level with keys or pad buttons alone, as a player without a
// mouse would: lift each piece of the solution from the tray (its digit, or
// X presses on a pad until it is the one carried), step it to its place
// with the arrows, drop it. Decides from the game's own dump each time.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/game_session.h"
#include "tests/support/play_geometry.h"

namespace trellimar::test {

enum class Controls { Keys, Pad };

// The board cell a placement's anchor lands on: where the cursor must be.
struct Cell {
    int row = 0, column = 0;
};
Cell anchorCellOf(const Placement& p);

// The script line that presses what stands for the key on the controls
// ("Return" is "key Return" or "pad a"), newline included.
std::string pressLine(Controls controls, const std::string& key);

// What a level's outcome is made of: the counter, each piece's state, place
// and opacity, the cells' coverage, the moves handed on, the store, and how
// many fits and refusals were heard.
nlohmann::json outcomeOf(const nlohmann::json& dump);

class KeyPlayer {
public:
    KeyPlayer(GameSession& session, Controls controls) : s_(session), controls_(controls) {}
    // Lifts the piece, steps it to the placement and drops it; false (with
    // the reason in `error`) when the game never let it be lifted.
    bool place(const Placement& p);
    // Every placement of the level's solution, in order, then the wait for
    // the victory overlay; returns that dump.
    nlohmann::json solve(int level);
    void press(const std::string& key) { s_.send(pressLine(controls_, key)); }
    // Arrow presses that take the cursor from where the dump has it to the cell.
    void stepTo(const nlohmann::json& dump, Cell to);
    std::string error;

private:
    bool lift(int piece);
    GameSession& s_;
    Controls controls_;
};

}  // namespace trellimar::test
