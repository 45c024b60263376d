// Copying the packed assets into the app's folder, file by file, with the
// manifest as the record of what is already there.
#include "engine/platform/android_asset_sync.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/file_utils.h"

namespace eng::android {

namespace fs = std::filesystem;

namespace {

// Checks part by part rather than by searching the text: "a..b/c.png" passes because no whole part
// is "..", while "a/../b" is refused even though it would end up inside.
bool staysInside(const std::string& path) {
    // An absolute path must go: joined with the root by the path operator / in syncAssets, it
    // would replace the root instead of extending it.
    if (path.empty() || path.front() == '/') return false;
    for (const fs::path& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

// Splits at the first two spaces only. For "12 ab my file.png" sizeEnd is 2 and hashEnd is 5,
// giving size 12, hash "ab" and path "my file.png". The entry may be partly filled when the result
// is false.
bool parseLine(std::string_view line, AssetManifestEntry& entry) {
    const size_t sizeEnd = line.find(' ');
    if (sizeEnd == std::string_view::npos) return false;
    const size_t hashEnd = line.find(' ', sizeEnd + 1);
    // Two spaces in a row would mean an empty hash.
    if (hashEnd == std::string_view::npos || hashEnd == sizeEnd + 1) return false;
    const std::string_view size = line.substr(0, sizeEnd);
    const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), entry.size);
    // The end check refuses sizes such as "12x", where from_chars stops early without an error; an
    // empty or overflowing number sets ec.
    if (ec != std::errc() || end != size.data() + size.size()) return false;
    entry.hash = std::string(line.substr(sizeEnd + 1, hashEnd - sizeEnd - 1));
    entry.path = std::string(line.substr(hashEnd + 1));
    return staysInside(entry.path);
}

// Writes the bytes under a temporary name beside the target, then renames it
// over the target: a reader never sees half a file under the real name.
bool writeInPlace(const fs::path& target, std::string_view bytes, std::string& error) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot create the folder " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    fs::path temporary = target;
    // Appends to the file name, so "a.png" becomes "a.png.partial" in the same folder, which keeps
    // the rename within one folder.
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closing flushes the buffered bytes, so a late write failure shows in the stream state
        // tested next, before the rename.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        error = "cannot put " + target.string() + " in place: " + ec.message();
        return false;
    }
    return true;
}

// The manifest the copy was last completed from, by path; empty when there is
// none or it cannot be read (everything is then copied again).
std::map<std::string, AssetManifestEntry> installedEntries(const fs::path& folder) {
    const std::optional<std::string> text = FileUtils::readFile((folder / kAssetManifestName).string());
    if (!text) return {};
    std::vector<AssetManifestEntry> entries;
    std::string ignored;
    // Entries parsed before a bad line are dropped too: a damaged record counts as no record.
    if (!parseAssetManifest(*text, entries, ignored)) return {};
    std::map<std::string, AssetManifestEntry> byPath;
    // When a path is listed twice, emplace keeps the first entry.
    for (AssetManifestEntry& e : entries) byPath.emplace(e.path, std::move(e));
    return byPath;
}

// Compares hashes manifest to manifest; the file on disk is only measured, never hashed.
bool alreadyInPlace(const AssetManifestEntry& wanted, const std::map<std::string, AssetManifestEntry>& installed,
                    const fs::path& file) {
    const auto it = installed.find(wanted.path);
    if (it == installed.end() || it->second.size != wanted.size || it->second.hash != wanted.hash) return false;
    std::error_code ec;
    // The order matters: ec is read last, after file_size has set it.
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) == wanted.size && !ec;
}

}  // namespace

bool parseAssetManifest(std::string_view text, std::vector<AssetManifestEntry>& entries, std::string& error) {
    entries.clear();
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final newline end is npos, and end + 1 would wrap to 0 and take the same text
        // again forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // With CRLF line ends the '\r' would otherwise become part of the path.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        AssetManifestEntry entry;
        if (!parseLine(line, entry)) {
            error = "asset manifest line " + std::to_string(lineNumber) +
                    " is not \"<size> <hash> <path>\" inside the "
                    "asset folder: " +
                    std::string(line);
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

AssetSyncResult syncAssets(PackedAssets& packed, const std::string& folder) {
    AssetSyncResult result;
    std::string manifestText;
    if (!packed.read(kAssetManifestName, manifestText)) {
        result.error = std::string("the packed assets have no ") + kAssetManifestName;
        return result;
    }
    std::vector<AssetManifestEntry> wanted;
    if (!parseAssetManifest(manifestText, wanted, result.error)) return result;

    const fs::path root(folder);
    // Read before the loop, so every decision rests on the record of the last completed copy.
    const std::map<std::string, AssetManifestEntry> installed = installedEntries(root);
    std::string bytes;
    for (const AssetManifestEntry& entry : wanted) {
        const fs::path file = root / entry.path;
        if (alreadyInPlace(entry, installed, file)) {
            ++result.kept;
            continue;
        }
        if (!packed.read(entry.path, bytes)) {
            result.error = "packed asset " + entry.path + " cannot be read";
            return result;
        }
        // A mismatch stops before the write, so the file already in place stays untouched.
        if (bytes.size() != entry.size) {
            result.error = "packed asset " + entry.path + " has " + std::to_string(bytes.size()) +
                           " bytes where the manifest says " + std::to_string(entry.size);
            return result;
        }
        if (!writeInPlace(file, bytes, result.error)) return result;
        ++result.copied;
    }
    // If a run stops before this, the old record stays: a file changed from hash h1 to h2 is still
    // listed as h1 and is copied again next time.
    if (!writeInPlace(root / kAssetManifestName, manifestText, result.error)) return result;
    result.ok = true;
    return result;
}

}  // namespace eng::android
