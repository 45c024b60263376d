// The headless back end's driver: runs a script of touches, keys, wheel
// turns, waits, life events, screenshots and dumps against the real game on
// virtual time
// (exactly 1/60 s a frame). The window is drawn only for screenshots unless
// every frame is asked for.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "engine/keyboard.h"
#include "engine/math.h"
#include "engine/platform/run_options.h"

namespace eng {

class Application;
class GLContext;
class ScriptReader;

class HeadlessDriver {
public:
    HeadlessDriver(Application& app, GLContext& context, const RunOptions& options);
    ~HeadlessDriver();

    // Runs every line of the script; returns the exit code (0 at its end,
    // 2 when it cannot be read, 4 with a message naming the line on a
    // script error).
    int run(ScriptReader& script);

    // Writes the dump object (also used by tests directly).
    std::string dumpJson() const;

    static constexpr double kFrameSeconds = 1.0 / 60.0;

private:
    bool execute(const struct ScriptCommand& command, std::string& error);
    void runFrames(double seconds);
    void frame();
    void touch(int phase, float x, float y);
    // Handles an input event now and bills its cost to the next frame's
    // logic, as a device handles input at the start of the frame.
    template <class Handle>
    void handleInput(Handle&& handle);
    void resize(int width, int height);
    void key(const KeyEvent& key);
    void wheel(float dy);
    bool writeScreenshot(const std::string& name, std::string& error);
    bool writeDump(const std::string& name, std::string& error);
    void announce(const std::string& path);

    Application& app_;
    GLContext& context_;
    RunOptions options_;
    bool background_ = false;
    std::optional<Vec2> pointer_;  // where the last touch was; the wheel turns there
    double clock_ = 0;             // virtual seconds, background time included
    std::FILE* timing_ = nullptr;
    double inputMilliseconds_ = 0;  // input handled since the last frame
};

}  // namespace eng
