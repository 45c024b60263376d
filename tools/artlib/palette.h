// The one palette every Trellimar image is drawn from: sky, panels, the
// victory indigo and the button families (piece colours: piece_art.h).
#pragma once

#include <cstdint>

namespace art {

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// From 0xRRGGBB.
constexpr Rgba hex(std::uint32_t rgb, double alpha = 1.0) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

constexpr Rgba withAlpha(Rgba c, double alpha) { return {c.r, c.g, c.b, alpha}; }

// Mixes toward white (amount > 0) or black (amount < 0); amount in -1..1.
constexpr Rgba shade(Rgba c, double amount) {
    const double t = amount < 0 ? -amount : amount;
    const double target = amount < 0 ? 0.0 : 1.0;
    return {c.r + (target - c.r) * t, c.g + (target - c.g) * t, c.b + (target - c.b) * t, c.a};
}

namespace palette {
inline constexpr Rgba kSkyTop = hex(0x6EC6E6);
inline constexpr Rgba kSkyBottom = hex(0xBDEFD9);
inline constexpr Rgba kCream = hex(0xFFF4DA);
inline constexpr Rgba kBrown = hex(0x4F2800);  // the game's label colour (79, 40, 0)
inline constexpr Rgba kIndigoTop = hex(0x2E2A6B);
inline constexpr Rgba kIndigoBottom = hex(0x4B3C99);
inline constexpr Rgba kGold = hex(0xFCCC23);  // victory texts (252, 204, 35)
inline constexpr Rgba kWhite = hex(0xFFFFFF);

// Button families.
inline constexpr Rgba kGreen = hex(0x4CC26F);   // play, next, resume
inline constexpr Rgba kOrange = hex(0xFF9F1C);  // retry
inline constexpr Rgba kBlue = hex(0x3FA7D6);    // menu, home, level select
inline constexpr Rgba kPurple = hex(0x9B6DDB);  // information
inline constexpr Rgba kPink = hex(0xF265A0);    // rate, more games
inline constexpr Rgba kTeal = hex(0x2BB3A8);    // tray up / down, sound on / off
}  // namespace palette

}  // namespace art
