// Every screen lays itself out for a 2048 x 1536 design with factors taken
// from the window size while it is built; backgrounds are authored at
// 1024 x 768 and the main menu's column at 2048 x 2732. Design positions are
// stretched per axis, not letter-boxed. This is the one place the design
// sizes turn into factors: screens, tests, benchmarks and tools all take
// theirs from here.
#pragma once

#include "engine/math.h"

namespace trellimar {

struct ScreenMetrics {
    float factorX = 0;      // W / 2048: x and horizontal scale of ordinary elements
    float factorY = 0;      // H / 1536: y, vertical scale, and the board's uniform scale
    float bgFactorX = 0;    // W / 1024: horizontal scale of full-screen backgrounds
    float bgFactorY = 0;    // H / 768: vertical scale of full-screen backgrounds
    float menuFactorY = 0;  // H / 2732: y of the main menu's column

    // The design sizes, in design units.
    static constexpr eng::Size kDesign{2048, 1536};
    static constexpr eng::Size kBackground{1024, 768};
    static constexpr float kMenuHeight = 2732;
    // The aspects (width over height) the screens hold at, as measured:
    // narrower than 4:3 the board's frame meets the tray's; wider than 1.9
    // the tray's down button (which grows with the width) starts to leave
    // the window at the bottom, and past 2.25 the level select's bottom row
    // follows. A window outside them gets a layout area of the nearest one.
    static constexpr float kNarrowestAspect = 4.0f / 3.0f;
    static constexpr float kWidestAspect = 1.9f;

    static ScreenMetrics forWindow(eng::Size window) {
        return {window.width / kDesign.width, window.height / kDesign.height, window.width / kBackground.width,
                window.height / kBackground.height, window.height / kMenuHeight};
    }
    // A design point in window pixels.
    eng::Vec2 design(float x, float y) const { return {x * factorX, y * factorY}; }
    // A background point (1024 x 768 units) in window pixels.
    eng::Vec2 background(float x, float y) const { return {x * bgFactorX, y * bgFactorY}; }
};

}  // namespace trellimar
