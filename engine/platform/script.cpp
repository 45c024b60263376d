// Reading and parsing of headless scripts. Every malformed line is reported
// with what was wrong so the driver can name the line and stop.
#include "engine/platform/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/pad_buttons.h"
#include "engine/platform/surface_size.h"

namespace eng {

namespace {

// strtof's whole answer, underflow included: a subnormal or a zero is as
// good a coordinate or duration as any. Only what is not a finite number,
// or not all a number, is refused.
bool parseNumber(const std::string& word, float& out) {
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    // strtof stops at the first character it cannot use, so `end` must reach the end of the word:
    // "12px" stops after 12 and is refused. An empty word would pass that test, hence its own
    // check. isfinite turns away "inf", "nan" and overflow such as "1e99".
    if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Neither '/' nor a space is in the set, and "." and ".." are refused whole, so an accepted name
// is a single path component that is no directory reference.
bool validName(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return name != "." && name != "..";
}

enum class Takes { Numbers, Name, Key, PadButton };

// One command's spelling and what may follow it. minNumbers and maxNumbers are read only when
// takes is Numbers; the other kinds want exactly one word and check it themselves.
struct Shape {
    const char* word;
    ScriptCommand::Kind kind;
    int minNumbers;
    int maxNumbers;
    Takes takes = Takes::Numbers;
};

// pad shares Kind::Key, so a parsed command no longer tells which of the two words wrote it.
// resize is not listed: parseScriptLine handles it before it searches here.
constexpr Shape kShapes[] = {
    {"wait", ScriptCommand::Kind::Wait, 1, 1},
    {"down", ScriptCommand::Kind::Down, 2, 2},
    {"move", ScriptCommand::Kind::Move, 2, 2},
    {"up", ScriptCommand::Kind::Up, 2, 2},
    {"tap", ScriptCommand::Kind::Tap, 2, 2},
    {"drag", ScriptCommand::Kind::Drag, 4, 5},
    {"key", ScriptCommand::Kind::Key, 0, 0, Takes::Key},
    {"pad", ScriptCommand::Kind::Key, 0, 0, Takes::PadButton},
    {"wheel", ScriptCommand::Kind::Wheel, 1, 1},
    {"background", ScriptCommand::Kind::Background, 0, 0},
    {"foreground", ScriptCommand::Kind::Foreground, 0, 0},
    {"screenshot", ScriptCommand::Kind::Screenshot, 0, 0, Takes::Name},
    {"dump", ScriptCommand::Kind::Dump, 0, 0, Takes::Name},
};

constexpr const char* kKeyNames =
    "keys are named as SDL names them (Escape, Return, Space, Tab, Backspace, Up, Down, Left, Right, PageUp, "
    "PageDown, F1 to F12, 0 to 9, A to Z), after alt+, shift+ or ctrl+ for a chord such as alt+Return";

}  // namespace

// Leaves both fields of the result empty for a blank line; otherwise fills exactly one of them,
// since command is set only as the last step of each successful path.
ScriptLine parseScriptLine(const std::string& rawLine) {
    ScriptLine result;
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return result;

    if (words[0] == "resize") {
        ScriptCommand cmd;
        cmd.kind = ScriptCommand::Kind::Resize;
        if (words.size() != 2 || !parseWindowSize(words[1], cmd.width, cmd.height)) {
            result.error = "resize takes WxH with each side from " + std::to_string(kMinWindowSide) + " to " +
                           std::to_string(kMaxWindowSide);
            return result;
        }
        result.command = cmd;
        return result;
    }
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
    if (shape->takes == Takes::Key) {
        const std::optional<KeyEvent> key = args == 1 ? parseKeyChord(words[1]) : std::nullopt;
        if (!key) {
            result.error = args == 1 ? "\"" + words[1] + "\" is not a key: " + kKeyNames
                                     : std::string("key needs one key: ") + kKeyNames;
            return result;
        }
        cmd.key = *key;
        result.command = cmd;
        return result;
    }
    if (shape->takes == Takes::PadButton) {
        // A pad's button is the key it stands for, pressed and let go.
        const std::optional<PadButton> button = args == 1 ? parsePadButton(words[1]) : std::nullopt;
        if (!button) {
            result.error = std::string(
                "pad needs one button of a, b, x, y, start, dpup, dpdown, dpleft, dpright, "
                "leftshoulder, rightshoulder");
            return result;
        }
        cmd.key = keyForPadButton(*button);
        result.command = cmd;
        return result;
    }
    if (shape->takes == Takes::Name) {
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
    // The count is within the shape's range from here on, so the switch below can index n without
    // checks: drag has at least four values, wait and wheel one. For background and foreground n
    // is empty.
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
            // parseNumber has already refused NaN, which would slip through both comparisons.
            if (cmd.seconds < 0 || cmd.seconds > 86400) {
                result.error = "wait takes 0 to 86400 seconds";
                return result;
            }
            break;
        case ScriptCommand::Kind::Drag:
            cmd.x1 = n[0], cmd.y1 = n[1], cmd.x2 = n[2], cmd.y2 = n[3];
            // The fifth number is optional: "drag 10 20 30 40" lasts 0.3 seconds.
            cmd.seconds = args == 5 ? n[4] : 0.3f;
            if (cmd.seconds < 0 || cmd.seconds > 600) {
                result.error = "drag takes 0 to 600 seconds";
                return result;
            }
            break;
        case ScriptCommand::Kind::Wheel:
            cmd.dy = n[0];
            break;
        case ScriptCommand::Kind::Down:
        case ScriptCommand::Kind::Move:
        case ScriptCommand::Kind::Up:
        case ScriptCommand::Kind::Tap:
            cmd.x1 = n[0], cmd.y1 = n[1];
            break;
        default:
            break;
    }
    result.command = cmd;
    return result;
}

// Reports a failed open through error_ rather than by throwing, so a caller can check error()
// before the first next().
ScriptReader::ScriptReader(const std::string& path) : buffer_(64 * 1024) {
    if (path == "-") {
        name_ = "(standard input)";
        fd_ = STDIN_FILENO;
        return;
    }
    name_ = path;
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        fail(std::strerror(errno));
        return;
    }
    ownsFd_ = true;
    // Found before the game starts, rather than at the first read.
    struct stat info {};
    // Opening a directory read-only succeeds, and only read would fail. The descriptor is already
    // marked as owned, so the destructor closes it after this failure too.
    if (fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) fail(std::strerror(EISDIR));
}

ScriptReader::~ScriptReader() {
    if (ownsFd_) close(fd_);
}

// Hands back Unreadable so that next can record the reason and return in one statement. Once set,
// error_ is never cleared, and later calls of next answer Unreadable at once.
ScriptReader::Result ScriptReader::fail(const std::string& why) {
    error_ = "cannot read script " + name_ + ": " + why;
    return Result::Unreadable;
}

// Copies characters out of buffer_ up to a newline and refills it when it runs dry; a line split
// across two reads goes on growing in `line`. After TooLong the rest of the line has not been
// skipped, so another call would resume in its middle.
ScriptReader::Result ScriptReader::next(std::string& line) {
    line.clear();
    if (!error_.empty()) return Result::Unreadable;
    for (;;) {
        while (begin_ < end_) {
            const char c = buffer_[begin_++];
            if (c == '\n') {
                ++linesRead_;
                return Result::Line;
            }
            if (c == '\0') return fail("line " + std::to_string(linesRead_ + 1) + " holds a NUL byte: it is not text");
            // The '\r' of a CRLF ending is not one of the line's characters.
            if (line.size() >= kMaxLineLength && !(line.size() == kMaxLineLength && c == '\r')) return Result::TooLong;
            // A '\r' is kept here; parseScriptLine loses it when it splits at white space. A line
            // of 4096 characters may thus come out 4097 long with its '\r'.
            line += c;
        }
        // The buffer is drained and read has reported the end. Text left in `line` counts as a
        // line; the call after it finds `line` empty and answers End.
        if (ended_) {
            if (line.empty()) return Result::End;
            ++linesRead_;
            return Result::Line;  // the last line, without its newline
        }
        // On a pipe, read returns what has arrived without waiting to fill the buffer, which lets
        // a line through at once. Interruption by a signal is retried, not taken for an error.
        const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            return fail(std::strerror(errno) +
                        (linesRead_ > 0 ? std::string(" after line ") + std::to_string(linesRead_) : std::string()));
        begin_ = 0;
        end_ = size_t(got);
        ended_ = got == 0;
    }
}

}  // namespace eng
