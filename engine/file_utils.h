// Where files live: the asset root (every asset is looked up by the file name
// the game uses, relative to it) and the writable data directory.
#pragma once

#include <optional>
#include <string>

namespace eng {

class FileUtils {
public:
    // Asset root; default: the staged assets of the build, or the installed
    // ones next to the program.
    static void setAssetRoot(const std::string& dir);
    static const std::string& assetRoot();
    // Absolute path of an asset (does not check that it exists).
    static std::string assetPath(const std::string& fileName);
    // A whole file; nothing (and the reason, when asked) when it is not a
    // readable regular file.
    static std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr);
    // Reads a whole asset; stops the program (fatalAssetError) when missing.
    static std::string readAsset(const std::string& fileName);

    // Writable directory for the progress store; created when needed.
    static void setDataDirectory(const std::string& dir);
    static const std::string& dataDirectory();
};

// A missing or broken asset stops the program: prints a message naming the
// file and the reason, and exits with status 3. Never returns.
[[noreturn]] void fatalAssetError(const std::string& fileName, const std::string& reason);

}  // namespace eng
