// The browser tests' way to play a level for real: reads the page's dump on
// standard input and prints the drag (a script line in window pixels) that
// takes the first piece of the level's solution not yet fitted from the tray
// to its place, or nothing once every piece is fitted. The same solutions
// and the game's own geometry as the headless scenario tests use.
#include <cstdlib>
#include <iostream>

#include "tests/support/play_geometry.h"

int main(int argc, char** argv) {
    using namespace trellimar::test;
    if (argc != 2) {
        std::cerr << "usage: next_drag LEVEL < DUMP.json\n";
        return 2;
    }
    const nlohmann::json dump = nlohmann::json::parse(std::cin);
    const nlohmann::json& viewport = dump.at("viewport");
    PlayGeometry geometry(viewport.at("w").get<float>(), viewport.at("h").get<float>());
    geometry.windowOrigin = {viewport.at("x").get<float>(), viewport.at("y").get<float>()};
    for (const Placement& p : solutionOf(std::atoi(argv[1]))) {
        if (pieceEntry(dump, p.piece).at("fitted").get<bool>()) continue;
        std::cout << geometry.dragFromTray(dump, p);
        return 0;
    }
    return 0;
}
