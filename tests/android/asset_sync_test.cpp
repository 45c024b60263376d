// The APK-to-folder asset copy: what the manifest accepts, what a first start
// writes, what later starts keep, and how an interrupted copy is finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/platform/android_asset_sync.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using eng::android::AssetManifestEntry;
using eng::android::kAssetManifestName;
using eng::android::PackedAssets;
using eng::android::syncAssets;

// Packed assets held in memory; counts the reads of each file.
class MemoryAssets : public PackedAssets {
public:
    // Holds the manifest too, under its own name, so a test can spoil or remove it like any other
    // file.
    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;

    // Adds a file and rebuilds the manifest; `hash` stands for its content.
    void add(const std::string& path, const std::string& bytes, const std::string& hash) {
        files[path] = bytes;
        hashes_[path] = hash;
        std::ostringstream manifest;
        // Sizes are taken from the bytes held now, giving lines such as "16 h1 bg.jpg" in path
        // order. Changing or erasing an entry of files afterwards leaves the manifest as it was,
        // which is how the tests make the two disagree. Another add() would bring an erased file
        // back as an empty one, so erase after the last add().
        for (const auto& [p, h] : hashes_) manifest << files[p].size() << ' ' << h << ' ' << p << '\n';
        files[kAssetManifestName] = manifest.str();
    }

    bool read(const std::string& path, std::string& bytes) override {
        // Counted before the lookup, so a read that fails counts as well.
        ++reads[path];
        const auto it = files.find(path);
        if (it == files.end()) return false;
        bytes = it->second;
        return true;
    }

    int assetReads() const {
        int n = 0;
        for (const auto& [path, count] : reads)
            if (path != kAssetManifestName) n += count;
        return n;
    }

private:
    // Kept apart from files because the manifest is rebuilt from these entries, and it must not
    // list itself.
    std::map<std::string, std::string> hashes_;
};

TEST(AssetManifest, ReadsSizesHashesAndPathsWithSpaces) {
    std::vector<AssetManifestEntry> entries;
    std::string error;
    // One input covers a CRLF ending, a blank line, a last line without a newline, and a path
    // whose own space must not be taken for a separator.
    ASSERT_TRUE(eng::android::parseAssetManifest("12 a1b2 btn.png\r\n\n7 ff fonts/Birdy Game.ttf", entries, error))
        << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "btn.png");
    EXPECT_EQ(entries[0].size, 12u);
    EXPECT_EQ(entries[0].hash, "a1b2");
    EXPECT_EQ(entries[1].path, "fonts/Birdy Game.ttf");
    EXPECT_EQ(entries[1].size, 7u);
}

TEST(AssetManifest, RefusesMalformedLinesAndPathsLeavingTheFolder) {
    const char* cases[] = {
        "12 a1b2",           // no path
        "12  btn.png",       // empty hash
        "x12 a1b2 btn.png",  // size not a number
        "-1 a1b2 btn.png",   // negative size
        "12 a1b2 ",          // empty path
        "12 a1b2 /etc/passwd",
        "12 a1b2 ../shared_prefs/x.xml",
        "12 a1b2 fonts/../../x",
    };
    for (const char* line : cases) {
        std::vector<AssetManifestEntry> entries;
        std::string error;
        EXPECT_FALSE(eng::android::parseAssetManifest(std::string("1 ok fine.png\n") + line, entries, error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

class AssetSync : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so changes to these three assets never reach
    // another test. One of them lies in a subfolder, which the copy has to create.
    AssetSync() {
        packed.add("bg.jpg", "background bytes", "h1");
        packed.add("fonts/Birdy Game.ttf", "font bytes", "h2");
        packed.add("veloriant.plist", "<plist/>", "h3");
    }
    fs::path folder() const { return fs::path(dir.path()) / "assets"; }

    eng::test::TempDir dir;
    MemoryAssets packed;
};

TEST_F(AssetSync, FirstStartCopiesEveryAssetAndTheManifest) {
    const auto result = syncAssets(packed, folder().string());
    ASSERT_TRUE(result.ok) << result.error;
    // The manifest is written as well but is not part of the count.
    EXPECT_EQ(result.copied, 3);
    EXPECT_EQ(trellimar::test::fileBytes(folder() / "fonts/Birdy Game.ttf"), "font bytes");
    EXPECT_EQ(trellimar::test::fileBytes(folder() / "bg.jpg"), "background bytes");
    EXPECT_EQ(trellimar::test::fileBytes(folder() / kAssetManifestName), packed.files[kAssetManifestName]);
    EXPECT_FALSE(fs::exists(folder() / "bg.jpg.partial"));
}

TEST_F(AssetSync, LaterStartReadsNothingButTheManifest) {
    ASSERT_TRUE(syncAssets(packed, folder().string()).ok);
    // The first sync read the assets too; only the reads of the second one matter below.
    packed.reads.clear();
    const auto result = syncAssets(packed, folder().string());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.copied, 0);
    EXPECT_EQ(result.kept, 3);
    EXPECT_EQ(packed.assetReads(), 0);
}

TEST_F(AssetSync, RecopiesExactlyWhatChangedOrWentMissing) {
    ASSERT_TRUE(syncAssets(packed, folder().string()).ok);
    // Both the hash and the size change here, from 16 bytes to 14.
    packed.add("bg.jpg", "new background", "h1b");                                    // an update of the app
    packed.add("btn_click.mp3", "click", "h4");                                       // a new asset
    fs::remove(folder() / "veloriant.plist");                                         // removed behind our back
    { std::ofstream(folder() / "fonts/Birdy Game.ttf", std::ios::trunc) << "font"; }  // cut short
    packed.reads.clear();

    const auto result = syncAssets(packed, folder().string());
    ASSERT_TRUE(result.ok) << result.error;
    // Three copies for the original assets, each outdated, missing or cut short, and one for the
    // new asset. The font's manifest entry did not change, so only a look at the installed file, 4
    // bytes instead of 10, can reveal the damage.
    EXPECT_EQ(result.copied, 4);
    EXPECT_EQ(result.kept, 0);
    EXPECT_EQ(trellimar::test::fileBytes(folder() / "bg.jpg"), "new background");
    EXPECT_EQ(trellimar::test::fileBytes(folder() / "veloriant.plist"), "<plist/>");
    EXPECT_EQ(trellimar::test::fileBytes(folder() / "fonts/Birdy Game.ttf"), "font bytes");
    EXPECT_EQ(trellimar::test::fileBytes(folder() / "btn_click.mp3"), "click");
}

TEST_F(AssetSync, InterruptedCopyKeepsTheOldManifestAndIsFinishedNextTime) {
    ASSERT_TRUE(syncAssets(packed, folder().string()).ok);
    const std::string oldManifest = trellimar::test::fileBytes(folder() / kAssetManifestName);
    packed.add("bg.jpg", "new background", "h1b");
    packed.add("zz_last.png", "last", "h5");
    const std::string lost = packed.files["zz_last.png"];
    // The manifest was rebuilt by add() just before and still lists this file, so the sync meets
    // an entry it cannot read.
    packed.files.erase("zz_last.png");  // unreadable, as a kill midway would leave it

    const auto failed = syncAssets(packed, folder().string());
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("zz_last.png"), std::string::npos) << failed.error;
    // The new manifest must not be installed before every file it lists is in place, or the next
    // start could take the unfinished copy for a complete one.
    EXPECT_EQ(trellimar::test::fileBytes(folder() / kAssetManifestName), oldManifest);

    packed.files["zz_last.png"] = lost;
    // The number of files copied is left unchecked, since the failed run may already have written
    // bg.jpg; only the final contents count.
    const auto finished = syncAssets(packed, folder().string());
    ASSERT_TRUE(finished.ok) << finished.error;
    EXPECT_EQ(trellimar::test::fileBytes(folder() / "zz_last.png"), "last");
    EXPECT_EQ(trellimar::test::fileBytes(folder() / "bg.jpg"), "new background");
    EXPECT_EQ(trellimar::test::fileBytes(folder() / kAssetManifestName), packed.files[kAssetManifestName]);
}

TEST_F(AssetSync, UnreadableInstalledManifestMeansCopyEverything) {
    ASSERT_TRUE(syncAssets(packed, folder().string()).ok);
    { std::ofstream(folder() / kAssetManifestName, std::ios::trunc) << "garbage line\n"; }
    const auto result = syncAssets(packed, folder().string());
    ASSERT_TRUE(result.ok) << result.error;
    // The three installed files are intact, yet all are copied again, because nothing readable
    // says which version they are.
    EXPECT_EQ(result.copied, 3);
}

TEST_F(AssetSync, RefusesPackedAssetsThatDisagreeWithTheirManifest) {
    struct Case {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*spoil)(MemoryAssets&);
        // Text the error must contain, so that a refusal for some other reason does not pass.
        const char* named;
    };
    const Case cases[] = {
        {"no manifest", [](MemoryAssets& p) { p.files.erase(kAssetManifestName); }, kAssetManifestName},
        {"size differs", [](MemoryAssets& p) { p.files["bg.jpg"] = "short"; }, "bg.jpg"},
        {"bad manifest", [](MemoryAssets& p) { p.files[kAssetManifestName] += "3 h ../escape\n"; }, "../escape"},
    };
    for (const Case& c : cases) {
        // Each case spoils its own copy, so the damage does not carry over to the next. The size
        // case writes to files directly: the manifest still says 16 bytes while "short" has 5.
        MemoryAssets spoilt = packed;
        c.spoil(spoilt);
        // A new folder holds no manifest from an earlier sync, so one found at the end could only
        // come from the refused run.
        eng::test::TempDir fresh;
        const auto result = syncAssets(spoilt, fresh.file("assets"));
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_NE(result.error.find(c.named), std::string::npos) << c.what << ": " << result.error;
        EXPECT_FALSE(fs::exists(fs::path(fresh.file("assets")) / kAssetManifestName)) << c.what;
    }
}

}  // namespace
