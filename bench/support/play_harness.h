// A play scene built in-process for benchmarks: level N at a window size,
// pieces placed through the real touch listener (eng::Touch events, one
// frame each, as the headless driver sends them) and frames stepped with
// Director::frame at 60 a second of virtual time, without drawing.
#pragma once

#include <vector>

#include "engine/math.h"
#include "tests/support/play_geometry.h"

namespace trellimar {
class MyPlayArea;
}

namespace trellimar::bench {

// The solver's solutions and the board's geometry, as the tests read them.
using test::Placement;
using test::solutionOf;

constexpr float kFrameSeconds = 1.0f / 60;

class PlayHarness {
public:
    // Opens the level's play scene (texture cache emptied first, as the game
    // does before every play scene) in a headless window of width x height
    // and lets the tray pieces fall into place.
    PlayHarness(int level, int width, int height);
    // Ends the scene and clears every timer and listener.
    ~PlayHarness();
    PlayHarness(const PlayHarness&) = delete;
    PlayHarness& operator=(const PlayHarness&) = delete;

    MyPlayArea& area() const { return *area_; }

    void frame(bool draw = false);
    void wait(double seconds);
    // One touch event, then one frame.
    void down(eng::Vec2 p);
    void move(eng::Vec2 p);
    void up(eng::Vec2 p);

    // Where to touch tray piece n, and where its centre goes for a placement.
    eng::Vec2 trayTouchPoint(int piece) const;
    eng::Vec2 fittedCentre(const Placement& p) const;
    // Drags the piece from the tray to the placement over 0.3 s and waits
    // for the judgement.
    void place(const Placement& p);
    // Places the first `count` pieces of the level's solution; stops the
    // program if any of them is not fitted.
    void placeSolution(int count);

    // A placement of the piece inside the silhouette's frame that covers at
    // least one empty cell and no fitted piece or blocked cell, given the
    // placements made so far.
    Placement overEmptyCell(int piece, const std::vector<Placement>& placed) const;

private:
    int level_;
    test::PlayGeometry geometry_;
    MyPlayArea* area_ = nullptr;
};

// Stops the benchmark program with a message: a scene that is not in the
// state a benchmark means to measure must not yield a figure.
[[noreturn]] void fail(const char* what);

}  // namespace trellimar::bench
