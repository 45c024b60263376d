// How the platform back end runs the application: in a desktop window or
// headless on virtual time driven by a script.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace eng {

class JsonWriter;

// Screen coordinates of a window's top-left corner (its area, without the
// decorations).
struct WindowPosition {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPosition&) const = default;
};

// Where a desktop window is: what the next start reopens.
struct WindowGeometry {
    WindowPosition position;
    int width = 0;  // window points, as it is out of fullscreen
    int height = 0;
    bool fullscreen = false;
    bool operator==(const WindowGeometry&) const = default;
};

struct RunOptions {
    bool headless = false;
    int width = 0;  // window pixels; 0 = the back end's default
    int height = 0;
    bool fullscreen = false;
    // Window back end: where the window opens when no size is given, and who
    // hears where it is once it has settled after a change, and at the end.
    std::optional<WindowGeometry> remembered;
    std::function<void(const WindowGeometry&)> windowPlaced;
    std::string windowTitle = "Trellimar";
    std::string windowIcon = "trellimar_icon_256.png";  // an asset name; missing: no icon
    std::string scriptPath;                             // headless: a file, or "-" for standard input
    std::string outDir = ".";
    bool drawEveryFrame = false;
    std::string timingPath;  // one line per frame with its cost
    bool mute = false;
    // Adds the game's own fields to a headless dump (inside its object).
    std::function<void(JsonWriter&)> dumpExtension;
};

class Application;

// Creates the surface, launches the application and runs its frame loop
// until the window closes or the script ends. Returns the process exit code.
int runApplication(Application& app, const RunOptions& options);

// Default window size of the headless back end.
constexpr int kHeadlessDefaultWidth = 2048;
constexpr int kHeadlessDefaultHeight = 1536;

}  // namespace eng
