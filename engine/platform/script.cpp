// Parsing of headless script lines. Every malformed line is reported with
// what was wrong so the driver can name the line and stop.
#include "engine/platform/script.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace eng {

namespace {

bool parseNumber(const std::string& word, float& out) {
    try {
        size_t used = 0;
        const float v = std::stof(word, &used);
        if (used != word.size() || !std::isfinite(v)) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

bool validName(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return name != "." && name != "..";
}

struct Shape {
    const char* word;
    ScriptCommand::Kind kind;
    int minNumbers;
    int maxNumbers;
    bool takesName;
};

constexpr Shape kShapes[] = {
    {"wait", ScriptCommand::Kind::Wait, 1, 1, false},
    {"down", ScriptCommand::Kind::Down, 2, 2, false},
    {"move", ScriptCommand::Kind::Move, 2, 2, false},
    {"up", ScriptCommand::Kind::Up, 2, 2, false},
    {"tap", ScriptCommand::Kind::Tap, 2, 2, false},
    {"drag", ScriptCommand::Kind::Drag, 4, 5, false},
    {"background", ScriptCommand::Kind::Background, 0, 0, false},
    {"foreground", ScriptCommand::Kind::Foreground, 0, 0, false},
    {"screenshot", ScriptCommand::Kind::Screenshot, 0, 0, true},
    {"dump", ScriptCommand::Kind::Dump, 0, 0, true},
};

}  // namespace

ScriptLine parseScriptLine(const std::string& rawLine) {
    ScriptLine result;
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return result;

    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
        if (words[0] == s.word) shape = &s;
    if (!shape) {
        result.error = "unknown command \"" + words[0] + "\"";
        return result;
    }

    ScriptCommand cmd;
    cmd.kind = shape->kind;
    const int args = int(words.size()) - 1;
    if (shape->takesName) {
        if (args != 1 || !validName(words[1])) {
            result.error = std::string(shape->word) + " needs one NAME of letters, digits, '_', '-' or '.'";
            return result;
        }
        cmd.name = words[1];
        result.command = cmd;
        return result;
    }
    if (args < shape->minNumbers || args > shape->maxNumbers) {
        result.error = std::string(shape->word) + " takes " + std::to_string(shape->minNumbers) +
                       (shape->maxNumbers != shape->minNumbers ? " to " + std::to_string(shape->maxNumbers) : "") +
                       " numbers";
        return result;
    }
    std::vector<float> n(static_cast<size_t>(args), 0.0f);
    for (int i = 0; i < args; ++i) {
        if (!parseNumber(words[size_t(i) + 1], n[size_t(i)])) {
            result.error = "\"" + words[size_t(i) + 1] + "\" is not a number";
            return result;
        }
    }
    switch (cmd.kind) {
        case ScriptCommand::Kind::Wait:
            cmd.seconds = n[0];
            if (cmd.seconds < 0 || cmd.seconds > 86400) {
                result.error = "wait takes 0 to 86400 seconds";
                return result;
            }
            break;
        case ScriptCommand::Kind::Drag:
            cmd.x1 = n[0], cmd.y1 = n[1], cmd.x2 = n[2], cmd.y2 = n[3];
            cmd.seconds = args == 5 ? n[4] : 0.3f;
            if (cmd.seconds < 0 || cmd.seconds > 600) {
                result.error = "drag takes 0 to 600 seconds";
                return result;
            }
            break;
        case ScriptCommand::Kind::Down:
        case ScriptCommand::Kind::Move:
        case ScriptCommand::Kind::Up:
        case ScriptCommand::Kind::Tap:
            cmd.x1 = n[0], cmd.y1 = n[1];
            break;
        default: break;
    }
    result.command = cmd;
    return result;
}

}  // namespace eng
