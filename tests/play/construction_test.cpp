// The play screen as built for a level, on windows of different shapes: the
// board geometry, cell names and tags, labels, buttons and the tray.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_process.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

// Runs the real game headless from a short script, one process per window or level, and checks the
// JSON scene dump it leaves under out/. Most checks take one dump through levelDump, whose wait
// decides how far the scene has moved on by then; the falling test writes its own script because
// it compares two moments of one run. Expected positions are literal numbers for each window size,
// so a change of layout has to be carried into them by hand.
nlohmann::json levelDump(int level, int w, int h, double seconds) {
    TempDir dir;
    const ProcessResult r = runScript(dir.path(), "wait " + std::to_string(seconds) + "\ndump d\n", w, h,
                                      {"--start-level", std::to_string(level)});
    // Not an ASSERT, which needs a function returning void. After a bad exit the code still goes
    // on to read the dump.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readJson(dir.path() + "/out/d.json");
}

// The result refers into d, so d must outlive it; passing a temporary would leave it dangling.
const nlohmann::json& cellNode(const nlohmann::json& d, int r, int c) {
    // The closing comma ends the column number and leaves out the state flag that follows, which
    // callers don't know beforehand.
    const std::string prefix = "shape_bg," + std::to_string(r) + "," + std::to_string(c) + ",";
    for (const auto& n : d.at("nodes"))
        if (n.at("name").get<std::string>().rfind(prefix, 0) == 0) return n;
    throw std::runtime_error("no cell " + prefix);
}

TEST(PlayConstruction, BoardGeometryOnEveryWindowShape) {
    struct Case {
        int w, h;
        int r, c;
        float x, y;
    } cases[] = {
        {2048, 1536, 0, 0, 300, 1424}, {2048, 1536, 4, 4, 1024, 700}, {2048, 1536, 8, 8, 1748, -24},
        {1024, 768, 4, 4, 512, 354},   {1920, 1080, 4, 4, 960, 494},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const nlohmann::json d = levelDump(2, c.w, c.h, 0.1);
        const auto& cell = cellNode(d, c.r, c.c);
        EXPECT_FLOAT_EQ(cell.at("x").get<float>(), c.x);
        EXPECT_FLOAT_EQ(cell.at("y").get<float>(), c.y);
    }
}

TEST(PlayConstruction, CellsCarryTheirStateInTagsAndNames) {
    const nlohmann::json d = levelDump(2, 1024, 768, 0.1);
    ASSERT_EQ(d.at("scene"), "MyPlayArea");
    const auto& cells = d.at("play").at("cells");
    // Fatal, because the loop below indexes all 81 entries.
    ASSERT_EQ(cells.size(), 81u);
    int targets = 0;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            // Cells are listed row by row, so row 4, column 4 is entry 40.
            const std::string name = cells.at(size_t(r * 9 + c)).get<std::string>();
            const auto& n = cellNode(d, r, c);
            const char flag = name.back();
            EXPECT_EQ(name.substr(0, name.size() - 1), "shape_bg," + std::to_string(r) + "," + std::to_string(c) + ",");
            const bool border = r == 0 || r == 8 || c == 0 || c == 8;
            if (border) {
                EXPECT_EQ(flag, '2');
            }
            if (flag == '1') {
                ++targets;
                EXPECT_EQ(n.at("tag"), 222);
                EXPECT_EQ(n.at("opacity"), 255);
            } else {
                // Cells outside the silhouette are expected at opacity 1, not 0.
                EXPECT_EQ(n.at("opacity"), 1);
                EXPECT_EQ(n.at("tag"), flag == '2' ? 111 : -1);
            }
        }
    }
    EXPECT_EQ(targets, 8);  // level 2's silhouette
}

TEST(PlayConstruction, LabelsAndButtonsAtStart) {
    // One level on each side of the limit at 5, where the up button goes from dim (150) to full
    // (255).
    for (int level : {3, 6}) {
        SCOPED_TRACE(level);
        const nlohmann::json d = levelDump(level, 1024, 768, 0.1);
        EXPECT_TRUE(findNode(d, "text", std::to_string(level)));
        EXPECT_TRUE(findNode(d, "text", "00:00"));
        EXPECT_EQ(d.at("play").at("moveCount"), 0);
        const auto* up = findNode(d, "frame", "ipad_btn_up@2x.png");
        ASSERT_TRUE(up);
        EXPECT_EQ(up->at("opacity"), level <= 5 ? 150 : 255);
        const auto downs = nodesWhere(d, "frame", "ipad_btn_down@2x.png");
        ASSERT_EQ(downs.size(), 2u);  // the button and the invisible tray floor
        // Relies on nodesWhere giving the button before the floor.
        EXPECT_EQ(downs[0].at("opacity"), 150);
        EXPECT_EQ(downs[1].at("opacity"), 0);
        EXPECT_EQ(d.at("state").at("Time"), 0);
        EXPECT_EQ(d.at("state").at("Minutes"), 0);
    }
}

TEST(PlayConstruction, TrayPiecesStartInTheirSlotsOrParked) {
    // No wait, so the pieces are seen before they fall.
    const nlohmann::json d = levelDump(1, 2048, 1536, 0.0);
    const int order[] = {1, 2, 4, 8};
    // Paired with order by index: piece 4 is in slot 2, so it starts at 680.
    const float dropY[] = {230, 480, 680, 860};
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const auto& tray = pieceEntry(d, n).at("tray");
        int slot = -1;
        for (int i = 0; i < 4; ++i)
            if (order[i] == n) slot = i;
        if (slot >= 0) {
            EXPECT_FLOAT_EQ(tray.at("x").get<float>(), 1900);
            EXPECT_NEAR(tray.at("y").get<float>(), dropY[slot], 1.0);
        } else {
            // Parked pieces are spread out by number: piece 3 is at x 216000.
            EXPECT_FLOAT_EQ(tray.at("x").get<float>(), 72000.0f * n);
            EXPECT_GT(tray.at("y").get<float>(), 4000000);
        }
        EXPECT_FLOAT_EQ(tray.at("scaleX").get<float>(), 0.32f);
    }
    const nlohmann::json last = levelDump(30, 2048, 1536, 0.0);
    EXPECT_FLOAT_EQ(pieceEntry(last, 3).at("tray").at("scaleX").get<float>(), 0.35f);
    // In level 30 this piece is parked far below, where level 1 parks its unused ones far above.
    EXPECT_LT(pieceEntry(last, 3).at("tray").at("y").get<float>(), -4000000);
}

TEST(PlayConstruction, PiecesFallIntoTheTrayAndRest) {
    TempDir dir;
    const ProcessResult r =
        runScript(dir.path(), "wait 2.5\ndump b\nwait 1.0\ndump c\n", 1024, 768, {"--start-level", "7"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto b = readJson(dir.path() + "/out/b.json"), c = readJson(dir.path() + "/out/c.json");
    // Listed from the bottom of the stack up; the spacing check depends on this order.
    const int order[] = {12, 15, 11, 1, 10, 9, 7, 5};
    // Negative means no piece yet, so the lowest one has no spacing check.
    float previous = -1;
    for (int n : order) {
        const float yb = pieceEntry(b, n).at("tray").at("y").get<float>();
        EXPECT_FLOAT_EQ(yb, pieceEntry(c, n).at("tray").at("y").get<float>()) << n;  // gravity is off: at rest
        if (previous >= 0) {
            // 650 x 0.32 x 0.5 = 104, less 2 of slack, so centres must be at least 102 apart.
            EXPECT_GE(yb - previous, 104 - 2) << n;  // stacked: boxes 650 x 0.32 x 0.5 high
        }
        EXPECT_EQ(pieceEntry(c, n).at("tray").at("opacity"), 255) << n;  // faded in
        previous = yb;
    }
    // Every piece of the level stays in the tray column.
    for (int n : order) EXPECT_FLOAT_EQ(pieceEntry(c, n).at("tray").at("x").get<float>(), 950) << n;
}

}  // namespace
}  // namespace trellimar::test
