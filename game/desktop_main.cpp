// The desktop program: a window (the mouse is the finger) or, with
// --headless, the scriptable back end on virtual time.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/freed_memory.h"
#include "engine/log.h"
#include "engine/platform/run_options.h"
#include "game/app_delegate.h"
#include "game/command_line.h"
#include "game/dump_sections.h"
#include "game/launch_settings.h"
#include "game/native_entry.h"
#include "game/window_memory.h"
#include "services/host_kind.h"
#include "services/pixel_collision_mode.h"

int main(int argc, char** argv) {
    using namespace trellimar;
    eng::shareFewHeaps();
    const std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "trellimar: " << parsed.error << "\n" << usageText();
        return 2;
    }
    CommandLine& c = parsed.commandLine;
    if (c.showHelp) {
        std::cout << "Trellimar: fit the pieces, fill the shape.\n" << usageText();
        return 0;
    }
    if (c.showVersion) {
        std::cout << "trellimar " << TRELLIMAR_VERSION << "\n";
        return 0;
    }
    eng::setLogLevel(c.verbose ? eng::LogLevel::Debug : eng::LogLevel::Info);

    const std::string assets = c.assetDir.empty() ? findAssetDirectory(argv[0]) : c.assetDir;
    std::error_code ec;
    if (assets.empty() || !std::filesystem::is_directory(assets, ec)) {
        eng::logError(assets.empty() ? "cannot find the game's assets next to the program; give --assets DIR"
                                     : "the assets directory " + assets + " does not exist");
        return 3;
    }
    eng::FileUtils::setAssetRoot(assets);
    eng::FileUtils::setDataDirectory(c.dataDir.empty() ? defaultDataDirectory() : c.dataDir);
    launchSettings().startLevel = c.startLevel;
    launchSettings().mute = c.run.mute;
    setHostKind(c.host.value_or(c.run.headless ? HostKind::Phone : HostKind::Desktop));
    // Only a window the player placed is remembered: one given by the
    // flags, and a headless run, leave the stored place alone.
    if (!c.run.headless && c.run.width <= 0 && !c.run.fullscreen) {
        // Read only from a store there already is: a start that opens no
        // window must not leave a file behind.
        if (progressStoreExists()) c.run.remembered = rememberedWindow();
        c.run.windowPlaced = rememberWindow;
    }
    setLiteralPixelTests(c.literalPixelTests);
    c.run.dumpExtension = writeGameDumpSections;

    nativeStartupEntry(nullptr);
    return eng::runApplication(*heldDelegate(), c.run);
}
