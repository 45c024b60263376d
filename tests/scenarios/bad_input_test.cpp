// The real program given bad input: each gets a clear answer and loses
// nothing. A store file that cannot be read is moved aside and play starts
// fresh; a data directory that cannot be written keeps progress in memory
// for the run; a missing, truncated or garbage asset of every kind stops the
// game naming the file (exit 3); a malformed script line names its number
// (exit 4); an absurd window size is refused with the usage (exit 2).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/key_value_store.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

namespace fs = std::filesystem;
using eng::test::TempDir;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string garbage(size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(random());
    return bytes;
}

// A store as the game writes it, holding a little progress.
void writeRealStore(const fs::path& p) {
    eng::KeyValueStore store;
    store.open(p);
    store.setBoolForKey("UnlockLevel1", true);
    store.setIntegerForKey("LevelNo1", 3);
    store.setBoolForKey("ThreeStarLevelNo1", true);
    store.setBoolForKey("UnlockLevel2", true);
}

std::vector<fs::path> setAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".broken-") != std::string::npos) found.push_back(e.path());
    // The file itself before its -shm and -wal.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(BadStoreFile, IsMovedAsideWithAWarningAndPlayStartsFresh) {
    const struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    } cases[] = {
        {"garbage", [](const fs::path& p) { writeBytes(p, garbage(8192)); }},
        {"truncated",
         [](const fs::path& p) {
             writeRealStore(p);
             writeBytes(p, readBytes(p).substr(0, 100));
         }},
        {"another program's database",
         [](const fs::path& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE photos(path TEXT, taken INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = dir.file("data"), file = data / eng::KeyValueStore::kFileName;
        fs::create_directories(data);
        c.spoil(file);
        const std::string original = readBytes(file);

        const ProcessResult r = runScript(dir.path(), "wait 0.1\ndump d\n", 320, 240);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::vector<fs::path> aside = setAside(data);
        ASSERT_FALSE(aside.empty()) << r.err;
        EXPECT_EQ(readBytes(aside[0]), original);
        EXPECT_NE(r.err.find("moved it aside to " + aside[0].string()), std::string::npos) << r.err;
        EXPECT_EQ(readJson(dir.file("out/d.json")).at("store"), (nlohmann::json{{"UnlockLevel1", true}}));
    }
}

// Runs the program in a private mount namespace where dir is mounted
// read-only (the only way to stop root from writing there). Returns false
// when this machine allows no such namespace.
bool runWithReadOnly(const fs::path& dir, const std::vector<std::string>& args, ProcessResult& result,
                     const fs::path& errFile) {
    constexpr int kNoNamespace = 77;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            _exit(kNoNamespace);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        std::vector<std::string> argStore{gameProgram()};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    result.err = readBytes(errFile);
    return result.exitCode != kNoNamespace;
}

TEST(DataDirectory, MissingIsCreatedAndUnwritableKeepsProgressInMemory) {
    TempDir dir;
    writeBytes(dir.file("script"), "wait 0.1\ndump d\n");
    const auto run = [&](const fs::path& data) {
        fs::remove_all(dir.file("out"));
        fs::create_directories(dir.file("out"));
        return runProgram({"--headless", "--script", dir.file("script"), "--size", "320x240", "--out", dir.file("out"),
                           "--data-dir", data.string()});
    };
    const auto store = [&] { return readJson(dir.file("out/d.json")).at("store"); };

    // Missing: made, and the store is a file in it from then on.
    const fs::path missing = dir.file("not/yet/there");
    ProcessResult r = run(missing);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(missing / eng::KeyValueStore::kFileName));

    // Cannot be made (a file stands where a directory should be): played
    // in memory, with a warning that says so.
    writeBytes(dir.file("plain-file"), "");
    r = run(dir.file("plain-file") + "/data");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("in memory"), std::string::npos) << r.err;
    EXPECT_EQ(store().value("UnlockLevel1", false), true);

    // Read-only: the progress it holds is shown, kept in memory, and the
    // file is left exactly as it was.
    const fs::path readOnly = dir.file("read-only");
    fs::create_directories(readOnly);
    writeRealStore(readOnly / eng::KeyValueStore::kFileName);
    const std::string before = readBytes(readOnly / eng::KeyValueStore::kFileName);
    fs::create_directories(dir.file("out"));
    if (!runWithReadOnly(readOnly,
                         {"--headless", "--script", dir.file("script"), "--size", "320x240", "--out", dir.file("out"),
                          "--data-dir", readOnly.string()},
                         r, dir.file("err")))
        GTEST_SKIP() << "no private mount namespace here (unshare -m not permitted)";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("in memory"), std::string::npos) << r.err;
    EXPECT_EQ(store().value("LevelNo1", 0), 3);
    EXPECT_EQ(store().value("UnlockLevel2", false), true);
    EXPECT_EQ(readBytes(readOnly / eng::KeyValueStore::kFileName), before);
    EXPECT_TRUE(setAside(readOnly).empty());
}

TEST(BrokenAsset, StopsTheGameNamingTheFile) {
    // Menu: the splash, then the main menu with its music. Play: level 1, a
    // piece dragged out of the tray (pixel tests, a fit sound), then the
    // pause button's click.
    const std::vector<std::string> menu{};
    const std::vector<std::string> play{"--start-level", "1"};
    const std::string menuScript = "wait 3.5\n";
    const std::string playScript = "wait 2.5\ndrag 950 124 400 400 0.3\nwait 1.5\ntap 80 605\nwait 0.5\n";
    const struct Case {
        const char* kind;
        const char* file;
        bool inPlay;
    } cases[] = {
        {"image", "SplashAndroid.png", false},    {"image", "ipad_background@2x-01.jpg", false},
        {"atlas", "AllShapes.plist", true},       {"atlas image", "AllShapes.png", true},
        {"font", "fonts/Birdy Game.ttf", true},   {"particle file", "veloriant.plist", true},
        {"shader", "SolidColorShader.vsh", true}, {"shader", "SolidColorShader.fsh", true},
        {"sound", "btn_click.mp3", true},         {"music", "bg_plomvex.mp3", false},
    };
    const struct Damage {
        const char* name;
        std::function<void(const fs::path&, const std::string&)> apply;
    } damages[] = {
        {"missing", [](const fs::path& p, const std::string&) { fs::remove(p); }},
        // Short enough that no format can still make sense of it (the first
        // half of an MP3 is still a fine, shorter sound).
        {"truncated",
         [](const fs::path& p, const std::string& bytes) {
             writeBytes(p, bytes.substr(0, std::min<size_t>(bytes.size() / 2, 200)));
         }},
        {"garbage", [](const fs::path& p, const std::string& bytes) { writeBytes(p, garbage(bytes.size())); }},
    };

    TempDir dir;
    const fs::path assets = dir.file("assets");
    fs::copy(TRELLIMAR_STAGED_ASSETS, assets, fs::copy_options::recursive);
    for (const Case& c : cases) {
        const fs::path asset = assets / c.file;
        const std::string original = readBytes(asset);
        ASSERT_FALSE(original.empty()) << c.file;
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(c.kind) + " " + c.file + " " + d.name);
            d.apply(asset, original);
            std::vector<std::string> args = c.inPlay ? play : menu;
            args.insert(args.end(), {"--assets", assets.string()});
            const ProcessResult r = runScript(dir.file("run"), c.inPlay ? playScript : menuScript, 1024, 768, args);
            EXPECT_EQ(r.exitCode, 3) << r.err;
            // The name as the game uses it (images give their whole path).
            EXPECT_NE(r.err.find(std::string(c.file) + "\": "), std::string::npos) << r.err;
            writeBytes(asset, original);
        }
    }
}

TEST(ScriptLine, MalformedLineIsRefusedNamingItsNumber) {
    const char* lines[] = {
        "tap 10",      "wait",      "wait -1",         "wait soon",  "wait 1e9",       "drag 1 2 3",     "down 1 2 3",
        "tap 1e999 5", "tap nan 5", "drag 1 2 3 4 -1", "screenshot", "dump ../escape", "background now", "WAIT 1",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        TempDir dir;
        const ProcessResult r =
            runScript(dir.path(), std::string("wait 0.1\n# fine\n") + line + "\nwait 1\n", 320, 240);
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    }
}

TEST(WindowSize, AbsurdSizeIsRefusedWithTheUsage) {
    for (const char* size : {"0x0", "159x600", "800x159", "8193x600", "100000x100000", "99999999999x768", "-800x600",
                             "1024", "1024x", "x768", "1024x768x2", "widexhigh", "1024 x 768", ""}) {
        SCOPED_TRACE(size);
        const ProcessResult r = runProgram({"--headless", "--script", "-", "--size", size});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("--size"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace trellimar::test
