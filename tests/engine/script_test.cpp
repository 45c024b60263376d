// The headless script language: what each line means and which lines are
// refused with a reason; and how a script's lines are read.
#include "engine/platform/script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "tests/support/temp_dir.h"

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
        // Numbers are whatever strtof reads whole: an underflow is a
        // subnormal or a zero, and signs and hex stay as they always were.
        {"tap 1e-38 +2", K::Tap, 1e-38f, 2, 0, 0, 0, ""},
        {"move 1e-45 0x10", K::Move, 1e-45f, 16, 0, 0, 0, ""},
        {"wait 1e-60", K::Wait, 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptLine parsed = parseScriptLine(c.line);
        // These two stop the test rather than carry on, because the checks below dereference the
        // command.
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        ASSERT_TRUE(parsed.command);
        EXPECT_EQ(parsed.command->kind, c.kind);
        // EXPECT_FLOAT_EQ accepts a difference of up to 4 representable steps. That is why "move
        // 1e-45" may come back as the smallest subnormal or as zero: the two are one step apart.
        EXPECT_FLOAT_EQ(parsed.command->x1, c.x1);
        EXPECT_FLOAT_EQ(parsed.command->y1, c.y1);
        EXPECT_FLOAT_EQ(parsed.command->x2, c.x2);
        EXPECT_FLOAT_EQ(parsed.command->y2, c.y2);
        EXPECT_FLOAT_EQ(parsed.command->seconds, c.seconds);
        EXPECT_EQ(parsed.command->name, c.name);
    }
}

// In the expected keys the first flag is Alt, and Shift+Ctrl sets the other two. Modifiers are
// accepted as "alt" and as "Shift", and a lower-case "m" gives KeyCode::M, but a named key must
// match its spelling: "key escape" is among the refused lines below.
TEST(Script, ParsesKeysAndTheWheel) {
    const struct Case {
        const char* line;
        K kind;
        KeyEvent key;
        float dy;
    } cases[] = {
        {"key Escape", K::Key, {KeyCode::Escape}, 0},
        {"key alt+Return  # fullscreen", K::Key, {KeyCode::Return, true, false, false}, 0},
        {"key Shift+Ctrl+m", K::Key, {KeyCode::M, false, true, true}, 0},
        {"  key\tF11", K::Key, {KeyCode::F11}, 0},
        // A pad's button is the key it stands for.
        {"pad a", K::Key, {KeyCode::Return}, 0},
        {"pad b", K::Key, {KeyCode::Escape}, 0},
        {"pad y", K::Key, {KeyCode::Tab, false, true, false}, 0},
        {"pad start", K::Key, {KeyCode::P}, 0},
        {"pad dpleft", K::Key, {KeyCode::Left}, 0},
        {"pad leftshoulder", K::Key, {KeyCode::PageUp}, 0},
        {"wheel 1", K::Wheel, {}, 1},
        {"wheel -2.5", K::Wheel, {}, -2.5f},
        {"wheel 0", K::Wheel, {}, 0},
        {"wheel 1e-3", K::Wheel, {}, 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptLine parsed = parseScriptLine(c.line);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        ASSERT_TRUE(parsed.command);
        EXPECT_EQ(parsed.command->kind, c.kind);
        EXPECT_EQ(parsed.command->key, c.key);
        EXPECT_FLOAT_EQ(parsed.command->dy, c.dy);
    }
}

// The third outcome of the parser: no error and no command. A caller therefore has to test the
// command even when the error is empty.
TEST(Script, BlankAndCommentLinesDoNothing) {
    for (const char* line : {"", "   ", "# only a comment", "\t# indented comment"}) {
        const ScriptLine parsed = parseScriptLine(line);
        EXPECT_TRUE(parsed.error.empty()) << line;
        EXPECT_FALSE(parsed.command) << line;
    }
}

// Beside missing and surplus arguments, the list holds numbers strtof would read but the parser
// must turn down: nan, inf, a negative or huge wait, and 1e39, which is past the largest float
// (about 3.4e38). "1e-38x" fails on its trailing letter, not on its size. The names with a slash
// are refused, while dots, dashes and underscores pass in the first test.
TEST(Script, RefusesMalformedLines) {
    for (const char* line : {"jump 1 2",
                             "wait",
                             "wait -1",
                             "wait 1e9",
                             "wait nan",
                             "wait 2s",
                             "down 1",
                             "down 1 2 3",
                             "tap x y",
                             "drag 1 2 3",
                             "drag 1 2 3 4 5 6",
                             "screenshot",
                             "screenshot ../escape",
                             "dump a/b",
                             "dump two names",
                             "background now",
                             "tap 1e39 0",
                             "tap 1e-38x 0",
                             "wait inf",
                             "move -nan 0",
                             "key",
                             "key Esc",
                             "key escape",
                             "key alt+",
                             "key alt+alt+M",
                             "key M P",
                             "key 1.5",
                             "KEY M",
                             "pad",
                             "pad A",
                             "pad z",
                             "pad a b",
                             "pad guide",
                             "wheel",
                             "wheel up",
                             "wheel 1 2",
                             "wheel nan",
                             "wheel 1e39"}) {
        const ScriptLine parsed = parseScriptLine(line);
        // A refusal has to bring a reason and no command, so nothing half-parsed can be run.
        EXPECT_FALSE(parsed.error.empty()) << line;
        EXPECT_FALSE(parsed.command) << line;
    }
}

using R = ScriptReader::Result;

// One whole run through a script: the lines handed out before the end, without their newlines, and
// how it ended.
struct Reading {
    std::vector<std::string> lines;
    R last;  // what ended the reading
    std::string error;
};

// Any result other than Line ends the loop and stays in r.last, so the same helper serves a normal
// end, an overlong line and a failed read. A reader refused by its constructor is expected to
// answer Unreadable on the first call.
Reading readAll(const std::string& path) {
    ScriptReader reader(path);
    Reading r;
    std::string line;
    while ((r.last = reader.next(line)) == R::Line) r.lines.push_back(line);
    // Asked for after the last next(), because some failures show up only while reading.
    r.error = reader.error();
    return r;
}

TEST(ScriptReader, HandsOutEveryLineUpToTheLongestAllowed) {
    const std::string longest(ScriptReader::kMaxLineLength, '#');
    // Enough lines to span several reads, so that lines cut by a read's end
    // come back whole.
    std::string many;
    std::vector<std::string> manyLines;
    // The lines run from 7 characters ("tap 0 0") to 12 ("tap 19999 17"), so a read's end falls at
    // differing places within them. With their newlines they come to 246,820 bytes.
    for (int i = 0; i < 20000; ++i) {
        manyLines.push_back("tap " + std::to_string(i) + " " + std::to_string(i % 97));
        many += manyLines.back() + "\n";
    }
    // The limit counts the characters before the line ending: kMaxLineLength passes, one more
    // gives TooLong, and the lines before it are still handed out. A '\r' directly before the
    // newline is not counted, so that line comes back one character longer than the limit. A '\r'
    // followed by anything else is an ordinary character and does count.
    const struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
        R last;
    } cases[] = {
        {"empty", "", {}, R::End},
        {"a newline at the end", "wait 1\ntap 2 3\n", {"wait 1", "tap 2 3"}, R::End},
        {"no newline at the end", "wait 1\ntap 2 3", {"wait 1", "tap 2 3"}, R::End},
        {"blank lines", "\n\nwait 1\n\n", {"", "", "wait 1", ""}, R::End},
        {"the longest line", longest + "\nwait 1\n", {longest, "wait 1"}, R::End},
        {"the longest line last", "wait 1\n" + longest, {"wait 1", longest}, R::End},
        {"one character more", "wait 1\n" + longest + "#\nwait 2\n", {"wait 1"}, R::TooLong},
        {"one more without a newline", "wait 1\n" + longest + "#", {"wait 1"}, R::TooLong},
        // The parser takes a '\r' left at the end for the space it is.
        {"the longest line ending in CRLF", longest + "\r\nwait 1\r\n", {longest + "\r", "wait 1\r"}, R::End},
        {"one more ending in CRLF", longest + "#\r\n", {}, R::TooLong},
        {"a lone CR past the longest", longest + "\r#\n", {}, R::TooLong},
        {"many lines", many, manyLines, R::End},
    };
    eng::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("script");
        // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of this
        // statement, so the text is on disk before the reader opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        const Reading r = readAll(path);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.last, c.last) << r.error;
        // An overlong line is reported by the result alone; error() stays empty for it.
        EXPECT_EQ(r.error, "");
    }
}

TEST(ScriptReader, NamesAScriptThatCannotBeRead) {
    eng::test::TempDir dir;
    // The length is given because the literal holds a NUL, at which a plain conversion would stop:
    // 7 + 8 + 7 = 22 bytes, with the NUL in the second line.
    std::ofstream(dir.file("binary"), std::ios::binary) << std::string("wait 1\nwa\0it 2\nwait 3\n", 22);
    const struct Case {
        std::string path;
        bool refusedAtOnce;  // before a line is asked for, so before the game starts
        const char* why;
    } cases[] = {
        {dir.file("missing"), true, "No such file or directory"},
        {dir.path(), true, "Is a directory"},
        // Opens, but reading it fails.
        {"/proc/self/mem", false, "Input/output error"},
        // Not text, like /dev/zero or a program named by mistake.
        {dir.file("binary"), false, "line 2 holds a NUL byte: it is not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A reader of its own that is never asked for a line, so an error here can come only from
        // the constructor.
        EXPECT_EQ(!ScriptReader(c.path).error().empty(), c.refusedAtOnce);
        const Reading r = readAll(c.path);
        EXPECT_EQ(r.last, R::Unreadable);
        EXPECT_EQ(r.error, "cannot read script " + c.path + ": " + c.why);
    }
}

// A tool on a pipe writes its next line only after the game answered the
// last one: a reader that waits for more than a whole line hangs them both.
TEST(ScriptReader, HandsOutALineAsSoonAsItArrives) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The reader gets a path, as for any other script. The pipe's write end is still open in this
    // process, so opening the path does not wait for a writer.
    ScriptReader reader("/dev/fd/" + std::to_string(pipeEnds[0]));
    std::promise<void> firstRead;
    std::atomic<bool> gaveUp{false};
    // The future moves into the thread; the rest is captured by reference and must outlive the
    // join below.
    std::thread tool([&, answered = firstRead.get_future()] {
        EXPECT_EQ(write(pipeEnds[1], "dump a\n", 7), 7);
        // The wait is bounded so that a reader holding out for more input fails the test instead
        // of hanging it. The flag is set before the second write, so a reader that needed that
        // write finds it already true.
        gaveUp = answered.wait_for(std::chrono::seconds(10)) == std::future_status::timeout;
        EXPECT_EQ(write(pipeEnds[1], "dump b\n", 7), 7);
        // Closing the write end is what lets the reader see the end of the script.
        close(pipeEnds[1]);
    });
    std::string line;
    // The checks from here to the join are EXPECTs: an ASSERT would return with the thread still
    // joinable, and its destructor would end the process.
    EXPECT_EQ(reader.next(line), R::Line);
    EXPECT_EQ(line, "dump a");
    EXPECT_FALSE(gaveUp) << "the first line came only with the second";
    // Sent after gaveUp is checked; it lets the tool write its second line at once.
    firstRead.set_value();
    EXPECT_EQ(reader.next(line), R::Line);
    EXPECT_EQ(line, "dump b");
    EXPECT_EQ(reader.next(line), R::End);
    tool.join();
    close(pipeEnds[0]);
}

}  // namespace
}  // namespace eng
