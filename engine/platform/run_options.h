// How the platform back end runs the application: in a desktop window or
// headless on virtual time driven by a script.
#pragma once

#include <functional>
#include <string>

namespace eng {

class JsonWriter;

struct RunOptions {
    bool headless = false;
    int width = 0;  // window pixels; 0 = the back end's default
    int height = 0;
    bool fullscreen = false;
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
