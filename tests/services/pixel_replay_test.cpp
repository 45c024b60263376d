// The real game played by the same script twice, once with pixel tests run
// the literal way and once the quick way: every dump must be the same byte
// for byte. The script drags pieces of a few levels from the tray to their
// places, onto pieces already placed and back, so fits, refusals, the
// translucent mark and coverage all go through the pixel tests.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/game_process.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

constexpr int kW = 640, kH = 480;

// Drags worked out from the level's opening dump: the first placements of
// its solution, then the second piece dropped onto the first one's place
// (refused) and a placed piece dragged a little off its cell.
std::string scriptFor(int level) {
    TempDir dir;
    const ProcessResult start =
        runScript(dir.path(), "wait 2.5\ndump start\n", kW, kH, {"--start-level", std::to_string(level)});
    EXPECT_EQ(start.exitCode, 0) << start.err;
    const nlohmann::json dump = readJson(dir.path() + "/out/start.json");
    const PlayGeometry g{float(kW), float(kH)};
    const auto& solution = solutionOf(level);

    std::string script = "wait 2.5\ndump start\n";
    int step = 0;
    auto dumpAfter = [&](const std::string& line) {
        script += line;
        script += "wait 1.2\ndump step" + std::to_string(++step) + "\n";
    };
    for (size_t i = 0; i < 3 && i < solution.size(); ++i) dumpAfter(g.dragFromTray(dump, solution[i]));
    if (solution.size() > 4) {
        Placement onFirst = solution[4];
        onFirst.row = solution[0].row;
        onFirst.column = solution[0].column;
        dumpAfter(g.dragFromTray(dump, onFirst));
    }
    const eng::Vec2 placed = g.fittedCentre(solution[0]);
    char nudge[128];
    std::snprintf(nudge, sizeof nudge, "drag %.2f %.2f %.2f %.2f 0.4\n", placed.x, placed.y, placed.x + 23.5f,
                  placed.y - 11.25f);
    dumpAfter(nudge);
    return script;
}

TEST(PixelReplay, QuickAndLiteralGamesDumpTheSame) {
    for (int level : {1, 27}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string script = scriptFor(level);
        TempDir quick, literal;
        const std::vector<std::string> args{"--start-level", std::to_string(level)};
        std::vector<std::string> literalArgs = args;
        literalArgs.push_back("--literal-pixel-tests");
        const ProcessResult q = runScript(quick.path(), script, kW, kH, args);
        const ProcessResult l = runScript(literal.path(), script, kW, kH, literalArgs);
        ASSERT_EQ(q.exitCode, 0) << q.err;
        ASSERT_EQ(l.exitCode, 0) << l.err;
        int dumps = 0;
        for (std::string name = "start";; name = "step" + std::to_string(dumps)) {
            const std::string a = fileBytes(quick.path() + "/out/" + name + ".json");
            const std::string b = fileBytes(literal.path() + "/out/" + name + ".json");
            if (a.empty() && b.empty()) break;
            EXPECT_TRUE(a == b) << name << ".json differs";
            ++dumps;
        }
        EXPECT_GE(dumps, 4);
        // The script really played: at least one piece was fitted.
        EXPECT_GE(readJson(quick.path() + "/out/step3.json").at("play").at("moveCount").get<int>(), 1);
    }
}

}  // namespace
}  // namespace trellimar::test
