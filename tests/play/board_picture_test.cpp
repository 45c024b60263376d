// The board as the player sees it: the silhouette's tiles meet without a
// light speck of the board showing through where their corners come
// together, whatever fraction of a pixel the window's size leaves between
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "engine/image_file.h"
#include "engine/math.h"
#include "tests/support/file_bytes.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

struct Tile {
    float centreX, centreY;          // window pixels, y up
    float left, bottom, right, top;  // the tile's quad
};

struct Shot {
    int width = 0, height = 0;
    std::vector<Tile> tiles;  // the target cells, as drawn
    float step = 0;           // from one cell's centre to the next
    eng::Image picture;
    std::string error;

    // Rec. 709 luma of the window pixel (x, y), y up.
    double luma(int x, int y) const {
        const uint8_t* p = &picture.rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
        return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    }
    // Whether the centre of pixel (x, y) lies inside a tile's quad, off its edges.
    bool onATile(int x, int y) const {
        const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
        return std::any_of(tiles.begin(), tiles.end(), [&](const Tile& t) {
            return cx > t.left + 1e-3f && cx < t.right - 1e-3f && cy > t.bottom + 1e-3f && cy < t.top - 1e-3f;
        });
    }
};

// Opens the level, lets its pieces settle in the tray and takes a picture.
Shot levelShot(int level, int width, int height) {
    TempDir dir;
    const ProcessResult r = runScript(dir.path(), "wait 3\nscreenshot board\ndump board\n", width, height,
                                      {"--start-level", std::to_string(level)});
    Shot shot;
    shot.width = width;
    shot.height = height;
    if (r.exitCode != 0) {
        shot.error = r.err;
        return shot;
    }
    const nlohmann::json d = readJson(dir.path() + "/out/board.json");
    std::vector<float> columns;
    for (const auto& n : d.at("nodes")) {
        const std::string name = n.at("name");
        if (name.rfind("shape_bg,", 0) != 0) continue;
        columns.push_back(n.at("x").get<float>());
        if (n.at("frame") != "shape_bg1.png" || n.at("opacity") != 255) continue;
        const auto& b = n.at("box");
        const float x = b.at("x"), y = b.at("y"), w = b.at("w"), h = b.at("h");
        shot.tiles.push_back({n.at("x"), n.at("y"), x, y, x + w, y + h});
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    if (columns.size() > 1) shot.step = columns[1] - columns[0];
    eng::DecodedImage decoded = eng::decodeImage(fileBytes(dir.path() + "/out/board.png"));
    shot.error = decoded.error;
    // The dump's places are the layout area's: the picture is cut to it
    // (rows run top to bottom, the area's y from the bottom).
    const auto& v = d.at("viewport");
    const int vx = v.at("x"), vy = v.at("y"), vw = v.at("w"), vh = v.at("h");
    const eng::Image& whole = decoded.image;
    shot.width = vw;
    shot.height = vh;
    shot.picture.width = vw;
    shot.picture.height = vh;
    const int top = whole.height - (vy + vh);
    for (int row = 0; row < vh && decoded.error.empty(); ++row) {
        const auto from = whole.rgba.begin() + (ptrdiff_t(top + row) * whole.width + vx) * 4;
        shot.picture.rgba.insert(shot.picture.rgba.end(), from, from + ptrdiff_t(vw) * 4);
    }
    return shot;
}

// The points where two or more tiles' corners meet.
std::vector<eng::Vec2> seamCorners(const Shot& shot) {
    std::vector<eng::Vec2> corners;
    const float half = shot.step / 2;
    auto tileAt = [&](float x, float y) {
        return std::any_of(shot.tiles.begin(), shot.tiles.end(),
                           [&](const Tile& t) { return t.centreX == x && t.centreY == y; });
    };
    for (const Tile& t : shot.tiles)
        for (float dx : {-half, half})
            for (float dy : {-half, half}) {
                const eng::Vec2 p(t.centreX + dx, t.centreY + dy);
                int meeting = 0;
                for (float ox : {-half, half})
                    for (float oy : {-half, half}) meeting += tileAt(p.x + ox, p.y + oy);
                const bool known =
                    std::any_of(corners.begin(), corners.end(), [&](eng::Vec2 c) { return c.x == p.x && c.y == p.y; });
                if (meeting >= 2 && !known) corners.push_back(p);
            }
    return corners;
}

// The rim every tile has along its edges, read one pixel in from the
// middle of each tile's left edge: the lightest the tiles are near a seam.
double rimLuma(const Shot& shot) {
    std::vector<double> rims;
    for (const Tile& t : shot.tiles) rims.push_back(shot.luma(int(std::floor(t.left)) + 1, int(t.centreY)));
    std::nth_element(rims.begin(), rims.begin() + long(rims.size() / 2), rims.end());
    return rims[rims.size() / 2];
}

struct SeamCase {
    int level, width, height;
};

TEST(BoardPicture, TilesMeetWithoutLightSpecksAtAnyWindowSize) {
    // Level 7 has four tiles meeting in three places and three in five;
    // level 30 covers most of the board. The tiles are 181 x factorY pixels
    // wide a whole number of pixels apart, so the sizes leave neighbours
    // overlapping by different fractions of a pixel: a quarter at 1920 x 1080
    // and 2560 x 1080, an eighth at 1280 x 960, a twentieth at 1600 x 900,
    // two thirds at 3440 x 1440, a sixth at 1111 x 833, three eighths at
    // 1000 x 750, none at 2048 x 1536.
    const std::vector<SeamCase> cases = {
        {7, 1920, 1080}, {7, 2560, 1080}, {7, 1280, 960},  {7, 1600, 900},
        {7, 3440, 1440}, {30, 1111, 833}, {30, 1000, 750}, {30, 2048, 1536},
    };
    std::vector<std::future<Shot>> running;
    for (const SeamCase& c : cases)
        running.push_back(std::async(std::launch::async, levelShot, c.level, c.width, c.height));
    for (size_t i = 0; i < cases.size(); ++i) {
        const SeamCase& c = cases[i];
        const Shot shot = running[i].get();
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        ASSERT_EQ(shot.error, "");
        ASSERT_FALSE(shot.tiles.empty());
        ASSERT_GT(shot.step, 0);
        const std::vector<eng::Vec2> corners = seamCorners(shot);
        ASSERT_FALSE(corners.empty());
        const double rim = rimLuma(shot);
        // A little above the rim for the filtering's rounding; the board
        // showing through is a hundred lighter.
        const double limit = rim + 8;
        std::string specks;
        int count = 0;
        for (const eng::Vec2 p : corners) {
            const int px = int(std::floor(p.x)), py = int(std::floor(p.y));
            for (int y = py - 2; y <= py + 2; ++y)
                for (int x = px - 2; x <= px + 2; ++x) {
                    if (!shot.onATile(x, y) || shot.luma(x, y) <= limit) continue;
                    if (++count <= 6)
                        specks += " (" + std::to_string(x) + ", " + std::to_string(y) +
                                  "): " + std::to_string(int(shot.luma(x, y)));
                }
        }
        EXPECT_EQ(count, 0) << "pixels lighter than the tiles' rim (" << int(rim) << ") where " << corners.size()
                            << " seams meet:" << specks;
    }
}

}  // namespace
}  // namespace trellimar::test
