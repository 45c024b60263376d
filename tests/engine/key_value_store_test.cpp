// The progress store on real SQLite files in temporary directories: values
// across reopening, files that cannot be read set aside (never deleted), data
// directories we may not write, and survival of kills in the middle of writes.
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
#include <thread>
#include <tuple>

#include "engine/file_utils.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string integrityOf(const fs::path& p) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return answer;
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

        EXPECT_EQ(integrityOf(path_), "ok");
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

}  // namespace
}  // namespace eng
