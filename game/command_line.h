// The program's flags. Bad flags or values print the usage and exit 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/run_options.h"
#include "services/host_kind.h"

namespace trellimar {

struct CommandLine {
    eng::RunOptions run;
    int startLevel = 0;
    std::string dataDir;           // empty: the XDG data directory
    std::string assetDir;          // empty: found next to the program
    std::optional<HostKind> host;  // unset: desktop in a window, phone headless
    bool literalPixelTests = false;
    bool verbose = false;
    bool showHelp = false;
    bool showVersion = false;
};

struct ParseResult {
    CommandLine commandLine;
    std::string error;  // non-empty: print it with the usage, exit 2
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

// $XDG_DATA_HOME/trellimar, else $HOME/.local/share/trellimar.
std::string defaultDataDirectory();
// The staged assets beside the program, or the installed ones (the install's
// data folder as seen from its program folder); empty if none.
std::string findAssetDirectory(const std::string& programPath);

}  // namespace trellimar
