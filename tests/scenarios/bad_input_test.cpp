// The real program given bad input: each gets a clear answer and loses
// nothing. A store file that cannot be read, or holds what could change our
// writes, is moved aside and play starts fresh; rows the game does not read
// are only counted; a data directory that cannot be written keeps progress
// in memory for the run, and saving that fails is shown on screen until a
// save works; a missing, truncated or garbage asset of every kind stops the
// game naming the file (exit 3); a malformed or over-long script line names
// its number (exit 4), a script that cannot be read its path (exit 2); an
// absurd window size is refused with the usage (exit 2).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "engine/key_value_store.h"
#include "tests/support/game_process.h"
#include "tests/support/game_session.h"
#include "tests/support/play_geometry.h"
#include "tests/support/store_probe.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

namespace fs = std::filesystem;
using eng::test::TempDir;
using eng::test::WriteLock;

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

void execSql(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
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
         [](const fs::path& p) { execSql(p, "CREATE TABLE photos(path TEXT, taken INTEGER)"); }},
        // Ours, with what a hand added: a trigger that wiped every other
        // entry at the next save, and a constraint that refused a rating.
        {"a trigger",
         [](const fs::path& p) {
             writeRealStore(p);
             execSql(p,
                     "CREATE TRIGGER wipe AFTER UPDATE ON entries BEGIN DELETE FROM entries WHERE key <> new.key; END");
         }},
        {"a CHECK constraint",
         [](const fs::path& p) {
             execSql(p,
                     "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT, value INTEGER CHECK(value < 3));"
                     "INSERT INTO entries VALUES('UnlockLevel1', 'bool', 1)");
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

// Rows the game never reads (put there by another program or a hand): the
// dump stays valid JSON, lists what the game reads each once, and only
// counts the rest, a rating past int (which would wrap to 3) among them.
TEST(BadStoreFile, RowsTheGameDoesNotReadAreCountedNotListed) {
    TempDir dir;
    const fs::path data = dir.file("data"), file = data / eng::KeyValueStore::kFileName;
    fs::create_directories(data);
    writeRealStore(file);
    execSql(file,
            "INSERT INTO entries VALUES(CAST('LevelNo2' AS BLOB), 'integer', 3);"
            "INSERT INTO entries VALUES('UnlockLevel1' || char(0) || 'x', 'bool', 1);"
            "INSERT INTO entries VALUES(CAST(X'556E6C6F636BFF' AS TEXT), 'bool', 1);"
            "INSERT INTO entries VALUES('LevelNo2', 'integer', 4294967299);"
            "INSERT INTO entries VALUES('LevelNo3', 'integer', 'three');");

    const ProcessResult r = runScript(dir.path(), "wait 0.1\ndump d\n", 320, 240);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json d = readJson(dir.file("out/d.json"));
    EXPECT_EQ(
        d.at("store"),
        (nlohmann::json{{"LevelNo1", 3}, {"ThreeStarLevelNo1", true}, {"UnlockLevel1", true}, {"UnlockLevel2", true}}));
    EXPECT_EQ(d.at("storePending"), nlohmann::json::object());
    EXPECT_EQ(d.at("storeIgnored"), 5);
    EXPECT_TRUE(setAside(data).empty());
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

// At 320 x 240: the splash, the main menu, its play button, the level select.
constexpr const char* kMenuThenLevels = "wait 4\ndump menu\ntap 156 102\nwait 3\ndump levels\n";

// The screens of a dump that show the line saying progress is not being
// saved, at the bottom of the window.
std::vector<std::string> screensWarning(const std::vector<nlohmann::json>& dumps) {
    std::vector<std::string> warned;
    for (const nlohmann::json& d : dumps) {
        for (const auto& node : d.at("nodes")) {
            if (node.at("name") != "saveWarning") continue;
            const auto& box = node.at("box");
            if (node.value("text", "") == "Progress is not being saved" && node.at("visible") &&
                box.at("y").get<float>() + box.at("h").get<float>() < 0.15f * d.at("window").at("height").get<float>())
                warned.push_back(d.at("scene"));
        }
    }
    return warned;
}

const std::vector<std::string> kBothScreens{"MainScreen", "LevelScreen"};

TEST(DataDirectory, MissingIsCreatedAndUnwritableKeepsProgressInMemory) {
    TempDir dir;
    writeBytes(dir.file("script"), kMenuThenLevels);
    const auto run = [&](const fs::path& data) {
        fs::remove_all(dir.file("out"));
        fs::create_directories(dir.file("out"));
        return runProgram({"--headless", "--script", dir.file("script"), "--size", "320x240", "--out", dir.file("out"),
                           "--data-dir", data.string()});
    };
    const auto dumps = [&] {
        return std::vector<nlohmann::json>{readJson(dir.file("out/menu.json")), readJson(dir.file("out/levels.json"))};
    };
    const auto store = [&] { return dumps().back().at("store"); };

    // Missing: made, and the store is a file in it from then on.
    const fs::path missing = dir.file("not/yet/there");
    ProcessResult r = run(missing);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(missing / eng::KeyValueStore::kFileName));
    EXPECT_EQ(screensWarning(dumps()), std::vector<std::string>{});

    // Cannot be made (a file stands where a directory should be): played
    // in memory, with a warning that says so, in the log and on screen.
    writeBytes(dir.file("plain-file"), "");
    r = run(dir.file("plain-file") + "/data");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("in memory"), std::string::npos) << r.err;
    EXPECT_EQ(store().value("UnlockLevel1", false), true);
    EXPECT_EQ(screensWarning(dumps()), kBothScreens);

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
    EXPECT_EQ(screensWarning(dumps()), kBothScreens);
    EXPECT_EQ(readBytes(readOnly / eng::KeyValueStore::kFileName), before);
    EXPECT_TRUE(setAside(readOnly).empty());
}

// Another program's connection that has read the store, which keeps its
// -wal and -shm in place.
class StoreReader {
public:
    explicit StoreReader(const fs::path& p) {
        sqlite3_open(p.c_str(), &db_);
        EXPECT_EQ(sqlite3_exec(db_, "SELECT count(*) FROM entries", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~StoreReader() { sqlite3_close(db_); }

private:
    sqlite3* db_ = nullptr;
};

// A small file system of our own, in a private mount namespace this test
// process enters (the games it starts see it too), so the disk can fill.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& where) : where_(where) {
        fs::create_directories(where);
        mounted_ = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", where.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Takes up every free byte.
    void fill() {
        std::ofstream out(where_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (out.write(block.data(), block.size())) {
        }
    }
    void free() { fs::remove(where_ / "filler"); }

private:
    fs::path where_;
    bool mounted_ = false;
};

// Saving that fails while the game runs shows on the main menu and the
// level select at once, and goes from the open screen within a second of
// the first save that works, which then holds what had waited.
TEST(DataDirectory, SavingThatFailsIsShownUntilASaveWorks) {
    struct Failure {
        std::optional<WriteLock> lock;
        std::optional<SmallDisk> disk;
        std::optional<StoreReader> reader;
    };
    const struct Case {
        const char* name;
        std::function<bool(const fs::path& data, Failure&)> fail;  // false: cannot be made here
        std::function<void(const fs::path& data, Failure&)> mend;  // null: lasts the run
    } cases[] = {
        {"another program holds the lock",
         [](const fs::path& data, Failure& f) {
             f.lock.emplace((data / eng::KeyValueStore::kFileName).string());
             return true;
         },
         [](const fs::path&, Failure& f) { f.lock.reset(); }},
        // The store opens (a reader keeps its -wal and -shm in place), and
        // the write finds no room.
        {"the disk is full",
         [](const fs::path& data, Failure& f) {
             const fs::path kept = data.parent_path() / "kept";
             fs::copy(data, kept, fs::copy_options::recursive);
             f.disk.emplace(data);
             if (!f.disk->mounted()) return false;
             fs::copy(kept, data, fs::copy_options::recursive);
             f.reader.emplace(data / eng::KeyValueStore::kFileName);
             f.disk->fill();
             return true;
         },
         [](const fs::path&, Failure& f) { f.disk->free(); }},
        {"its -shm is a directory",
         [](const fs::path& data, Failure&) {
             return fs::create_directory(data / (std::string(eng::KeyValueStore::kFileName) + "-shm"));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = dir.file("data"), file = data / eng::KeyValueStore::kFileName;
        fs::create_directories(data);
        // Progress of an earlier run, from before level 1 was unlocked at
        // every launch: the launch's write is the one that must wait.
        {
            eng::KeyValueStore store;
            store.open(file);
            store.setIntegerForKey("LevelNo2", 1);
        }
        Failure failure;
        if (!c.fail(data, failure)) {
            ADD_FAILURE() << "could not make the failure here";
            continue;
        }
        GameSession game(dir.file("run"), 320, 240, {}, data.string());
        game.send("wait 4");
        const nlohmann::json menu = game.dump();
        game.send("tap 156 102\nwait 3");
        const nlohmann::json levels = game.dump();
        EXPECT_EQ(screensWarning({menu, levels}), kBothScreens);
        EXPECT_EQ(levels.at("storePending"), (nlohmann::json{{"UnlockLevel1", true}}));
        EXPECT_EQ(levels.at("store"), (nlohmann::json{{"LevelNo2", 1}}));
        if (!c.mend) {
            game.wait(1.5);
            EXPECT_EQ(screensWarning({game.dump()}), std::vector<std::string>{"LevelScreen"});
            EXPECT_EQ(game.finish(), 0);
            continue;
        }
        c.mend(data, failure);
        game.wait(1.2);
        const nlohmann::json mended = game.dump();
        EXPECT_EQ(screensWarning({mended}), std::vector<std::string>{});
        EXPECT_EQ(mended.at("storePending"), nlohmann::json::object());
        EXPECT_EQ(mended.at("store"), (nlohmann::json{{"LevelNo2", 1}, {"UnlockLevel1", true}}));
        EXPECT_EQ(game.finish(), 0);
    }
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

TEST(BrokenAsset, VictoryPanelKeepsTheResultJustEarned) {
    // The moves that solve level 1, planned on the intact game; the broken
    // panel image only shows once the victory overlay is built.
    TempDir dir;
    std::string script = "wait 2.5\n";
    {
        GameSession plan(dir.file("plan"), 1024, 768, {"--start-level", "1"});
        const PlayGeometry g{1024, 768};
        plan.wait(2.5);
        for (const Placement& p : solutionOf(1)) {
            const std::string line = g.dragFromTray(plan.dump(), p);
            plan.send(line);
            plan.wait(1.2);
            script += line + "\nwait 1.2\n";
        }
    }
    script += "wait 3\n";
    const fs::path assets = dir.file("assets");
    fs::copy(TRELLIMAR_STAGED_ASSETS, assets, fs::copy_options::recursive);
    writeBytes(assets / "ipad_bg_victory@2x.png", garbage(4096));

    const ProcessResult r =
        runScript(dir.file("run"), script, 1024, 768, {"--start-level", "1", "--assets", assets.string()});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("ipad_bg_victory@2x.png\": "), std::string::npos) << r.err;
    eng::KeyValueStore store;
    store.open(dir.file("run/data") + "/" + eng::KeyValueStore::kFileName);
    EXPECT_EQ(store.getIntegerForKey("LevelNo1"), 3);
    EXPECT_TRUE(store.getBoolForKey("ThreeStarLevelNo1"));
    EXPECT_TRUE(store.getBoolForKey("UnlockLevel2"));
}

TEST(ScriptLine, MalformedLineIsRefusedNamingItsNumber) {
    const char* lines[] = {
        "tap 10",      "wait",      "wait -1",         "wait soon",  "wait 1e9",       "drag 1 2 3",     "down 1 2 3",
        "tap 1e999 5", "tap nan 5", "drag 1 2 3 4 -1", "screenshot", "dump ../escape", "background now", "WAIT 1",
        "key Esc",     "key",       "key ctrl+",       "key M P",    "wheel",          "wheel down",     "wheel inf",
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

TEST(ScriptLine, OverLongLineIsRefusedNamingItsNumber) {
    constexpr size_t kLongest = 4096;
    const struct Case {
        const char* name;
        std::string line;
        int exitCode;
        const char* inErr;
    } cases[] = {
        {"the longest comment", std::string(kLongest, '#'), 0, ""},
        {"a comment one longer", std::string(kLongest + 1, '#'), 4, "line 3: longer than 4096 characters"},
        {"a command padded past it", "wait 1" + std::string(kLongest, ' '), 4, "line 3: longer than 4096 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ProcessResult r = runScript(dir.path(), "wait 0.1\n# fine\n" + c.line + "\nwait 0.1\n", 320, 240);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    }
}

// A stream without newlines is refused after its first 4,096 characters
// instead of being read to its end, which might never come.
TEST(ScriptLine, EndlessLineIsNotReadToItsEnd) {
    TempDir dir;
    const std::string fifo = dir.file("script");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The game closing its end must fail the writes, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    std::atomic<bool> gameDone{false};
    ProcessResult r;
    std::thread game([&] {
        r = runProgram(
            {"--headless", "--script", fifo, "--size", "320x240", "--out", dir.path(), "--data-dir", dir.file("data")});
        gameDone = true;
    });
    // Without blocking, so that a game that never opens the script cannot
    // hang the test.
    int fd = -1;
    while (fd < 0 && !gameDone) {
        fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    constexpr size_t kOffered = 64 << 20;
    size_t written = 0;
    if (fd >= 0) {
        fcntl(fd, F_SETFL, 0);
        const std::string chunk(1 << 20, 'a');
        while (written < kOffered) {
            const ssize_t n = write(fd, chunk.data(), chunk.size());
            if (n < 0) break;
            written += size_t(n);
        }
        close(fd);
    }
    game.join();
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find("line 1: longer than 4096 characters"), std::string::npos) << r.err;
    EXPECT_LT(written, kOffered) << "the game read all of the line";
}

// A script that cannot be read is refused naming it, rather than taken for
// a script that has ended.
TEST(ScriptFile, UnreadableIsRefusedNamingIt) {
    TempDir dir;
    fs::create_directories(dir.file("a-directory"));
    const struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {dir.file("a-directory"), "Is a directory"},
        {"/dev/zero", "line 1 holds a NUL byte: it is not text"},
        {"/proc/self/mem", "Input/output error"},  // opens, but every read fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ProcessResult r = runProgram({"--headless", "--script", c.path, "--size", "320x240", "--out", dir.path(),
                                            "--data-dir", dir.file("data")});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("cannot read script " + c.path + ": " + c.why), std::string::npos) << r.err;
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
