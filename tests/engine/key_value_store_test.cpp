// The progress store on real SQLite files in temporary directories: values
// across reopening, files that are not ours set aside (never deleted) and
// files that are opened in place, rows no read returns, data directories we
// may not write or whose names look like URIs, copies starting together,
// writes that meet another program's lock, and survival of kills in the
// middle of writes and of the first start, in either journal.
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
#include <optional>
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
using test::readBytes;
using test::WriteLock;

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

// A child that opens the store at path and does its work there, reporting
// to the parent through a pipe: the parent gets the child and the read end.
struct StoreChild {
    pid_t pid = -1;
    int reports = -1;
};
StoreChild startStoreChild(const fs::path& path, const std::function<void(KeyValueStore&, int report)>& work,
                           KeyValueStore::Journal journal = KeyValueStore::Journal::WriteAheadLog) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        KeyValueStore store;
        store.setJournal(journal);
        store.open(path);
        work(store, fds[1]);
        _exit(0);
    }
    close(fds[1]);
    return {pid, fds[0]};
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

// A store as builds before the settings table left it: the entries table
// alone, in WAL, made by SQLite directly.
void writeOlderStore(const fs::path& p, int entries) {
    std::string sql =
        "PRAGMA journal_mode=WAL; BEGIN;"
        "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT, value INTEGER);";
    for (int i = 0; i < entries; ++i)
        sql += "INSERT INTO entries VALUES('LevelNo" + std::to_string(i) + "', 'integer', " + std::to_string(i) + ");";
    execSql(p, (sql + "COMMIT;").c_str());
}

// An older store beside a settings table of the given columns (what follows
// "CREATE TABLE settings"), holding the sound setting where it has columns
// for one.
void spoilSettings(const fs::path& p, const std::string& columns, bool holdsSound = true) {
    writeOlderStore(p, 3);
    execSql(p, ("CREATE TABLE settings" + columns).c_str());
    if (holdsSound) execSql(p, "INSERT INTO settings(key, value) VALUES('sound', 'off')");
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
    // Our entries beside a settings table we did not make, each holding a
    // setting the fresh store must not show.
    {"settings refusing a null",
     [](const fs::path& p) { spoilSettings(p, "(key TEXT PRIMARY KEY, value TEXT NOT NULL)"); }},
    {"settings without a primary key", [](const fs::path& p) { spoilSettings(p, "(key TEXT, value TEXT)"); }},
    {"settings of blobs", [](const fs::path& p) { spoilSettings(p, "(key TEXT PRIMARY KEY, value BLOB)"); }},
    {"settings with a third column",
     [](const fs::path& p) { spoilSettings(p, "(key TEXT PRIMARY KEY, value TEXT, at INTEGER)"); }},
    {"settings without a rowid",
     [](const fs::path& p) { spoilSettings(p, "(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID"); }},
    {"settings with a default",
     [](const fs::path& p) { spoilSettings(p, "(key TEXT PRIMARY KEY, value TEXT DEFAULT 'on')"); }},
    {"settings whose keys merge",
     [](const fs::path& p) { spoilSettings(p, "(key TEXT PRIMARY KEY COLLATE NOCASE, value TEXT)"); }},
    {"settings whose quoted name hides the columns",
     [](const fs::path& p) { spoilSettings(p, "([key TEXT PRIMARY KEY, value] TEXT)", false); }},
    {"settings whose key is no primary key",
     [](const fs::path& p) { spoilSettings(p, "(key \"TEXT PRIMARY KEY\", value TEXT)"); }},
    {"a trigger on our settings",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p,
                 "INSERT INTO settings VALUES('sound', 'off');"
                 "CREATE TRIGGER loud BEFORE UPDATE ON settings BEGIN SELECT RAISE(IGNORE); END");
     }},
    {"an index on our settings",
     [](const fs::path& p) {
         writeRealStore(p, 3);
         execSql(p, "INSERT INTO settings VALUES('sound', 'off'); CREATE INDEX byValue ON settings(value)");
     }},
    {"a view in the settings table's place",
     [](const fs::path& p) {
         writeOlderStore(p, 3);
         execSql(p, "CREATE VIEW settings AS SELECT 'sound' AS key, 'off' AS value");
     }},
    // Quotes that read as our statement once they are set aside.
    {"entries whose quoted name hides the columns",
     [](const fs::path& p) { execSql(p, "CREATE TABLE entries(\"key TEXT PRIMARY KEY, type TEXT, value\" INTEGER)"); }},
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
            EXPECT_TRUE(store.allSettings().empty());
            store.setBoolForKey("UnlockLevel1", true);
            store.setSetting("sound", "on");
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
        EXPECT_EQ(reopened.getSetting("sound"), "on");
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
        {"our tables with a setting",
         [](const fs::path& p) {
             writeRealStore(p, 3);
             execSql(p, "INSERT INTO settings VALUES('sound', 'off')");
         },
         1, "off"},
        {"an older build's table", [](const fs::path& p) { writeOlderStore(p, 3); }, 1, ""},
        {"an older build's table beside the settings table",
         [](const fs::path& p) {
             writeOlderStore(p, 3);
             execSql(p,
                     "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT); INSERT INTO settings VALUES('sound', "
                     "'off')");
         },
         1, "off"},
        {"the settings table as another tool spells it",
         [](const fs::path& p) {
             writeOlderStore(p, 3);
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

// Runs body in a forked child that sees target (a directory or a file) as a
// read-only bind mount in a private mount namespace: the only way to stop
// root from writing. Returns the child's exit status, or kNoNamespace when
// this machine allows no such namespace.
constexpr int kNoNamespace = 77;
int runWithReadOnly(const fs::path& target, const std::function<int()>& body) {
    return runInChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            return kNoNamespace;
        }
        return body();
    });
}

// The child reports what it found through its exit code.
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

    const int status = runWithReadOnly(dir_, [&] {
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
// killed at a random moment, in either journal. Every reported write must be
// in the file, and the file must pass the integrity check without being set
// aside.
TEST_F(StoreFiles, EveryCompletedWriteSurvivesAKill) {
    constexpr int kRounds = 40;
    constexpr int kKeys = 100000;
    for (const KeyValueStore::Journal journal :
         {KeyValueStore::Journal::WriteAheadLog, KeyValueStore::Journal::Rollback}) {
        SCOPED_TRACE(journal == KeyValueStore::Journal::Rollback ? "rollback journal" : "write-ahead log");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::mt19937 random(20240611);
        std::uniform_int_distribution<int> killAfterMicroseconds(0, 30000);
        std::map<int, int> lastReportedRound;  // key -> round that last reported it

        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // Every round starts again at key 1: it overwrites what earlier
            // rounds wrote and, when it lasts longer, adds keys.
            const StoreChild child = startStoreChild(
                path_,
                [round](KeyValueStore& store, int report) {
                    for (int k = 1; k <= kKeys; ++k) {
                        store.setIntegerForKey("key" + std::to_string(k), round);
                        if (write(report, &k, sizeof k) != sizeof k) _exit(1);
                    }
                },
                journal);
            ASSERT_GE(child.pid, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
            kill(child.pid, SIGKILL);
            int status = 0;
            waitpid(child.pid, &status, 0);
            int k = 0;
            int reported = 0;
            while (read(child.reports, &k, sizeof k) == sizeof k) {
                lastReportedRound[k] = round;
                ++reported;
            }
            close(child.reports);

            // A kill before the first store was in place leaves none, and no
            // write can have been reported.
            if (fs::exists(path_)) {
                EXPECT_EQ(integrityOf(path_), "ok");
            } else {
                EXPECT_TRUE(lastReportedRound.empty());
            }
            KeyValueStore store;
            store.setJournal(journal);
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
}

// A child makes the store in an empty directory, as the first start of the
// game does, and is killed at a random moment of it, in either journal. The
// directory then holds no store or a whole one (in the journal asked for,
// the initial entry in it), and the next open is persistent, sets nothing
// aside and leaves nothing of the build behind.
TEST_F(StoreFiles, AKillWhileTheFileIsFirstMadeLeavesAWholeStoreOrNone) {
    constexpr int kRounds = 150;
    const std::vector<KeyValueStore::Entry> initial = {{"UnlockLevel1", KeyValueStore::Type::Bool, 1}};
    const struct Case {
        KeyValueStore::Journal journal;
        const char* mode;  // as SQLite names it
    } cases[] = {{KeyValueStore::Journal::WriteAheadLog, "wal"}, {KeyValueStore::Journal::Rollback, "delete"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto firstOpen = [&] {
            KeyValueStore store;
            store.setJournal(c.journal);
            store.setInitialEntries(initial);
            store.open(path_);
            store.setBoolForKey("UnlockLevel1", true);
        };
        // Kills land up to a little past the time a whole first open takes here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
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
                EXPECT_EQ(queryText(path_, "PRAGMA journal_mode"), c.mode);
                EXPECT_EQ(queryText(path_, "SELECT value FROM entries WHERE key = 'UnlockLevel1'"), "1");
                EXPECT_EQ(queryText(path_, "SELECT count(*) FROM sqlite_schema WHERE name = 'settings'"), "1");
            } else {
                ++outcomes[building ? "build under way" : "nothing yet"];
            }

            KeyValueStore next;
            next.setJournal(c.journal);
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

// --- Settings: text by key in the settings table, beside the entries ---

// The settings table's statement as the file keeps it, or "" without one.
std::string settingsTableOf(const fs::path& p) {
    return queryText(p, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'");
}

// Every row of the entries table, as SQLite quotes it, in the order of the
// rows themselves.
std::string entryRowsOf(const fs::path& p) {
    return queryText(p,
                     "SELECT group_concat(row, '; ') FROM (SELECT quote(rowid) || ' ' || quote(key) || ' ' || "
                     "quote(type) || ' ' || quote(value) AS row FROM entries ORDER BY rowid)");
}

constexpr const char* kSettingsTable = "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT)";

TEST_F(StoreFiles, AFreshStoreHasTheSettingsTableAndNoSettings) {
    const struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"no file yet", [](const fs::path&) {}},
        {"an empty file", [](const fs::path& p) { writeBytes(p, ""); }},
        {"a database without tables", [](const fs::path& p) { execSql(p, "PRAGMA user_version = 1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(path_);
        KeyValueStore store;
        store.open(path_);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(store.allSettings().empty());
        EXPECT_EQ(store.getSetting("sound"), std::nullopt);
        EXPECT_EQ(store.ignoredEntryCount(), 0);
        EXPECT_EQ(settingsTableOf(path_), kSettingsTable);
        EXPECT_EQ(queryText(path_, "SELECT count(*) FROM settings"), "0");
    }
}

// A store an older build left, its rows (some of them ones no read returns)
// in the main file, or still in the log when that build was killed. It
// opens in place, gains the settings table, and keeps every entry row as it
// was, rowid and all.
TEST_F(StoreFiles, AnOlderStoreGainsTheSettingsTableWithItsEntriesAsTheyWere) {
    const std::string rows =
        "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT, value INTEGER);"
        "INSERT INTO entries VALUES('UnlockLevel1', 'bool', 1);"
        "INSERT INTO entries VALUES('LevelNo1', 'integer', 3);"
        "INSERT INTO entries VALUES(CAST('LevelNo1' AS BLOB), 'integer', 1);"
        "INSERT INTO entries VALUES('LevelNo2', 'integer', 4294967299);"
        "INSERT INTO entries VALUES('LevelNo3', 'real', 2.5);";
    const fs::path reference = dir_ / "reference.sqlite";
    execSql(reference, rows.c_str());
    const std::string expected = entryRowsOf(reference);
    fs::remove(reference);
    ASSERT_NE(expected, "");

    const struct Case {
        const char* name;
        const char* journal;  // the mode the older build left the file in
        bool killed;          // before its log was written back
    } cases[] = {
        {"in WAL", "WAL", false},
        {"in a rollback journal", "DELETE", false},
        {"in WAL, its rows in the log of a killed build", "WAL", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string sql = std::string("PRAGMA journal_mode=") + c.journal + "; BEGIN;" + rows + "COMMIT;";
        if (c.killed) {
            const int status = runInChild([&] {
                sqlite3* db = nullptr;
                sqlite3_open(path_.c_str(), &db);
                if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
                raise(SIGKILL);
                return 2;
            });
            ASSERT_EQ(status, -SIGKILL);
            ASSERT_GT(fs::file_size(path_.string() + "-wal"), 0u);
        } else {
            execSql(path_, sql.c_str());
        }
        {
            KeyValueStore store;
            store.open(path_);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_EQ(settingsTableOf(path_), kSettingsTable);
            EXPECT_EQ(entryRowsOf(path_), expected);
            EXPECT_EQ(store.getIntegerForKey("LevelNo1"), 3);
            EXPECT_EQ(store.ignoredEntryCount(), 3);
            EXPECT_TRUE(store.allSettings().empty());
            store.setSetting("sound", "off");
            EXPECT_TRUE(store.isSaving());
        }
        EXPECT_EQ(entryRowsOf(path_), expected);
        EXPECT_EQ(queryText(path_, "PRAGMA journal_mode"), "wal");
        EXPECT_EQ(integrityOf(path_), "ok");
        KeyValueStore reopened;
        reopened.open(path_);
        EXPECT_EQ(reopened.getSetting("sound"), "off");
        EXPECT_TRUE(setAside().empty());
    }
}

// What the game keeps: the sound choice and the window's place, as text.
// Settings overwrite each other, keep any text whole, and live apart from
// an entry of the same key.
TEST_F(StoreFiles, SettingsSurviveReopening) {
    const std::map<std::string, std::string> settings = {
        {"sound", "off"},
        {"windowWidth", "1280"},
        {"windowHeight", "720"},
        {"windowX", "-8"},
        {"windowY", "40"},
        {"fullscreen", "0"},
        {"lastLevel", ""},
        {"Fenêtre", "plein écran ✓"},
        {"It's \"quoted\"; DROP TABLE settings", "x'); DROP TABLE entries; --"},
    };
    {
        KeyValueStore store;
        store.open(path_);
        store.setSetting("sound", "on");
        store.setIntegerForKey("sound", 1);
        for (const auto& [key, value] : settings) store.setSetting(key, value);
        EXPECT_EQ(store.allSettings(), settings);
        EXPECT_TRUE(store.isSaving());
    }
    KeyValueStore store;
    store.open(path_);
    EXPECT_EQ(store.allSettings(), settings);
    for (const auto& [key, value] : settings) EXPECT_EQ(store.getSetting(key), value) << key;
    EXPECT_EQ(store.getSetting("never written"), std::nullopt);
    EXPECT_EQ(store.getIntegerForKey("sound"), 1);
    EXPECT_EQ(store.allEntries().size(), 1u);
    // Text in the file, as another program reads it.
    EXPECT_EQ(queryText(path_, "SELECT group_concat(DISTINCT typeof(value)) FROM settings"), "text");
    EXPECT_EQ(queryText(path_, "SELECT value FROM settings WHERE key = 'windowWidth'"), "1280");
}

// A child writes, reports that the write returned, and is killed at once:
// the write is in the file, which passes its check and stays in place.
TEST_F(StoreFiles, ASettingSurvivesAKillRightAfterItIsWritten) {
    const struct Case {
        const char* name;
        bool older;  // the file is an older build's, without the settings table
        std::function<void(KeyValueStore&)> write;
        int levelNo1;  // as the write leaves it
    } cases[] = {
        {"a setting", false, [](KeyValueStore& store) { store.setSetting("sound", "off"); }, 0},
        {"a setting written together with an entry", false,
         [](KeyValueStore& store) {
             store.writeTogether([&] {
                 store.setSetting("sound", "off");
                 store.setIntegerForKey("LevelNo1", 3);
             });
         },
         3},
        {"a setting in an older store", true, [](KeyValueStore& store) { store.setSetting("sound", "off"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.older) {
            writeOlderStore(path_, 3);
        } else {
            KeyValueStore made;
            made.open(path_);
            made.setSetting("sound", "on");
        }
        const StoreChild child = startStoreChild(path_, [&c](KeyValueStore& store, int report) {
            c.write(store);
            const char done = store.isSaving() ? 'y' : 'n';
            if (write(report, &done, 1) != 1) _exit(1);
            pause();
        });
        ASSERT_GE(child.pid, 0);
        char done = 0;
        ASSERT_EQ(read(child.reports, &done, 1), 1);
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
        close(child.reports);
        EXPECT_EQ(done, 'y') << "the write did not reach the file";
        // Killed before its close could write the log back.
        EXPECT_TRUE(fs::exists(path_.string() + "-wal"));

        EXPECT_EQ(integrityOf(path_), "ok");
        KeyValueStore store;
        store.open(path_);
        EXPECT_EQ(store.getSetting("sound"), "off");
        EXPECT_EQ(store.getIntegerForKey("LevelNo1"), c.levelNo1);
        EXPECT_TRUE(setAside().empty());
    }
}

// Settings written while another program holds the lock, alone or with
// entries, or in an older store that the lock kept from gaining its
// settings table: the call does not wait it out, reads see the writes at
// once, the file holds none of them while the lock lasts, and all of them
// once it is gone and the store tries again, whichever way that comes.
TEST_F(StoreFiles, ASettingThatMeetsALockWaitsAndLandsLater) {
    const struct What {
        const char* name;
        bool olderLockedBeforeOpen;
        std::function<void(KeyValueStore&)> write;
        std::map<std::string, std::string> settings;  // as written
        int levelNo2;                                 // 0: no entry written
    } whats[] = {
        {"a setting", false, [](KeyValueStore& store) { store.setSetting("sound", "off"); }, {{"sound", "off"}}, 0},
        {"settings together with an entry",
         false,
         [](KeyValueStore& store) {
             store.writeTogether([&] {
                 store.setSetting("windowWidth", "1280");
                 // Reads inside see the writes before them.
                 store.setSetting("windowHeight", store.getSetting("windowWidth") == "1280" ? "720" : "?");
                 store.setIntegerForKey("LevelNo2", 3);
             });
         },
         {{"windowHeight", "720"}, {"windowWidth", "1280"}},
         3},
        {"a setting in an older store locked since before it opened",
         true,
         [](KeyValueStore& store) { store.setSetting("fullscreen", "1"); },
         {{"fullscreen", "1"}},
         0},
    };
    const struct Way {
        const char* name;
        std::function<void(KeyValueStore&)> after;
    } ways[] = {
        {"the retry of the next second", [](KeyValueStore&) { runFrames(1.0); }},
        {"the next write", [](KeyValueStore& store) { store.setBoolForKey("UnlockLevel1", true); }},
        {"closing", [](KeyValueStore& store) { store.close(); }},
    };
    const auto inFile = [&](const std::string& key) {
        return queryText(path_, "SELECT value FROM settings WHERE key = '" + key + "'", "(none)");
    };
    for (const What& what : whats) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(what.name) + ", landing with " + way.name);
            Director::getInstance()->reset();
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            std::optional<WriteLock> lock;
            KeyValueStore store;
            if (what.olderLockedBeforeOpen) {
                writeOlderStore(path_, 3);
                lock.emplace(path_);
                store.open(path_);
                EXPECT_TRUE(store.isPersistent());
                EXPECT_EQ(settingsTableOf(path_), "");
            } else {
                store.open(path_);
                store.setIntegerForKey("LevelNo1", 1);
                lock.emplace(path_);
            }
            const auto start = std::chrono::steady_clock::now();
            what.write(store);
            runFrames(3.0);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
                << "a write waited for the lock";
            EXPECT_FALSE(store.isSaving());
            EXPECT_EQ(store.allSettings(), what.settings);
            for (const auto& [key, value] : what.settings) {
                EXPECT_EQ(store.getSetting(key), value) << key;
                EXPECT_EQ(inFile(key), "(none)") << key;
            }
            if (what.levelNo2) {
                EXPECT_EQ(store.getIntegerForKey("LevelNo2"), what.levelNo2);
                EXPECT_EQ(queryText(path_, "SELECT value FROM entries WHERE key = 'LevelNo2'"), "");
            }

            lock->release();
            way.after(store);
            for (const auto& [key, value] : what.settings) EXPECT_EQ(inFile(key), value) << key;
            if (what.levelNo2) {
                EXPECT_EQ(queryText(path_, "SELECT value FROM entries WHERE key = 'LevelNo2'"),
                          std::to_string(what.levelNo2));
            }
            EXPECT_EQ(settingsTableOf(path_), kSettingsTable);
            if (store.isOpen()) {
                EXPECT_TRUE(store.isSaving());
            }
            lock.reset();
        }
    }
    Director::getInstance()->reset();
}

// A setting written when the disk is full waits, and lands with the first
// retry after room is made. An older store's settings table, made in the
// transaction that failed, went with it, and is made again.
TEST_F(StoreFiles, ASettingThatFindsTheDiskFullWaitsAndLandsOnceThereIsRoom) {
    const struct Case {
        const char* name;
        bool older;
    } cases[] = {
        {"a store with the settings table", false},
        {"an older store, given the table by the setting", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path disk = dir_ / c.name, file = disk / KeyValueStore::kFileName;
        // A small file system of its own, in a private mount namespace the
        // child enters.
        const int status = runInChild([&] {
            fs::create_directories(disk);
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
                return kNoNamespace;
            }
            if (c.older) {
                writeOlderStore(file, 3);
            } else {
                KeyValueStore made;
                made.open(file);
                made.setIntegerForKey("LevelNo1", 1);
            }
            // Another program's connection keeps the -wal and -shm in place,
            // so that opening needs no room.
            sqlite3* reader = nullptr;
            sqlite3_open(file.c_str(), &reader);
            sqlite3_exec(reader, "SELECT count(*) FROM entries", nullptr, nullptr, nullptr);
            {
                std::ofstream filler(disk / "filler", std::ios::binary);
                const std::string block(4096, 'x');
                while (filler.write(block.data(), block.size())) {
                }
            }
            int failed = 0;
            {
                KeyValueStore store;
                store.open(file);
                store.setSetting("sound", "off");
                if (!store.isPersistent()) failed = 1;
                if (!failed && (store.isSaving() || store.getSetting("sound") != "off")) failed = 2;
                store.retryPendingWrites();
                if (!failed && store.isSaving()) failed = 3;
                fs::remove(disk / "filler");
                store.retryPendingWrites();
                if (!failed && !store.isSaving()) failed = 4;
            }
            sqlite3_close(reader);
            if (!failed && queryText(file, "SELECT value FROM settings WHERE key = 'sound'") != "off") failed = 5;
            if (!failed && integrityOf(file) != "ok") failed = 6;
            return failed;
        });
        if (status == kNoNamespace) GTEST_SKIP() << "no private mount namespace here (unshare -m not permitted)";
        EXPECT_EQ(status, 0) << "the child's check " << status << " failed";
    }
}

// A store that cannot be written keeps its settings in memory for the run,
// starting from those the file holds, and leaves the file as it was. An
// older store gains its settings table only once it can be written again.
TEST_F(StoreFiles, SettingsOfAStoreThatCannotBeWrittenLiveInMemory) {
    const struct Case {
        const char* name;
        bool older;
        bool wholeDirectory;  // or only the file is read-only
    } cases[] = {
        {"a read-only data directory", false, true},
        {"a read-only file", false, false},
        {"an older store in a read-only data directory", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::optional<std::string> sound = c.older ? std::nullopt : std::optional<std::string>("off");
        if (c.older) {
            writeOlderStore(path_, 3);
        } else {
            KeyValueStore store;
            store.open(path_);
            store.setIntegerForKey("LevelNo1", 1);
            store.setSetting("sound", "off");
        }
        const std::string bytes = readBytes(path_);

        const int status = runWithReadOnly(c.wholeDirectory ? dir_ : path_, [&] {
            KeyValueStore store;
            store.open(path_);
            if (store.isPersistent()) return 1;
            if (store.getIntegerForKey("LevelNo1") != 1 || store.getSetting("sound") != sound) return 2;
            store.setSetting("sound", "on");
            store.writeTogether([&] {
                store.setSetting("fullscreen", "1");
                store.setIntegerForKey("LevelNo2", 2);
            });
            if (store.getSetting("sound") != "on" || store.getSetting("fullscreen") != "1") return 3;
            if (store.getIntegerForKey("LevelNo2") != 2) return 4;
            const std::map<std::string, std::string> all = {{"fullscreen", "1"}, {"sound", "on"}};
            if (store.allSettings() != all) return 5;
            if (store.isSaving()) return 6;
            return 0;
        });
        if (status == kNoNamespace) GTEST_SKIP() << "no private mount namespace here (unshare -m not permitted)";
        EXPECT_EQ(status, 0) << "the child's check " << status << " failed";
        EXPECT_EQ(readBytes(path_), bytes);

        KeyValueStore store;
        store.open(path_);
        EXPECT_EQ(store.getSetting("sound"), sound);
        EXPECT_EQ(store.getSetting("fullscreen"), std::nullopt);
        EXPECT_EQ(settingsTableOf(path_), kSettingsTable);
    }
}

// Without a file at all, settings work the same way for the run.
TEST_F(StoreFiles, SettingsInMemoryWorkForTheRun) {
    writeBytes(dir_ / "file", "");
    for (const std::string& path : {std::string(), (dir_ / "file" / "data" / KeyValueStore::kFileName).string()}) {
        SCOPED_TRACE(path.empty() ? "no data directory" : "a data directory that cannot be created");
        ::testing::internal::CaptureStderr();
        KeyValueStore store;
        store.open(path);
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(store.isPersistent());
        EXPECT_EQ(store.getSetting("sound"), std::nullopt);
        store.setSetting("sound", "off");
        store.setSetting("sound", "on");
        store.writeTogether([&] {
            store.setSetting("windowWidth", "800");
            store.setBoolForKey("UnlockLevel2", true);
        });
        EXPECT_EQ(store.getSetting("sound"), "on");
        EXPECT_TRUE(store.getBoolForKey("UnlockLevel2"));
        EXPECT_EQ(store.allSettings(), (std::map<std::string, std::string>{{"sound", "on"}, {"windowWidth", "800"}}));
        EXPECT_FALSE(store.isSaving());
    }
}

// Rows another program (or a hand) put in the settings table: only text
// reads back, and the rest are counted with the entries no read returns.
// SQLite keeps a number written to a text column as text.
TEST_F(StoreFiles, SettingRowsNoReadReturnsAreOnlyCounted) {
    writeRealStore(path_, 0);
    const struct Row {
        const char* name;
        const char* values;  // key, value
        const char* key;     // looked up as, when it is text at all
        const char* read;    // null: absent
    } rows[] = {
        {"a text", "'sound', 'off'", "sound", "off"},
        {"an empty text", "'lastLevel', ''", "lastLevel", ""},
        {"a number, which the column keeps as text", "'fullscreen', 1", "fullscreen", "1"},
        {"a blob", "'windowWidth', X'31323830'", "windowWidth", nullptr},
        {"a blob of the same text", "'windowHeight', CAST('720' AS BLOB)", "windowHeight", nullptr},
        {"a null", "'windowX', NULL", "windowX", nullptr},
        {"a value of invalid UTF-8", "'windowY', CAST(X'3430FF' AS TEXT)", "windowY", nullptr},
        {"a value with a NUL", "'music', 'on' || char(0) || 'x'", "music", nullptr},
        {"a blob key beside the same text", "CAST('sound' AS BLOB), 'on'", nullptr, nullptr},
        {"a key with a NUL", "'sound' || char(0) || 'x', 'on'", nullptr, nullptr},
        {"a null key", "NULL, 'on'", nullptr, nullptr},
    };
    std::string sql = "BEGIN;";
    for (const Row& r : rows) sql += std::string("INSERT INTO settings VALUES(") + r.values + ");";
    // One entry no read returns, counted with them.
    sql += "INSERT INTO entries VALUES('LevelNo1', 'integer', 'three');";
    execSql(path_, (sql + "COMMIT;").c_str());

    ::testing::internal::CaptureStderr();
    KeyValueStore store;
    store.open(path_);
    std::map<std::string, std::string> expected;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (!r.key) continue;
        EXPECT_EQ(store.getSetting(r.key), r.read ? std::optional<std::string>(r.read) : std::nullopt);
        if (r.read) expected[r.key] = r.read;
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"windowWidth\""), std::string::npos) << log;
    EXPECT_EQ(store.allSettings(), expected);
    EXPECT_EQ(store.ignoredEntryCount(), 9);
    EXPECT_TRUE(setAside().empty());
}

// A key or value that is not text is not written, and does not show as the
// text before its NUL.
TEST_F(StoreFiles, SetsOfSettingsThatAreNotTextAreRefused) {
    const struct Case {
        const char* name;
        std::string key, value;
    } cases[] = {
        {"a key with a NUL", std::string("sound\0x", 7), "off"},
        {"a key of invalid UTF-8", "sound\xff", "off"},
        {"a value with a NUL", "sound", std::string("off\0on", 6)},
        {"a value of invalid UTF-8", "sound", "of\xc3"},
    };
    KeyValueStore store;
    store.open(path_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        store.setSetting(c.key, c.value);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("not saving a setting"), std::string::npos) << log;
        EXPECT_EQ(store.getSetting(c.key), std::nullopt);
        EXPECT_EQ(store.getSetting("sound"), std::nullopt);
        EXPECT_TRUE(store.allSettings().empty());
        EXPECT_TRUE(store.isSaving());
    }
    EXPECT_EQ(queryText(path_, "SELECT count(*) FROM settings"), "0");
}

}  // namespace
}  // namespace eng
