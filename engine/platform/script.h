// The headless driver's script: one command a line, '#' starts a comment.
// Coordinates are window pixels, origin bottom-left.
//   wait S | down X Y | move X Y | up X Y | tap X Y | drag X1 Y1 X2 Y2 [S]
//   key CHORD | pad BUTTON | wheel DY | resize WxH
//   background | foreground | screenshot NAME | dump NAME
// A CHORD is a key as engine/keyboard.h names it ("Escape", "alt+Return").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/keyboard.h"

namespace eng {

struct ScriptCommand {
    enum class Kind { Wait, Down, Move, Up, Tap, Drag, Key, Wheel, Resize, Background, Foreground, Screenshot, Dump };
    Kind kind = Kind::Wait;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float seconds = 0;
    std::string name;
    KeyEvent key{};
    float dy = 0;               // the wheel, positive away from the player
    int width = 0, height = 0;  // resize
};

struct ScriptLine {
    std::optional<ScriptCommand> command;  // empty for blank and comment lines
    std::string error;                     // non-empty when the line is malformed
};

// Parses one line (without its newline).
ScriptLine parseScriptLine(const std::string& line);

// Reads a script a line at a time, each line as soon as it has arrived (a
// tool on standard input writes its next line only after reading a dump).
// A line over kMaxLineLength characters (a CRLF ending aside) is refused
// without reading the rest of it, so that a file without newlines costs
// neither memory nor time, and a NUL byte means the file is not a script at
// all (/dev/zero, a program).
class ScriptReader {
public:
    static constexpr size_t kMaxLineLength = 4096;
    enum class Result { Line, End, TooLong, Unreadable };

    // "-" reads standard input (left open at the end).
    explicit ScriptReader(const std::string& path);
    ~ScriptReader();
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;

    // The next line without its newline. After TooLong, `line` holds the
    // start of the line; after Unreadable, error() says why.
    Result next(std::string& line);
    // Why the script cannot be read, naming it; empty while it can.
    const std::string& error() const { return error_; }

private:
    Result fail(const std::string& why);

    std::string name_;
    int fd_ = -1;
    bool ownsFd_ = false;
    bool ended_ = false;
    int linesRead_ = 0;
    std::vector<char> buffer_;
    size_t begin_ = 0, end_ = 0;  // the part of buffer_ not yet handed out
    std::string error_;
};

}  // namespace eng
