// The Android back end's copy of the assets packed in the APK into a folder
// of the app's own, so that every part of the engine (images, fonts, shader
// sources, particle files, sounds through SDL_mixer) opens them by path just
// as on the desktop. The build packs a manifest beside the assets that lists
// each file with its size and a content hash; the copy keeps the manifest it
// was made from, so a later start copies only what an update changed and a
// start after a kill in the middle of a copy finishes it.
//
// Plain C++ with no Android header: the APK is reached through PackedAssets,
// which the back end implements over AAssetManager.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::android {

// Name of the manifest, at the top of the packed assets and of the copy.
inline constexpr const char* kAssetManifestName = "asset-manifest.txt";

// One packed asset.
struct AssetManifestEntry {
    std::string path;   // relative to the asset root, '/' between folders
    uint64_t size = 0;  // bytes
    std::string hash;   // the build's content hash, compared as text only
};

// Manifest text: one asset a line, "<size> <hash> <path>", the path running
// to the end of the line (names may hold spaces); blank lines are skipped.
// False, with `error` naming the line, when a line is malformed or its path
// would leave the asset folder (empty, absolute, or with a ".." part).
bool parseAssetManifest(std::string_view text, std::vector<AssetManifestEntry>& entries, std::string& error);

// Where the packed assets are read from.
class PackedAssets {
public:
    virtual ~PackedAssets() = default;
    // The whole file at `path` (relative, as in the manifest) into `bytes`;
    // false when no such file is packed or it cannot be read.
    virtual bool read(const std::string& path, std::string& bytes) = 0;
};

struct AssetSyncResult {
    bool ok = false;
    int copied = 0;     // files written by this call
    int kept = 0;       // files already in place
    std::string error;  // when not ok: what failed, naming the file
};

// Makes `folder` hold every asset of the packed manifest. A file is kept when
// the copy's own manifest lists it with the same size and hash and the file
// on disk still has that size; every other file is written to a temporary
// name and renamed into place. The copy's manifest is replaced last, only
// once every file is in place, so an interrupted call leaves a state that the
// next call completes. Files the manifest no longer lists are left alone.
AssetSyncResult syncAssets(PackedAssets& packed, const std::string& folder);

}  // namespace eng::android
