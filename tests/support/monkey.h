// A seeded monkey for the headless game. It picks each next input from its
// random source and the latest dump: taps on what it can see (buttons most
// of all), taps and drags anywhere, bursts of rapid taps, touches held across
// frames, fades and a trip to the background, and in a level now and then
// the level's solution, so that it gets past the menus, solves levels and
// reaches the victory overlay. The same seed and the same game give the same
// events, so the script it wrote replays a failure exactly.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "tests/support/play_geometry.h"

namespace trellimar::test {

class Monkey {
public:
    // width, height: the game's window in pixels.
    Monkey(uint32_t seed, int width, int height);

    // Script lines (each ending in a newline) of the next event, chosen
    // with the latest dump of the game.
    std::string nextEvent(const nlohmann::json& dump);

private:
    enum class Kind {
        TapSeen,
        TapAnywhere,
        DragAnywhere,
        Burst,
        Held,
        Background,
        ShortWait,
        LongWait,
        DragTrayPiece,
        DragBoardPiece,
        Solve
    };

    Kind pick(bool inLevel);
    std::string tapSeen(const nlohmann::json& dump);
    std::string burst(const nlohmann::json& dump);
    std::string held();
    std::string dragTrayPiece(const nlohmann::json& dump);
    std::string dragBoardPiece(const nlohmann::json& dump);
    std::string solveStep(const nlohmann::json& dump);
    std::string dragAnywhere();

    float randomX();
    float randomY();
    double uniform(double from, double to);
    std::string waitLine(double seconds) const;

    std::mt19937 random_;
    int width_, height_;
    PlayGeometry geometry_;
};

}  // namespace trellimar::test
