// Whole-file reads from the APK. Images and sounds are stored uncompressed
// in the APK and text files compressed; the streaming read handles both.
#include "engine/platform/android_apk_assets.h"

namespace eng::android {

bool ApkAssets::read(const std::string& path, std::string& bytes) {
    AAsset* asset = AAssetManager_open(manager_, path.c_str(), AASSET_MODE_STREAMING);
    if (!asset) return false;
    const off64_t length = AAsset_getLength64(asset);
    bool ok = length >= 0;
    if (ok) {
        bytes.resize(size_t(length));
        size_t done = 0;
        while (done < bytes.size()) {
            const int n = AAsset_read(asset, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ok = done == bytes.size();
    }
    AAsset_close(asset);
    return ok;
}

}  // namespace eng::android
