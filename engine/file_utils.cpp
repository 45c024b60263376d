// Asset and data locations, and the one way a missing asset ends the program.
#include "engine/file_utils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace eng {

namespace {
// Resolves asset names against a process-wide root, reads whole files and ends the program when an
// asset cannot be loaded. readFile reports failure to its caller, while readAsset builds on it and
// turns failure into fatalAssetError.
std::string g_assetRoot;
std::string g_dataDir;
}  // namespace

void FileUtils::setAssetRoot(const std::string& dir) { g_assetRoot = dir; }
const std::string& FileUtils::assetRoot() { return g_assetRoot; }

std::string FileUtils::assetPath(const std::string& fileName) {
    // Without a root the name is used as given, so a relative one depends on the working
    // directory.
    if (g_assetRoot.empty()) return fileName;
    return (std::filesystem::path(g_assetRoot) / fileName).string();
}

std::optional<std::string> FileUtils::readFile(const std::string& path, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return std::nullopt;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail("file not found");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::ostringstream data;
    data << in.rdbuf();
    // An empty file sets the fail bit on data, not on in, so it is returned as an empty string.
    if (in.bad()) return fail("read failed");
    return data.str();
}

std::string FileUtils::readAsset(const std::string& fileName) {
    const std::string path = assetPath(fileName);
    std::string error;
    std::optional<std::string> bytes = readFile(path, &error);
    // The comparison relies on the exact wording used in readFile.
    if (!bytes) fatalAssetError(fileName, error == "file not found" ? "file not found at " + path : error);
    return std::move(*bytes);
}

void FileUtils::setDataDirectory(const std::string& dir) { g_dataDir = dir; }
const std::string& FileUtils::dataDirectory() { return g_dataDir; }

void fatalAssetError(const std::string& fileName, const std::string& reason) {
    log(LogLevel::Error, "assets", "cannot load asset \"" + fileName + "\": " + reason);
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit runs no destructors and need not flush streams, hence the flushes above.
    std::_Exit(3);
}

}  // namespace eng
