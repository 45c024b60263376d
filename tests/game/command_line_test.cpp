// The program's flags: what each sets, which values are refused, and where
// progress lives by default.
#include "game/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace trellimar {
namespace {

// These tests hand parseCommandLine whole argument lists and read the result's error string, where
// empty means accepted, before trusting the fields filled in beside it. The directory test instead
// changes the process environment and calls defaultDataDirectory again after each change, so its
// steps depend on their order.
TEST(CommandLine, ReadsEveryFlag) {
    const ParseResult r =
        parseCommandLine({"--headless", "--script", "-", "--size", "1920x1080", "--out", "/tmp/o", "--data-dir",
                          "/tmp/d", "--start-level", "30", "--draw-every-frame", "--timing", "/tmp/t",
                          "--literal-pixel-tests", "--mute", "--assets", "/tmp/a", "--verbose"});
    ASSERT_EQ(r.error, "");
    const CommandLine& c = r.commandLine;
    EXPECT_TRUE(c.run.headless);
    EXPECT_EQ(c.run.scriptPath, "-");
    EXPECT_EQ(c.run.width, 1920);
    EXPECT_EQ(c.run.height, 1080);
    EXPECT_EQ(c.run.outDir, "/tmp/o");
    EXPECT_EQ(c.dataDir, "/tmp/d");
    // 30 is the highest level accepted; 31 is among the refused values below.
    EXPECT_EQ(c.startLevel, 30);
    EXPECT_TRUE(c.run.drawEveryFrame);
    EXPECT_EQ(c.run.timingPath, "/tmp/t");
    EXPECT_TRUE(c.literalPixelTests);
    EXPECT_TRUE(c.run.mute);
    EXPECT_EQ(c.assetDir, "/tmp/a");
    EXPECT_TRUE(c.verbose);
}

TEST(CommandLine, RefusesBadFlagsAndValues) {
    // Each row is a complete argument list. The last "--headless" and "--script" rows are refused
    // on their own, though ReadsEveryFlag passes both flags together.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--size"},
        {"--size", "1024"},
        {"--size", "0x0"},
        {"--size", "100x768"},
        {"--size", "99999x768"},
        {"--size", "-1024x768"},
        {"--size", "1024x768x2"},
        {"--start-level", "0"},
        {"--start-level", "31"},
        {"--start-level", "abc"},
        {"--headless"},
        {"--script", "s.txt"},
        {"--data-dir"},
    };
    for (const auto& args : bad) {
        // The message adds args[1] only when the row has one, as "--bogus" stands alone.
        EXPECT_NE(parseCommandLine(args).error, "") << args[0] << (args.size() > 1 ? " " + args[1] : "");
    }
}

TEST(CommandLine, DataDirectoryFollowsXdg) {
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(defaultDataDirectory(), "/tmp/xdg-test/trellimar");
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    // HOME is set first so the fallback path is predictable on any machine.
    setenv("HOME", "/tmp/home-test", 1);
    EXPECT_EQ(defaultDataDirectory(), "/tmp/home-test/.local/share/trellimar");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultDataDirectory(), "/tmp/home-test/.local/share/trellimar");
}

}  // namespace
}  // namespace trellimar
