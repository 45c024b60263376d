/*
 * Turns placements of a level's solution into key or pad presses and condenses a dump into the
 * values that tell how a level went. KeyPlayer works in a loop with the running game: solve()
 * hands each placement to place(), which lifts the piece, steps the cursor to its anchor cell and
 * presses Return. Lifting and stepping both start from a new dump, so the presses follow the state
 * the game reports and not a guess. The session is only borrowed and must outlive the player.
 */
#include "tests/support/key_play.h"

#include <algorithm>
#include <map>

#include "play/content/piece_shapes.h"

namespace trellimar::test {

namespace {

// The pad's names of the keys a level uses.
const std::map<std::string, std::string>& padButtons() {
    static const std::map<std::string, std::string> buttons = {
        {"Return", "a"},
        {"Escape", "b"},
        {"Tab", "x"},
        {"shift+Tab", "y"},
        {"P", "start"},
        {"Up", "dpup"},
        {"Down", "dpdown"},
        {"Left", "dpleft"},
        {"Right", "dpright"},
        {"PageUp", "leftshoulder"},
        {"PageDown", "rightshoulder"},
    };
    return buttons;
}

// Index of the piece in the dump's lift list, or -1 when it isn't there and so can't be picked
// now.
int liftRank(const nlohmann::json& dump, int piece) {
    const auto& lift = dump.at("keyboard").at("lift");
    for (size_t i = 0; i < lift.size(); ++i)
        if (lift[i] == piece) return int(i);
    return -1;
}

}  // namespace

Cell anchorCellOf(const Placement& p) {
    const PieceShape& s = pieceShape(p.piece);
    return {p.row + s.anchorCellRow(), p.column + s.anchorCellCol()};
}

std::string pressLine(Controls controls, const std::string& key) {
    if (controls == Controls::Keys) return "key " + key + "\n";
    // A key missing from the table makes at() throw, so an unmapped key fails the test on a pad
    // instead of being skipped.
    return "pad " + padButtons().at(key) + "\n";
}

void KeyPlayer::stepTo(const nlohmann::json& dump, Cell to) {
    const auto& cursor = dump.at("keyboard").at("cursor");
    const int row = cursor.at("row"), column = cursor.at("column");
    std::string lines;
    // At most one loop of each pair runs. From row 2, column 5 to row 4, column 3 this sends Down
    // twice, then Left twice, all in one go.
    for (int r = row; r < to.row; ++r) lines += pressLine(controls_, "Down");
    for (int r = row; r > to.row; --r) lines += pressLine(controls_, "Up");
    for (int c = column; c < to.column; ++c) lines += pressLine(controls_, "Right");
    for (int c = column; c > to.column; --c) lines += pressLine(controls_, "Left");
    s_.send(lines);
}

bool KeyPlayer::lift(int piece) {
    // A piece out of sight waits behind the tray's other half; one put back
    // may need a moment to come free of its neighbour.
    for (int tries = 0; tries < 40; ++tries) {
        // Each try acts once and then looks again, so success is seen only in the dump of a later
        // try, and a press that had no effect is simply repeated.
        const nlohmann::json d = s_.dump();
        if (d.at("keyboard").at("piece") == piece) return true;
        const int rank = liftRank(d, piece);
        if (rank < 0) {
            // Tries 2, 5, 8 and so on switch the tray's half if the piece is still unlisted; the
            // tries between only wait, giving a neighbour time to clear.
            if (tries % 3 == 2) press(d.at("play").at("trayRaised") == true ? "PageDown" : "PageUp");
            s_.wait(0.4);
        } else if (controls_ == Controls::Keys && rank < 9) {
            // Digits count from 1, so rank 0 is key 1 and rank 8 is key 9. Later ranks, and the
            // pad at any rank, go by Tab.
            s_.send("key " + std::to_string(rank + 1) + "\n");
        } else {
            // Tab goes up the tray from the piece carried, or from the bottom.
            press("Tab");
        }
    }
    error = "piece " + std::to_string(piece) + " never came to be carried";
    return false;
}

nlohmann::json outcomeOf(const nlohmann::json& d) {
    nlohmann::json o;
    const auto& play = d.at("play");
    o["moveCount"] = play.at("moveCount");
    o["levelSolved"] = play.at("levelSolved");
    o["cells"] = play.at("cells");
    for (const auto& p : play.at("pieces"))
        o["pieces"].push_back({{"n", p.at("n")},
                               {"held", p.at("held")},
                               {"fitted", p.at("fitted")},
                               {"inTray", p.at("inTray")},
                               {"x", p.at("board").at("x")},
                               {"y", p.at("board").at("y")},
                               {"opacity", p.at("board").at("opacity")}});
    o["CountMoves"] = d.at("state").at("CountMoves");
    o["store"] = d.at("store");
    o["fits"] = soundCount(d, "correct_fit.mp3");
    o["refusals"] = soundCount(d, "wrong_fit.mp3");
    return o;
}

bool KeyPlayer::place(const Placement& p) {
    if (!lift(p.piece)) return false;
    // The dump is taken after the lift, so the steps count from where the cursor stands with the
    // piece carried.
    stepTo(s_.dump(), anchorCellOf(p));
    press("Return");
    s_.wait(0.4);
    return true;
}

nlohmann::json KeyPlayer::solve(int level) {
    // Stops at the first piece that can't be lifted, yet still returns a dump; the reason is left
    // in error.
    for (const Placement& p : solutionOf(level))
        if (!place(p)) break;
    s_.wait(2.0);
    return s_.dump();
}

}  // namespace trellimar::test
