// Parsing of the program's flags and the default locations it uses.
#include "game/command_line.h"

#include <cstdlib>
#include <filesystem>

#include "engine/platform/surface_size.h"
#include "game/state/game_state.h"

// The Android build has no install folders and finds its assets in the APK.
#ifndef TRELLIMAR_INSTALLED_ASSETS
#define TRELLIMAR_INSTALLED_ASSETS "../share/trellimar/assets"
#endif

namespace trellimar {

// Turns the argument list into a CommandLine, or into one error message at the first option it
// cannot accept. Parsing only records what was asked; a zero or an empty string left in a field
// means the option was not given, and the caller then picks the default. The two folder functions
// supply those defaults: the data folder is worked out from the environment and returned whether
// or not it exists, while the asset folder is looked for near the program and returned only if it
// is a directory. The ranges in this text are written by hand, so they must change together with
// the parser's checks.
std::string usageText() {
    return "usage: trellimar [options]\n"
           "  --size WxH             window size in pixels (160 to 8192 a side)\n"
           "  --fullscreen           fill the screen\n"
           "  --mute                 start without sound\n"
           "  --data-dir DIR         where progress is kept (default: $XDG_DATA_HOME/trellimar)\n"
           "  --assets DIR           where the game's images, sounds and fonts are\n"
           "  --start-level N        open level N (1 to 30) directly; progress is not touched\n"
           "  --host phone|desktop   behave as on a phone (store links) or a desktop (none);\n"
           "                         default: desktop in a window, phone headless\n"
           "  --headless             run without a display or sound device, on virtual time\n"
           "  --script FILE|-        headless: the script to run (- reads standard input)\n"
           "  --out DIR              headless: where screenshots and dumps go (default .)\n"
           "  --draw-every-frame     headless: draw the window every frame, not only for screenshots\n"
           "  --timing FILE          write the cost of every frame to FILE\n"
           "  --literal-pixel-tests  pixel tests clear the whole target and reuse nothing\n"
           "  --verbose              log debug lines too\n"
           "  --help, --version\n";
}

// A single pass from left to right, so when an option is repeated the last value stays. The checks
// that involve two options wait until after the loop, which lets --script come before --headless.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    CommandLine& c = result.commandLine;
    // The result handed back on failure still carries the fields set by earlier options, so a
    // caller must test error before using any of them.
    auto fail = [&](const std::string& message) {
        result.error = message;
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own index onto the value: in "--size 800x600 --mute" the next turn then
        // starts at --mute, not at 800x600. The value is taken whatever it looks like, which is
        // what lets "-" follow --script.
        auto needValue = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            c.showHelp = true;
        } else if (a == "--version") {
            c.showVersion = true;
        } else if (a == "--headless") {
            c.run.headless = true;
        } else if (a == "--fullscreen") {
            c.run.fullscreen = true;
        } else if (a == "--host") {
            if (!needValue(v) || (v != "phone" && v != "desktop")) return fail("--host takes phone or desktop");
            c.host = v == "phone" ? HostKind::Phone : HostKind::Desktop;
        } else if (a == "--mute") {
            c.run.mute = true;
        } else if (a == "--draw-every-frame") {
            c.run.drawEveryFrame = true;
        } else if (a == "--literal-pixel-tests") {
            c.literalPixelTests = true;
        } else if (a == "--verbose") {
            c.verbose = true;
        } else if (a == "--size") {
            if (!needValue(v) || !eng::parseWindowSize(v, c.run.width, c.run.height))
                return fail("--size takes WxH with each side from 160 to 8192");
        } else if (a == "--start-level") {
            // The order matters: the number is parsed only if a value was there, and the range is
            // tested only after it parsed. 0 is refused because it is the field's mark for no
            // level asked.
            if (!needValue(v) || !eng::parseDigits(v, c.startLevel) || c.startLevel < 1 || c.startLevel > kLevelCount)
                return fail("--start-level takes a level from 1 to 30");
        } else if (a == "--script") {
            if (!needValue(c.run.scriptPath) || c.run.scriptPath.empty()) return fail("--script takes a file or -");
        } else if (a == "--out") {
            if (!needValue(c.run.outDir) || c.run.outDir.empty()) return fail("--out takes a directory");
        } else if (a == "--data-dir") {
            // An explicit empty value is an error here, because an empty dataDir would otherwise
            // be taken as a request for the default folder.
            if (!needValue(c.dataDir) || c.dataDir.empty()) return fail("--data-dir takes a directory");
        } else if (a == "--assets") {
            if (!needValue(c.assetDir) || c.assetDir.empty()) return fail("--assets takes a directory");
        } else if (a == "--timing") {
            if (!needValue(c.run.timingPath) || c.run.timingPath.empty()) return fail("--timing takes a file");
        } else {
            return fail("unknown option " + a);
        }
    }
    // Help and version are exempt because main prints them and returns before anything would run a
    // script.
    if (c.run.headless && c.run.scriptPath.empty() && !c.showHelp && !c.showVersion)
        return fail("--headless needs --script FILE (or - for standard input)");
    if (!c.run.headless && !c.run.scriptPath.empty()) return fail("--script needs --headless");
    return result;
}

std::string defaultDataDirectory() {
    namespace fs = std::filesystem;
    // The variable counts only when it holds an absolute path: /d gives /d/trellimar, while a
    // relative value such as data is passed over and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "trellimar").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "trellimar").string();
    // Last resort when neither variable is usable; the folder then depends on where the program
    // was started.
    return (fs::current_path() / "trellimar-data").string();
}

std::string findAssetDirectory(const std::string& programPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolves symbolic links, so a program started through a link still finds the assets beside
    // the real file. The name it was started by is used only when this lookup fails.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(programPath, ec);
    const fs::path dir = exe.parent_path();
    // In the build tree the assets are staged beside the program; installed,
    // they are where the build's install folders put them, found from the
    // program's own folder so that the installed tree can move.
    for (const fs::path& candidate : {dir / "assets", (dir / TRELLIMAR_INSTALLED_ASSETS).lexically_normal()}) {
        // With the error code passed in, a candidate that is not there simply gives false and the
        // next is tried. For a program in /opt/g/bin and the default define these are
        // /opt/g/bin/assets, then /opt/g/share/trellimar/assets.
        if (fs::is_directory(candidate, ec)) return candidate.string();
    }
    return {};
}

}  // namespace trellimar
