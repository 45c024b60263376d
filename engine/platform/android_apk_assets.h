// The assets packed in the APK, read through the NDK's asset manager. Only
// the Android build compiles this.
#pragma once

#include <android/asset_manager.h>

#include "engine/platform/android_asset_sync.h"

namespace eng::android {

class ApkAssets : public PackedAssets {
public:
    // `manager` must stay valid while this object is used (the Java
    // AssetManager it came from is held by the activity).
    explicit ApkAssets(AAssetManager* manager) : manager_(manager) {}
    bool read(const std::string& path, std::string& bytes) override;

private:
    AAssetManager* manager_;
};

}  // namespace eng::android
