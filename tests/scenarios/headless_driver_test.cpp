// The real program driven headless: the files it writes, what a dump holds,
// and how it answers bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
using eng::test::TempDir;
namespace {

// Runs a three-line script in a new temporary directory and checks the result from three sides:
// the exit code, the paths printed on stdout, and the contents of the dump.
TEST(HeadlessDriver, WritesScreenshotAndDumpAndAnnouncesThem) {
    TempDir dir;
    const ProcessResult r = runScript(dir.path(), "wait 0.5\nscreenshot first\ndump first\n", 640, 480);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string png = dir.path() + "/out/first.png";
    const std::string json = dir.path() + "/out/first.json";
    // Compares the whole of stdout, so the two paths must come one per line in script order, and
    // any extra output there fails the test.
    EXPECT_EQ(r.out, png + "\n" + json + "\n");
    ASSERT_TRUE(std::filesystem::exists(png));

    const nlohmann::json d = readJson(json);
    // Half a second gives 30 frames, so the headless clock steps at 60 frames a second; the
    // tolerance only absorbs rounding in the summed time.
    EXPECT_NEAR(d["time"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(d["frame"].get<int>(), 30);
    EXPECT_EQ(d["window"]["width"], 640);
    EXPECT_EQ(d["window"]["height"], 480);
    for (const char* field : {"scene", "layers", "state", "store", "sounds", "host", "urls", "nodes"})
        EXPECT_TRUE(d.contains(field)) << field;
    for (const char* name : {"WhichLevel", "CountMoves", "Time", "Minutes", "IsPauseScreen", "IsOverlayOpen"})
        EXPECT_TRUE(d["state"].contains(name)) << name;
    EXPECT_EQ(d["store"]["UnlockLevel1"], true);
    // Must stop the test here when the list is empty, since the next line indexes its first
    // element.
    ASSERT_FALSE(d["nodes"].empty());
    const auto& root = d["nodes"][0];
    for (const char* field : {"id", "parent", "type", "class", "name", "tag", "z", "x", "y", "box", "scale", "scaleX",
                              "scaleY", "rotation", "opacity", "visible", "actions"})
        EXPECT_TRUE(root.contains(field)) << field;
    EXPECT_EQ(root["type"], "scene");
}

// The waits add up to 0.25 + 1 + 0.25 = 1.5 s, but only the two foreground quarters produce
// frames: 15 + 15 = 30. Counting the background second as well would give 90.
TEST(HeadlessDriver, BackgroundStopsFramesButNotTime) {
    TempDir dir;
    const ProcessResult r =
        runScript(dir.path(), "wait 0.25\nbackground\nwait 1\nforeground\nwait 0.25\ndump d\n", 320, 240);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json d = readJson(dir.path() + "/out/d.json");
    EXPECT_NEAR(d["time"].get<double>(), 1.5, 1e-6);
    EXPECT_EQ(d["frame"].get<int>(), 30);
}

// A key stroke runs its frames as a tap does, a wheel turn as a move does,
// and neither changes the game, which answers no key or wheel of its own:
// the dump is the one of waiting as long.
// Keys and wheel turns the level select does not answer (or cannot hear)
// only run their frames.
TEST(HeadlessDriver, KeysAndTheWheelRunTheirFramesAndLeaveTheGameAsItWas) {
    // Each case pairs input lines with a plain wait of equal length. At 60 frames a second a key
    // takes two frames (0.0333 s) and a wheel turn one, so a key and a wheel turn together match
    // `wait 0.05`. The last two cases repeat this with the pointer held down and in the
    // background.
    const struct Case {
        const char* lines;
        const char* sameAs;
    } cases[] = {
        {"key Backspace\n", "wait 0.0333\n"},
        {"key Q\nwheel -1\n", "wait 0.05\n"},
        {"down 10 10\nkey Escape\nwheel 2\nup 10 10\n", "down 10 10\nwait 0.05\nup 10 10\n"},
        {"background\nkey M\nwheel 1\nforeground\n", "background\nwait 0.05\nforeground\n"},
    };
    const std::string start = "wait 4.1\ntap 500 326\nwait 4.1\n";  // through the menu to the level select
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Both runs write `out/d.json`, so each needs its own directory to keep the second from
        // overwriting the first.
        TempDir a, b;
        const ProcessResult r = runScript(a.path(), start + c.lines + "dump d\n", 1024, 768);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(runScript(b.path(), start + c.sameAs + "dump d\n", 1024, 768).exitCode, 0);
        // Compares the full dumps, time and frame count included, so a `sameAs` wait that is one
        // frame off fails even if the game state agrees.
        EXPECT_EQ(readJson(a.path() + "/out/d.json"), readJson(b.path() + "/out/d.json"));
    }
}

TEST(HeadlessDriver, ScriptErrorNamesTheLine) {
    TempDir dir;
    const ProcessResult r = runScript(dir.path(), "wait 0.1\n# fine\nleap 3 4\nwait 1\n", 320, 240);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("leap"), std::string::npos) << r.err;
}

TEST(HeadlessDriver, SameScriptSameDump) {
    TempDir a, b;
    const std::string script = "wait 0.3\ntap 100 100\ndrag 10 10 200 150 0.2\ndump d\n";
    ASSERT_EQ(runScript(a.path(), script, 320, 240).exitCode, 0);
    ASSERT_EQ(runScript(b.path(), script, 320, 240).exitCode, 0);
    // Reads the raw text instead of parsing it, so key order, number formatting and whitespace
    // must match too, which is stricter than the JSON comparison above.
    std::ifstream fa(a.path() + "/out/d.json"), fb(b.path() + "/out/d.json");
    const std::string ja((std::istreambuf_iterator<char>(fa)), {}), jb((std::istreambuf_iterator<char>(fb)), {});
    EXPECT_EQ(ja, jb);
}

TEST(ProgramFlags, AnswerClearly) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* inOut;
        const char* inErr;
    } cases[] = {
        {{"--help"}, 0, "usage:", ""},
        {{"--version"}, 0, "trellimar ", ""},
        {{"--frobnicate"}, 2, "", "usage:"},
        {{"--size", "5x5", "--headless", "--script", "-"}, 2, "", "--size"},
        {{"--headless"}, 2, "", "--script"},
        {{"--headless", "--script", "/nonexistent/script.txt"}, 2, "", "script"},
        {{"--assets", "/nonexistent/assets", "--headless", "--script", "-"}, 3, "", "assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ProcessResult r = runProgram(c.args);
        // These checks do not abort, so one failing case still lets the rest of the table run.
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace trellimar::test
