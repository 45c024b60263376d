// The damage between two frames: nothing for the same frame, the boxes of
// what moved or changed (before and after) for the rest, the whole window
// for a new view, and rectangles that cover those pixels once each.
#include "engine/frame_damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/gl_test_env.h"

namespace eng {
namespace {

// Builds frames by hand as lists of draws, compares two lists and checks which tiles of a small
// window come out damaged. The draws of both frames are paired first, the pairs give the damaged
// tiles, and the grid turns those into rectangles. The result is printed as a text map, so a
// failure shows where the damage fell. A separate test checks the pixel box of a quad, on which
// the damage of moved quads rests.
constexpr int kWidth = 200, kHeight = 100;

// Keeps one box for each quad, in the same order. View and projection both have the window's size,
// so a scene unit is one pixel here.
FrameDraw draw(uint64_t texture, std::vector<Rect> rects, BlendFunc blend = BlendFunc::kPremultiplied) {
    FrameDraw d;
    d.texture = texture;
    d.blend = blend;
    for (const Rect& r : rects) {
        d.quads.push_back(test::quadAt(r, Color4B{255, 255, 255, 255}));
        d.boxes.push_back(
            pixelBox(d.quads.back(), Rect(0, 0, kWidth, kHeight), Size(kWidth, kHeight), kWidth, kHeight));
    }
    return d;
}

// Holds no quads, only the viewport; the projection stays the same, so two views differ by their
// viewport alone.
FrameDraw view(Rect viewport) {
    FrameDraw d;
    d.view = true;
    d.viewport = viewport;
    d.projection = Size(kWidth, kHeight);
    return d;
}

// Which tiles the rectangles cover, one character a tile, top row first;
// a pixel covered twice fails the test.
std::string tiles(const std::vector<PixelRect>& rects) {
    // Counts instead of flags, so that an overlap shows as 2. The rectangles index this directly
    // and must lie inside the window.
    std::vector<int> covered(size_t(kWidth * kHeight), 0);
    for (const PixelRect& r : rects)
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) ++covered[size_t(y * kWidth + x)];
    // Rounds up, so a partly filled tile at the right or top edge still counts: with 32-pixel
    // tiles, 200 by 100 gives 7 columns and 4 rows.
    const int columns = (kWidth + kDamageTile - 1) / kDamageTile, rows = (kHeight + kDamageTile - 1) / kDamageTile;
    std::string map(size_t(columns * rows), '.');
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int times = covered[size_t(y * kWidth + x)];
            EXPECT_LE(times, 1) << "rectangles overlap at " << x << "," << y;
            // Pixel rows count from the bottom but the map starts at the top. With 32-pixel tiles,
            // pixel (170, 70) is in tile column 5, row 2 from below, so it marks the sixth
            // character of the second line. One covered pixel is enough to mark its tile.
            if (times) map[size_t((rows - 1 - y / kDamageTile) * columns + x / kDamageTile)] = '#';
        }
    std::string shown;
    for (int row = 0; row < rows; ++row) shown += map.substr(size_t(row * columns), size_t(columns)) + "\n";
    return shown;
}

TEST(FrameDamage, RedrawsWhatChangedWhereItWasAndWhereItIs) {
    // Fills the window, so a case that failed to pair it with itself would mark the whole map.
    const FrameDraw back = draw(1, {Rect(0, 0, kWidth, kHeight)});
    const FrameDraw sparkAtLeft = draw(2, {Rect(10, 10, 8, 8)});
    const FrameDraw sparkAtRight = draw(2, {Rect(170, 70, 8, 8)});
    const FrameDraw twoSparks = draw(2, {Rect(10, 10, 8, 8), Rect(170, 70, 8, 8)});
    const FrameDraw top = draw(3, {Rect(100, 40, 20, 20)});
    struct Case {
        const char* what;
        std::vector<FrameDraw> before, now;
        // Pixels changed by something other than the draws; they count as damage even when both
        // frames are equal.
        std::vector<PixelRect> drawnOver;
        const char* damage;
    };
    const Case cases[] = {
        {"the same frame",
         {back, sparkAtLeft, top},
         {back, sparkAtLeft, top},
         {},
         ".......\n.......\n.......\n.......\n"},
        {"a quad moved",
         {back, sparkAtLeft, top},
         {back, sparkAtRight, top},
         {},
         ".......\n.....#.\n.......\n#......\n"},
        {"another texture",
         {back, sparkAtLeft},
         {back, draw(4, {Rect(10, 10, 8, 8)})},
         {},
         ".......\n.......\n.......\n#......\n"},
        {"another blend",
         {back, sparkAtLeft},
         {back, draw(2, {Rect(10, 10, 8, 8)}, BlendFunc::kAdditive)},
         {},
         ".......\n.......\n.......\n#......\n"},
        {"a quad added to a draw", {back, sparkAtLeft}, {back, twoSparks}, {}, ".......\n.....#.\n.......\n#......\n"},
        // The draws after an inserted one are paired where they went.
        {"a draw inserted", {back, top}, {back, sparkAtLeft, top}, {}, ".......\n.......\n.......\n#......\n"},
        {"a draw gone from the middle",
         {back, sparkAtLeft, top},
         {back, top},
         {},
         ".......\n.......\n.......\n#......\n"},
        // A piece lifted from the tray is drawn above the others from then on.
        {"a draw moved to the top",
         {back, sparkAtLeft, top, sparkAtRight},
         {back, top, sparkAtRight, sparkAtLeft},
         {},
         ".......\n.......\n.......\n#......\n"},
        {"a view inserted",
         {back, top},
         {back, view(Rect(0, 0, 200, 100)), top},
         {},
         "#######\n#######\n#######\n#######\n"},
        {"a draw gone at the end", {back, top}, {back}, {}, ".......\n.......\n...#...\n.......\n"},
        {"drawn over between frames",
         {back},
         {back},
         {PixelRect{60, 0, 70, 5}},
         ".......\n.......\n.......\n.##....\n"},
        {"a view changed",
         {view(Rect(0, 0, 200, 100)), top},
         {view(Rect(10, 0, 180, 100)), top},
         {},
         "#######\n#######\n#######\n#######\n"},
    };
    const TileGrid grid(kWidth, kHeight);
    for (const Case& c : cases)
        EXPECT_EQ(tiles(grid.rects(damagedTiles(grid, c.before, c.now, pairedDraws(c.before, c.now), c.drawnOver))),
                  c.damage)
            << c.what;
}

TEST(FrameDamage, AQuadReachesThePixelsAroundItThroughTheView) {
    const Quad quad = test::quadAt(Rect(10.5f, 20, 10, 5), Color4B{});
    // The box is rounded outwards and then widened by a pixel: x from 10.5 to 20.5 becomes 10 to
    // 21, then 9 to 22. In the doubled view below, x runs from 40 + 21 = 61 to 40 + 41 = 81,
    // giving 60 to 82.
    EXPECT_EQ(pixelBox(quad, Rect(0, 0, kWidth, kHeight), Size(kWidth, kHeight), kWidth, kHeight),
              (PixelRect{9, 19, 22, 26}));
    // A scene of half the window's size, shown twice as large from x = 40.
    EXPECT_EQ(pixelBox(quad, Rect(40, 0, 200, 100), Size(100, 50), kWidth, kHeight), (PixelRect{60, 39, 82, 51}));
    // A quad reaching past the window is cut to it, while its lower edge at 90 still gets the
    // extra pixel and gives 89.
    EXPECT_EQ(pixelBox(test::quadAt(Rect(-50, 90, 400, 40), Color4B{}), Rect(0, 0, kWidth, kHeight),
                       Size(kWidth, kHeight), kWidth, kHeight),
              (PixelRect{0, 89, kWidth, kHeight}));
}

}  // namespace
}  // namespace eng
