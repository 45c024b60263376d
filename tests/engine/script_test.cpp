// The headless script language: what each line means and which lines are
// refused with a reason.
#include <gtest/gtest.h>

#include "engine/platform/script.h"

namespace eng {
namespace {

using K = ScriptCommand::Kind;

TEST(Script, ParsesEveryCommand) {
    struct Case {
        const char* line;
        K kind;
        float x1, y1, x2, y2, seconds;
        const char* name;
    } cases[] = {
        {"wait 2.5", K::Wait, 0, 0, 0, 0, 2.5f, ""},
        {"down 10 20", K::Down, 10, 20, 0, 0, 0, ""},
        {"move -5 7.5", K::Move, -5, 7.5f, 0, 0, 0, ""},
        {"up 1 2", K::Up, 1, 2, 0, 0, 0, ""},
        {"tap 3 4  # a comment", K::Tap, 3, 4, 0, 0, 0, ""},
        {"drag 1 2 3 4", K::Drag, 1, 2, 3, 4, 0.3f, ""},
        {"drag 1 2 3 4 1.5", K::Drag, 1, 2, 3, 4, 1.5f, ""},
        {"background", K::Background, 0, 0, 0, 0, 0, ""},
        {"  foreground", K::Foreground, 0, 0, 0, 0, 0, ""},
        {"screenshot level-1_start", K::Screenshot, 0, 0, 0, 0, 0, "level-1_start"},
        {"dump after.move", K::Dump, 0, 0, 0, 0, 0, "after.move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptLine parsed = parseScriptLine(c.line);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        ASSERT_TRUE(parsed.command);
        EXPECT_EQ(parsed.command->kind, c.kind);
        EXPECT_FLOAT_EQ(parsed.command->x1, c.x1);
        EXPECT_FLOAT_EQ(parsed.command->y1, c.y1);
        EXPECT_FLOAT_EQ(parsed.command->x2, c.x2);
        EXPECT_FLOAT_EQ(parsed.command->y2, c.y2);
        EXPECT_FLOAT_EQ(parsed.command->seconds, c.seconds);
        EXPECT_EQ(parsed.command->name, c.name);
    }
}

TEST(Script, BlankAndCommentLinesDoNothing) {
    for (const char* line : {"", "   ", "# only a comment", "\t# indented comment"}) {
        const ScriptLine parsed = parseScriptLine(line);
        EXPECT_TRUE(parsed.error.empty()) << line;
        EXPECT_FALSE(parsed.command) << line;
    }
}

TEST(Script, RefusesMalformedLines) {
    for (const char* line : {"jump 1 2", "wait", "wait -1", "wait 1e9", "wait nan", "wait 2s", "down 1",
                             "down 1 2 3", "tap x y", "drag 1 2 3", "drag 1 2 3 4 5 6", "screenshot",
                             "screenshot ../escape", "dump a/b", "dump two names", "background now"}) {
        const ScriptLine parsed = parseScriptLine(line);
        EXPECT_FALSE(parsed.error.empty()) << line;
        EXPECT_FALSE(parsed.command) << line;
    }
}

}  // namespace
}  // namespace eng
