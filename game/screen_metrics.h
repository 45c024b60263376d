// Every screen lays itself out for a 2048 x 1536 design with factors taken
// from the window size while it is built; backgrounds are authored at
// 1024 x 768. Design positions are stretched per axis, not letter-boxed.
#pragma once

#include "engine/math.h"

namespace trellimar {

struct ScreenMetrics {
    float factorX = 0;    // W / 2048: x and horizontal scale of ordinary elements
    float factorY = 0;    // H / 1536: y, vertical scale, and the board's uniform scale
    float bgFactorX = 0;  // W / 1024: horizontal scale of full-screen backgrounds
    float bgFactorY = 0;  // H / 768: vertical scale of full-screen backgrounds

    static ScreenMetrics forWindow(eng::Size window) {
        return {window.width / 2048.0f, window.height / 1536.0f, window.width / 1024.0f, window.height / 768.0f};
    }
    // A design point in window pixels.
    eng::Vec2 design(float x, float y) const { return {x * factorX, y * factorY}; }
};

// The running window's metrics (from the scene manager's window size).
ScreenMetrics currentScreenMetrics();

}  // namespace trellimar
