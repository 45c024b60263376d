// The headless driver's script: one command a line, '#' starts a comment.
// Coordinates are window pixels, origin bottom-left.
//   wait S | down X Y | move X Y | up X Y | tap X Y | drag X1 Y1 X2 Y2 [S]
//   background | foreground | screenshot NAME | dump NAME
#pragma once

#include <optional>
#include <string>

namespace eng {

struct ScriptCommand {
    enum class Kind { Wait, Down, Move, Up, Tap, Drag, Background, Foreground, Screenshot, Dump };
    Kind kind = Kind::Wait;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float seconds = 0;
    std::string name;
};

struct ScriptLine {
    std::optional<ScriptCommand> command;  // empty for blank and comment lines
    std::string error;                     // non-empty when the line is malformed
};

// Parses one line (without its newline).
ScriptLine parseScriptLine(const std::string& line);

}  // namespace eng
