// The progress store on real SQLite files in temporary directories: values
// across reopening, files that are not ours set aside (never deleted) and
// files that are opened in place, rows no read returns, data directories we
// may not write or whose names look like URIs, copies starting together,
// writes that meet another program's lock, and survival of kills in the
// middle of writes and of the first start.
#include "engine/key_value_store.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string_view>
#include <thread>
#include <tuple>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "tests/support/store_probe.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::integrityOf;
using test::queryText;
using test::WriteLock;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void execSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Runs body in a forked child and returns its exit status (or -signal).
int runInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class StoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "kvstore-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        path_ = dir_ / KeyValueStore::kFileName;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<fs::path> setAside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".broken-") != std::string::npos) found.push_back(e.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir_;
    fs::path path_;
};

TEST_F(StoreFiles, ValuesSurviveReopening) {
    {
        KeyValueStore store;
        store.open(path_);
        ASSERT_TRUE(store.isPersistent());
        store.setBoolForKey("UnlockLevel1", true);
        store.setIntegerForKey("LevelNo1", 2);
        store.setIntegerForKey("LevelNo1", 3);  // overwrite
        store.setIntegerForKey("Negative", -7);
        store.setIntegerForKey("Big", 2147483647);
        store.setBoolForKey("Flag", true);
        store.setBoolForKey("Flag", false);
        store.setIntegerForKey("It's \"quoted\"; DROP TABLE entries", 5);
    }
    KeyValueStore store;
    store.open(path_);
    EXPECT_TRUE(store.getBoolForKey("UnlockLevel1"));
    EXPECT_EQ(store.getIntegerForKey("LevelNo1"), 3);
    EXPECT_EQ(store.getIntegerForKey("Negative"), -7);
    EXPECT_EQ(store.getIntegerForKey("Big"), 2147483647);
    EXPECT_FALSE(store.getBoolForKey("Flag", true));
    EXPECT_EQ(store.getIntegerForKey("It's \"quoted\"; DROP TABLE entries"), 5);

    using T = KeyValueStore::Type;
    const std::vector<std::tuple<std::string, T, long long>> expected = {
        {"Big", T::Integer, 2147483647},
        {"Flag", T::Bool, 0},
        {"It's \"quoted\"; DROP TABLE entries", T::Integer, 5},
        {"LevelNo1", T::Integer, 3},
        {"Negative", T::Integer, -7},
        {"UnlockLevel1", T::Bool, 1}};
    std::vector<std::tuple<std::string, T, long long>> entries;
    for (const auto& e : store.allEntries()) entries.emplace_back(e.key, e.type, e.value);
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(setAside().empty());
}

TEST_F(StoreFiles, AbsentKeysReadTheirDefaults) {
    KeyValueStore store;
    store.open(path_);
    store.setIntegerForKey("Present", 0);
    EXPECT_FALSE(store.getBoolForKey("Absent"));
    EXPECT_TRUE(store.getBoolForKey("Absent", true));
    EXPECT_EQ(store.getIntegerForKey("Absent"), 0);
    EXPECT_EQ(store.getIntegerForKey("Absent", 42), 42);
    // A stored value wins over the default, even when it is zero.
    EXPECT_EQ(store.getIntegerForKey("Present", 42), 0);
    EXPECT_FALSE(store.getBoolForKey("Present", true));
}

TEST_F(StoreFiles, CreatesAMissingDataDirectory) {
    const fs::path nested = dir_ / "a" / "b" / KeyValueStore::kFileName;
    KeyValueStore store;
    store.open(nested);
    store.setBoolForKey("k", true);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(fs::is_regular_file(nested));
}

TEST_F(StoreFiles, ProcessWideStoreOpensInTheDataDirectory) {
    const std::string before = FileUtils::dataDirectory();
    FileUtils::setDataDirectory(dir_.string());
    KeyValueStore* store = KeyValueStore::getInstance();
    store->close();
    store->setIntegerForKey("LevelNo4", 2);
    EXPECT_EQ(store->path(), path_.string());
    store->close();
    FileUtils::setDataDirectory(before);

    KeyValueStore reopened;
    reopened.open(path_);
    EXPECT_EQ(reopened.getIntegerForKey("LevelNo4"), 2);
}

// Each case leaves something unreadable where the store should be.
struct BrokenCase {
    const char* name;
    std::function<void(const fs::path&)> spoil;
};

// A store of our own making, filled in one transaction so that it spans
// several pages quickly.
void writeRealStore(const fs::path& p, int entries) {
    {
        KeyValueStore store;
        store.open(p);
    }
    std::string sql = "BEGIN;";
    for (int i = 0; i < entries; ++i)
        sql += "INSERT INTO entries VALUES('LevelNo" + std::to_string(i) + "', 'integer', " + std::to_string(i) + ");";
    execSql(p, (sql + "COMMIT;").c_str());
}

const BrokenCase kBrokenCases[] = {
    {"garbage", [](const fs::path& p) { writeBytes(p, std::string(5000, '\x5a')); }},
    {"text file", [](const fs::path& p) { writeBytes(p, "UnlockLevel1=true\nLevelNo1=3\n"); }},
    {"truncated",
     [](const fs::path& p) {
         writeRealStore(p, 400);
         const std::string bytes = readBytes(p);
         writeBytes(p, bytes.substr(0, bytes.size() / 2));
     }},
    {"header only",
     [](const fs::path& p) {
         writeRealStore(p, 400);
         writeBytes(p, readBytes(p).substr(0, 100));
     }},
    {"damaged page",
     [](const fs::path& p) {
         writeRealStore(p, 400);
         std::string bytes = readBytes(p);
         for (size_t i = 4096 + 8; i < 4096 + 600; ++i) bytes[i] = '\xff';  // second page's header and cells
         writeBytes(p, bytes);
     }},
    {"another program's database",
     [](const fs::path& p) {
         execSql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
     }},
    {"entries of another shape", [](const fs::path& p) { execSql(p, "CREATE TABLE entries(key TEXT, value TEXT)"); }},
    {"a directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
    // Our table with something that could change or refuse what the game
    // writes.
    {"a trigger that wipes the other entries",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p, "CREATE TRIGGER wipe AFTER UPDATE ON entries BEGIN DELETE FROM entries WHERE key <> new.key; END");
     }},
    {"a trigger that refuses writes",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p, "CREATE TRIGGER refuse BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'no'); END");
     }},
    {"a view",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p, "CREATE VIEW solved AS SELECT key FROM entries WHERE value > 0");
     }},
    {"an index",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p, "CREATE UNIQUE INDEX oneOfEach ON entries(value)");
     }},
    {"a table beside ours",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p, "CREATE TABLE scores(name TEXT, points INTEGER)");
     }},
    {"a CHECK constraint",
     [](const fs::path& p) {
         execSql(p, "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT, value INTEGER CHECK(value < 2))");
     }},
    {"a default",
     [](const fs::path& p) {
         execSql(p, "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT DEFAULT 'bool', value INTEGER)");
     }},
    {"a collation that merges keys",
     [](const fs::path& p) {
         execSql(p, "CREATE TABLE entries(key TEXT PRIMARY KEY COLLATE NOCASE, type TEXT, value INTEGER)");
     }},
    {"a counter table of AUTOINCREMENT",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p, "CREATE TABLE log(id INTEGER PRIMARY KEY AUTOINCREMENT, line TEXT); DROP TABLE log");
     }},
    {"settings of another shape",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p, "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
     }},
    // Quotes that read as our statement once they are set aside.
    {"entries whose quoted name hides the columns",
     [](const fs::path& p) { execSql(p, "CREATE TABLE entries(\"key TEXT PRIMARY KEY, type TEXT, value\" INTEGER)"); }},
    {"settings whose quoted name hides the columns",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p, "CREATE TABLE settings([key TEXT PRIMARY KEY, value] TEXT)");
     }},
    {"settings whose key is no primary key",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p, "CREATE TABLE settings(key \"TEXT PRIMARY KEY\", value TEXT)");
     }},
};

TEST_F(StoreFiles, UnreadableFileIsSetAsideAndAFreshStoreStarts) {
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.spoil(path_);
        const bool wasDirectory = fs::is_directory(path_);
        const std::string original = wasDirectory ? "" : readBytes(path_);
        // A stale log of the old file must not be replayed into the new one.
        writeBytes(path_.string() + "-wal", "stale log");

        ::testing::internal::CaptureStderr();
        {
            KeyValueStore store;
            store.open(path_);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_TRUE(store.allEntries().empty());
            store.setBoolForKey("UnlockLevel1", true);
        }
        const std::string log = ::testing::internal::GetCapturedStderr();

        // The file and its -wal (and the -shm that checking the file made).
        const std::vector<fs::path> aside = setAside();
        ASSERT_GE(aside.size(), 2u) << log;
        const fs::path& moved = aside[0];
        EXPECT_EQ(readBytes(moved.string() + "-wal"), "stale log");
        if (wasDirectory) {
            EXPECT_TRUE(fs::is_directory(moved / "inside"));
        } else {
            EXPECT_EQ(readBytes(moved), original);
        }
        EXPECT_NE(log.find(path_.string()), std::string::npos) << log;
        EXPECT_NE(log.find(moved.string()), std::string::npos) << log;

        KeyValueStore reopened;
        reopened.open(path_);
        EXPECT_TRUE(reopened.getBoolForKey("UnlockLevel1"));
        EXPECT_EQ(setAside(), aside);
    }
}

// What an older build's first start left when it was killed at the wrong
// moment: it switched the new file to WAL, which SQLite does in a rollback
// journal, and died just as the journal was to be deleted. The file is one
// page, and the journal beside it is hot.
void leaveAnOlderBuildsHotJournal(const fs::path& p) {
    const int status = runInChild([&] {
        static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs dying = *real;
        dying.zName = "dies-deleting-a-journal";
        dying.xDelete = [](sqlite3_vfs*, const char* name, int syncDirectory) {
            if (std::string_view(name).ends_with("-journal")) raise(SIGKILL);
            return real->xDelete(real, name, syncDirectory);
        };
        sqlite3_vfs_register(&dying, 1);
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        return 0;
    });
    ASSERT_EQ(status, -SIGKILL);
    ASSERT_EQ(fs::file_size(p), 4096u);
    ASSERT_TRUE(fs::exists(p.string() + "-journal"));
}

// Files the store takes as its own: they open in place, keep what they hold
// and save, and nothing is set aside.
TEST_F(StoreFiles, OwnFilesOpenInPlaceAndSave) {
    const struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        long long levelNo1;  // as the file holds them
        const char* sound;
    } cases[] = {
        {"our table", [](const fs::path& p) { writeRealStore(p, 3); }, 1, ""},
        {"our table beside the settings table",
         [](const fs::path& p) {
             writeRealStore(p, 3);
             execSql(p,
                     "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT); INSERT INTO settings VALUES('sound', "
                     "'off')");
         },
         1, "off"},
        {"the settings table as another tool spells it",
         [](const fs::path& p) {
             writeRealStore(p, 3);
             execSql(p, "create table if not exists \"settings\" (\n  key text primary key ,  value text\n)");
         },
         1, ""},
        {"an empty file", [](const fs::path& p) { writeBytes(p, ""); }, 0, ""},
        {"a database without tables", [](const fs::path& p) { execSql(p, "PRAGMA user_version = 1"); }, 0, ""},
        {"only the settings table",
         [](const fs::path& p) {
             execSql(p,
                     "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT); INSERT INTO settings VALUES('sound', "
                     "'off')");
         },
         0, "off"},
        {"one page and a hot journal from an older build", leaveAnOlderBuildsHotJournal, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(path_);
        if (::testing::Test::HasFatalFailure()) return;
        {
            KeyValueStore store;
            store.open(path_);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_EQ(store.getIntegerForKey("LevelNo1"), c.levelNo1);
            store.setBoolForKey("UnlockLevel7", true);
            EXPECT_TRUE(store.isSaving());
        }
        KeyValueStore reopened;
        reopened.open(path_);
        EXPECT_TRUE(reopened.getBoolForKey("UnlockLevel7"));
        EXPECT_EQ(reopened.getIntegerForKey("LevelNo1"), c.levelNo1);
        EXPECT_TRUE(setAside().empty());
        EXPECT_FALSE(fs::exists(path_.string() + "-journal"));
        EXPECT_EQ(queryText(path_, "SELECT value FROM settings WHERE key = 'sound'"), c.sound);
    }
}

TEST_F(StoreFiles, SecondBreakageKeepsTheFirstSetAside) {
    for (int i = 0; i < 2; ++i) {
        writeBytes(path_, "broken " + std::to_string(i));
        KeyValueStore store;
        store.open(path_);
    }
    const std::vector<fs::path> aside = setAside();
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> contents = {readBytes(aside[0]), readBytes(aside[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1"}));
}

// Rows another program (or a hand) put in the file: only those a read
// returns are listed, each once; the rest are counted, and read as absent.
TEST_F(StoreFiles, RowsNoReadReturnsAreOnlyCounted) {
    writeRealStore(path_, 0);
    const struct Row {
        const char* name;
        const char* values;  // key, type, value
        const char* key;     // looked up as, when it is text at all
        bool read;
    } rows[] = {
        {"a boolean", "'UnlockLevel1', 'bool', 1", "UnlockLevel1", true},
        {"an integer", "'LevelNo1', 'integer', 3", "LevelNo1", true},
        {"the smallest int", "'Low', 'integer', -2147483648", "Low", true},
        {"an integer past int that would wrap to 3", "'LevelNo2', 'integer', 4294967299", "LevelNo2", false},
        {"a real", "'LevelNo3', 'integer', 2.5", "LevelNo3", false},
        {"a text", "'LevelNo4', 'integer', 'three'", "LevelNo4", false},
        {"a null", "'LevelNo5', 'integer', NULL", "LevelNo5", false},
        {"a type we never write", "'LevelNo6', 'real', 1", "LevelNo6", false},
        {"a blob key beside the same text", "CAST('UnlockLevel1' AS BLOB), 'bool', 0", nullptr, false},
        {"a key with a NUL", "'UnlockLevel1' || char(0) || 'x', 'bool', 0", nullptr, false},
        {"a key of invalid UTF-8", "CAST(X'4C6576656CFF' AS TEXT), 'integer', 1", nullptr, false},
        {"an encoded surrogate", "CAST(X'4C6576656CEDA080' AS TEXT), 'integer', 1", nullptr, false},
        {"a null key", "NULL, 'bool', 1", nullptr, false},
    };
    std::string sql = "BEGIN;";
    for (const Row& r : rows) sql += std::string("INSERT INTO entries VALUES(") + r.values + ");";
    execSql(path_, (sql + "COMMIT;").c_str());

    ::testing::internal::CaptureStderr();
    KeyValueStore store;
    store.open(path_);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.key) {
            EXPECT_EQ(store.getIntegerForKey(r.key, 77) != 77, r.read);
        }
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"LevelNo2\""), std::string::npos) << log;

    using T = KeyValueStore::Type;
    const std::vector<std::tuple<std::string, T, long long>> expected = {
        {"LevelNo1", T::Integer, 3}, {"Low", T::Integer, -2147483648LL}, {"UnlockLevel1", T::Bool, 1}};
    std::vector<std::tuple<std::string, T, long long>> listed;
    for (const auto& e : store.allEntries()) listed.emplace_back(e.key, e.type, e.value);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(store.ignoredEntryCount(), 10);
    EXPECT_TRUE(store.getBoolForKey("UnlockLevel1"));
    EXPECT_TRUE(setAside().empty());
}

// The build's SQLite takes a name beginning with "file:" as a URI: its
// "%41" would be decoded, and "?" would start parameters.
TEST_F(StoreFiles, DataDirectoryNamedLikeAUriIsAPath) {
    struct InDirectory {
        fs::path before = fs::current_path();
        explicit InDirectory(const fs::path& dir) { fs::current_path(dir); }
        ~InDirectory() { fs::current_path(before); }
    } inside(dir_);
    for (const std::string dir : {"file:saves", "file:saves%41", "file:saves?mode=memory", "file:saves#1"}) {
        SCOPED_TRACE(dir);
        const std::string path = dir + "/" + KeyValueStore::kFileName;
        {
            KeyValueStore store;
            store.open(path);
            EXPECT_TRUE(store.isPersistent());
            store.setIntegerForKey("LevelNo1", 2);
        }
        EXPECT_TRUE(fs::is_regular_file(dir_ / dir / KeyValueStore::kFileName));
        KeyValueStore store;
        store.open(path);
        EXPECT_EQ(store.getIntegerForKey("LevelNo1"), 2);
    }
}

TEST_F(StoreFiles, DataDirectoryThatCannotBeCreatedKeepsProgressInMemory) {
    writeBytes(dir_ / "file", "");
    const fs::path impossible = dir_ / "file" / "data" / KeyValueStore::kFileName;
    ::testing::internal::CaptureStderr();
    KeyValueStore store;
    store.open(impossible);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store.isPersistent());
    EXPECT_NE(log.find("in memory"), std::string::npos) << log;
    store.setIntegerForKey("LevelNo1", 3);
    EXPECT_EQ(store.getIntegerForKey("LevelNo1"), 3);
}

// A read-only bind mount in a private mount namespace: the only way to stop
// root from writing. The child reports what it found through its exit code.
TEST_F(StoreFiles, ReadOnlyDataDirectoryKeepsProgressInMemoryWithWhatItHad) {
    writeRealStore(path_, 0);
    {
        KeyValueStore store;
        store.open(path_);
        store.setIntegerForKey("LevelNo1", 3);
        store.setBoolForKey("UnlockLevel2", true);
    }
    const auto before = fs::directory_iterator(dir_);
    const size_t filesBefore = std::distance(fs::begin(before), fs::end(before));

    constexpr int kNoNamespace = 77;
    const int status = runInChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            return kNoNamespace;
        }
        KeyValueStore store;
        store.open(path_);
        if (store.isPersistent()) return 1;
        if (store.getIntegerForKey("LevelNo1") != 3 || !store.getBoolForKey("UnlockLevel2")) return 2;
        store.setIntegerForKey("LevelNo2", 1);
        if (store.getIntegerForKey("LevelNo2") != 1) return 3;
        return 0;
    });
    if (status == kNoNamespace) GTEST_SKIP() << "no private mount namespace here (unshare -m not permitted)";
    EXPECT_EQ(status, 0);
    const auto after = fs::directory_iterator(dir_);
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::begin(after), fs::end(after))), filesBefore);
    KeyValueStore store;
    store.open(path_);
    EXPECT_EQ(store.getIntegerForKey("LevelNo1"), 3);
    EXPECT_EQ(store.getIntegerForKey("LevelNo2"), 0);
}

// A child writes keys 1..N, reporting each completed write on a pipe, and is
// killed at a random moment. Every reported write must be in the file, and
// the file must pass the integrity check without being set aside.
TEST_F(StoreFiles, EveryCompletedWriteSurvivesAKill) {
    constexpr int kRounds = 40;
    constexpr int kKeys = 100000;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 30000);
    std::map<int, int> lastReportedRound;  // key -> round that last reported it

    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            KeyValueStore store;
            store.open(path_);
            // Every round starts again at key 1: it overwrites what earlier
            // rounds wrote and, when it lasts longer, adds keys.
            for (int k = 1; k <= kKeys; ++k) {
                store.setIntegerForKey("key" + std::to_string(k), round);
                if (write(fds[1], &k, sizeof k) != sizeof k) _exit(1);
            }
            _exit(0);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        int k = 0;
        int reported = 0;
        while (read(fds[0], &k, sizeof k) == sizeof k) {
            lastReportedRound[k] = round;
            ++reported;
        }
        close(fds[0]);

        // A kill before the first store was in place leaves none, and no
        // write can have been reported.
        if (fs::exists(path_)) {
            EXPECT_EQ(integrityOf(path_), "ok");
        } else {
            EXPECT_TRUE(lastReportedRound.empty());
        }
        KeyValueStore store;
        store.open(path_);
        ASSERT_TRUE(store.isPersistent());
        for (const auto& [key, lastRound] : lastReportedRound) {
            const int value = store.getIntegerForKey("key" + std::to_string(key));
            ASSERT_GE(value, lastRound) << "key" << key << " lost (" << reported << " reported this round)";
        }
        ASSERT_TRUE(setAside().empty());
    }
    EXPECT_FALSE(lastReportedRound.empty());
}

// A child makes the store in an empty directory, as the first start of the
// game does, and is killed at a random moment of it. The directory then
// holds no store or a whole one (WAL, the initial entry in it), and the
// next open is persistent, sets nothing aside and leaves nothing of the
// build behind.
TEST_F(StoreFiles, AKillWhileTheFileIsFirstMadeLeavesAWholeStoreOrNone) {
    constexpr int kRounds = 150;
    const std::vector<KeyValueStore::Entry> initial = {{"UnlockLevel1", KeyValueStore::Type::Bool, 1}};
    const auto firstOpen = [&] {
        KeyValueStore store;
        store.setInitialEntries(initial);
        store.open(path_);
        store.setBoolForKey("UnlockLevel1", true);
    };
    // Kills land up to a little past the time a whole first open takes here.
    const auto start = std::chrono::steady_clock::now();
    firstOpen();
    const auto openTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 random(20240702);
    std::uniform_int_distribution<long> killAfter(0, 3 * openTime.count() / 2);

    std::map<std::string, int> outcomes;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            firstOpen();
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(killAfter(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        bool building = false;
        for (const auto& e : fs::directory_iterator(dir_))
            building = building || e.path().filename().string().starts_with("progress.sqlite.new");
        if (fs::exists(path_)) {
            ++outcomes["store in place"];
            EXPECT_EQ(queryText(path_, "PRAGMA journal_mode"), "wal");
            EXPECT_EQ(queryText(path_, "SELECT value FROM entries WHERE key = 'UnlockLevel1'"), "1");
        } else {
            ++outcomes[building ? "build under way" : "nothing yet"];
        }

        KeyValueStore next;
        next.setInitialEntries(initial);
        next.open(path_);
        EXPECT_TRUE(next.isPersistent());
        EXPECT_TRUE(next.getBoolForKey("UnlockLevel1"));
        next.close();
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_FALSE(e.path().filename().string().starts_with("progress.sqlite.new")) << e.path();
        EXPECT_TRUE(setAside().empty());
        if (::testing::Test::HasFailure()) return;
    }
    for (const auto& [outcome, count] : outcomes) std::printf("%s: %d rounds\n", outcome.c_str(), count);
    EXPECT_GT(outcomes["build under way"], 0) << "no kill landed while the file was being built";
}

// Three copies of the game started at the same moment on a fresh install:
// each makes, or finds, the one store, and every copy's write is in it.
TEST_F(StoreFiles, CopiesStartingTogetherShareOneStore) {
    constexpr int kCopies = 3;
    for (int round = 1; round <= 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::fflush(nullptr);
        std::vector<pid_t> copies;
        for (int c = 0; c < kCopies; ++c) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                KeyValueStore store;
                store.setInitialEntries({{"UnlockLevel1", KeyValueStore::Type::Bool, 1}});
                store.open(path_);
                store.setIntegerForKey("Copy" + std::to_string(c), 1);
                _exit(store.isSaving() ? 0 : 1);
            }
            copies.push_back(pid);
        }
        for (const pid_t pid : copies) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy could not save";
        }
        KeyValueStore store;
        store.open(path_);
        EXPECT_TRUE(store.getBoolForKey("UnlockLevel1"));
        for (int c = 0; c < kCopies; ++c) EXPECT_EQ(store.getIntegerForKey("Copy" + std::to_string(c)), 1) << c;
        EXPECT_TRUE(setAside().empty());
        if (::testing::Test::HasFailure()) return;
    }
}

// Frames of game time, as the director runs them.
void runFrames(double seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i) Director::getInstance()->frame(1.0f / 60, false);
}

// A result written while another program holds the lock: the call does not
// wait it out, reads see the result at once, the file holds none of it while
// the lock lasts, and all of it once the lock is gone and the store tries
// again, whichever way that comes.
TEST_F(StoreFiles, AWriteThatMeetsALockWaitsWholeAndLandsLater) {
    const struct Way {
        const char* name;
        std::function<void(KeyValueStore&)> after;
    } ways[] = {
        {"the retry of the next second", [](KeyValueStore&) { runFrames(1.0); }},
        {"the next write", [](KeyValueStore& store) { store.setBoolForKey("UnlockLevel1", true); }},
        {"closing", [](KeyValueStore& store) { store.close(); }},
    };
    const std::vector<std::string> result = {"LevelNo2", "ThreeStarLevelNo2", "UnlockLevel3"};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Director::getInstance()->reset();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        KeyValueStore store;
        store.open(path_);
        store.setIntegerForKey("LevelNo1", 1);

        WriteLock lock(path_);
        const auto start = std::chrono::steady_clock::now();
        store.writeTogether([&] {
            store.setIntegerForKey("LevelNo2", store.getIntegerForKey("LevelNo1") + 2);
            store.setBoolForKey("ThreeStarLevelNo2", true);
            store.setBoolForKey("UnlockLevel3", true);
        });
        runFrames(3.0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "a write waited for the lock";
        EXPECT_FALSE(store.isSaving());
        EXPECT_EQ(store.getIntegerForKey("LevelNo2"), 3);
        EXPECT_TRUE(store.getBoolForKey("UnlockLevel3"));
        std::vector<std::string> pending;
        for (const auto& e : store.pendingEntries()) pending.push_back(e.key);
        EXPECT_EQ(pending, result);
        for (const std::string& key : result)
            EXPECT_EQ(queryText(path_, ("SELECT value FROM entries WHERE key = '" + key + "'").c_str()), "") << key;

        lock.release();
        way.after(store);
        EXPECT_TRUE(store.pendingEntries().empty());
        EXPECT_EQ(queryText(path_, "SELECT value FROM entries WHERE key = 'LevelNo2'"), "3");
        EXPECT_EQ(queryText(path_, "SELECT value FROM entries WHERE key = 'ThreeStarLevelNo2'"), "1");
        EXPECT_EQ(queryText(path_, "SELECT value FROM entries WHERE key = 'UnlockLevel3'"), "1");
    }
    Director::getInstance()->reset();
}

}  // namespace
}  // namespace eng
