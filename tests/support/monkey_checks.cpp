// The checks on dumps and stores shared by the monkey and the kill test.
#include "tests/support/monkey_checks.h"

#include <algorithm>
#include <cstdio>
#include <regex>

namespace trellimar::test {

namespace {

// Looks for contradictions in dumps and progress stores and returns a line of text for each, going
// on after the first. The dump checks read fields with at(), so a missing one throws instead of
// being listed, while the store checks use find() and treat an absent key as a flag not set or a
// rating of 0. storeProblems judges one store by itself; progressLost and mergedProgress set two
// stores side by side, key by key.
constexpr int kLevels = 30;

std::string levelKey(const char* prefix, int level) { return prefix + std::to_string(level); }

// Anything but a boolean true reads as false, without a throw; storeProblems reports wrong types
// in its own loop over the keys.
bool flagOf(const nlohmann::json& store, const std::string& key) {
    const auto it = store.find(key);
    return it != store.end() && it->is_boolean() && it->get<bool>();
}

int ratingOf(const nlohmann::json& store, int level) {
    const auto it = store.find(levelKey("LevelNo", level));
    return it != store.end() && it->is_number_integer() ? it->get<int>() : 0;
}

bool hasLayer(const nlohmann::json& dump, const std::string& name) {
    const auto& layers = dump.at("layers");
    return std::find(layers.begin(), layers.end(), name) != layers.end();
}

// Both bounds are allowed. The type test comes first because reading a string or null as an int
// throws.
void checkRange(std::vector<std::string>& problems, const nlohmann::json& state, const char* name, int low, int high) {
    const auto& v = state.at(name);
    if (!v.is_number_integer() || v.get<int>() < low || v.get<int>() > high)
        problems.push_back(std::string(name) + " = " + v.dump() + ", outside " + std::to_string(low) + ".." +
                           std::to_string(high));
}

void checkPlayArea(std::vector<std::string>& problems, const nlohmann::json& play) {
    if (play.at("moveCount").get<int>() < 0) problems.push_back("moveCount " + play.at("moveCount").dump());
    const int selected = play.at("selectedPiece").get<int>();
    if (selected < 0 || selected > 15) problems.push_back("selectedPiece " + std::to_string(selected));
    const auto& pieces = play.at("pieces");
    if (pieces.size() != 15) problems.push_back(std::to_string(pieces.size()) + " pieces");
    for (const auto& piece : pieces) {
        // JSON has no NaN or infinity, and nlohmann's writer puts null for them, so a coordinate
        // that went wrong that way shows up here as no number.
        for (const char* sprite : {"board", "tray", "shadow"}) {
            for (const char* field : {"x", "y", "scaleX", "scaleY"})
                if (!piece.at(sprite).at(field).is_number())
                    problems.push_back("piece " + piece.at("n").dump() + " " + sprite + "." + field + " is " +
                                       piece.at(sprite).at(field).dump());
        }
    }
    const auto& cells = play.at("cells");
    if (cells.size() != 81) problems.push_back(std::to_string(cells.size()) + " cells");
    // Cell 13 must be row 1, column 4, so its name has to be shape_bg,1,4 and a flag from 0 to 2.
    // sscanf has to return exactly 3: a 4 means that %c caught a character after the flag.
    for (size_t i = 0; i < cells.size(); ++i) {
        int row = -1, column = -1, flag = -1;
        char end = 0;
        const std::string name = cells[i].get<std::string>();
        if (std::sscanf(name.c_str(), "shape_bg,%d,%d,%d%c", &row, &column, &flag, &end) != 3 || row != int(i / 9) ||
            column != int(i % 9) || flag < 0 || flag > 2)
            problems.push_back("cell " + std::to_string(i) + " named \"" + name + "\"");
    }
}

}  // namespace

std::vector<std::string> stateProblems(const nlohmann::json& dump) {
    std::vector<std::string> problems;
    const auto& state = dump.at("state");
    checkRange(problems, state, "WhichLevel", 0, kLevels);
    checkRange(problems, state, "CountMoves", 0, 1 << 30);
    checkRange(problems, state, "Time", 0, 59);
    checkRange(problems, state, "Minutes", 0, 1 << 30);
    // The flags say that an overlay is open; it cannot be open without
    // being there (it may linger a moment after the flag clears).
    if (state.at("IsPauseScreen") == true && !hasLayer(dump, "PauseScreen"))
        problems.push_back("IsPauseScreen set without a PauseScreen in " + dump.at("layers").dump());
    if (state.at("IsOverlayOpen") == true && !hasLayer(dump, "HelpScreen"))
        problems.push_back("IsOverlayOpen set without a HelpScreen in " + dump.at("layers").dump());
    for (const auto& n : dump.at("nodes"))
        if (!n.at("x").is_number() || !n.at("y").is_number())
            problems.push_back("node " + n.at("id").dump() + " at " + n.at("x").dump() + ", " + n.at("y").dump());
    if (dump.contains("play")) checkPlayArea(problems, dump.at("play"));
    return problems;
}

std::vector<std::string> storeProblems(const nlohmann::json& store) {
    std::vector<std::string> problems;
    // At most two digits and no leading zero: LevelNo07 and LevelNo100 do not match, get level 0
    // and are reported as unknown keys.
    static const std::regex kKey("(UnlockLevel|LevelNo|TowStarLevelNo|ThreeStarLevelNo)([1-9][0-9]?)");
    for (const auto& [key, value] : store.items()) {
        std::smatch m;
        const int level = std::regex_match(key, m, kKey) ? std::stoi(m[2]) : 0;
        const bool isRating = level && m[1] == "LevelNo";
        // A solved level 30 calls for UnlockLevel31 below, so that prefix alone may go one past
        // kLevels. The order of the branches matters: the type is settled before the rating is
        // read as an int.
        if (level < 1 || level > (m[1] == "UnlockLevel" ? kLevels + 1 : kLevels)) {
            problems.push_back("unknown key " + key);
        } else if (isRating ? !value.is_number_integer() : !value.is_boolean()) {
            problems.push_back(key + " has the wrong type: " + value.dump());
        } else if (value == false) {
            problems.push_back(key + " is false");
        } else if (isRating && (value.get<int>() < 1 || value.get<int>() > 3)) {
            problems.push_back(key + " = " + value.dump());
        }
    }
    for (int level = 1; level <= kLevels; ++level) {
        const int rating = ratingOf(store, level);
        const std::string n = std::to_string(level);
        // The rule runs from flag to rating: ThreeStarLevelNo5 needs LevelNo5 = 3, but a 3 without
        // the flag is not reported.
        if (flagOf(store, levelKey("ThreeStarLevelNo", level)) && rating != 3)
            problems.push_back("ThreeStarLevelNo" + n + " with LevelNo" + n + " = " + std::to_string(rating));
        if (flagOf(store, levelKey("TowStarLevelNo", level)) && rating < 2)
            problems.push_back("TowStarLevelNo" + n + " with LevelNo" + n + " = " + std::to_string(rating));
        if (rating >= 1 && !flagOf(store, levelKey("UnlockLevel", level + 1)))
            problems.push_back("level " + n + " solved but level " + std::to_string(level + 1) + " locked");
        // Level 1 has no predecessor, so its unlock entry needs no solved level.
        if (level > 1 && flagOf(store, levelKey("UnlockLevel", level)) && ratingOf(store, level - 1) < 1)
            problems.push_back("level " + n + " unlocked but level " + std::to_string(level - 1) + " unsolved");
    }
    return problems;
}

std::vector<std::string> progressLost(const nlohmann::json& before, const nlohmann::json& after) {
    std::vector<std::string> problems;
    // Walks only the keys of before, so new entries in after are gains and pass. A rating going
    // from 2 to 3 passes, from 3 to 2 is reported; a flag that stays in the store counts as lost
    // only if it was true.
    for (const auto& [key, value] : before.items()) {
        const auto it = after.find(key);
        if (it == after.end())
            problems.push_back(key + " (" + value.dump() + ") is gone");
        else if (value.is_boolean() ? (value == true && *it != true) : (!it->is_number() || *it < value))
            problems.push_back(key + " went from " + value.dump() + " to " + it->dump());
    }
    return problems;
}

nlohmann::json mergedProgress(const nlohmann::json& a, const nlohmann::json& b) {
    // Starts from a and folds b in: a key in just one store is kept as it is, two flags are joined
    // with or, and of two ratings the higher stays, so 1 and 3 give 3.
    nlohmann::json merged = a;
    for (const auto& [key, value] : b.items()) {
        auto it = merged.find(key);
        if (it == merged.end())
            merged[key] = value;
        else if (value.is_boolean())
            *it = it->is_boolean() && (it->get<bool>() || value.get<bool>());
        else if (value.is_number() && (!it->is_number() || value > *it))
            *it = value;
    }
    return merged;
}

}  // namespace trellimar::test
