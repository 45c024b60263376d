// The progress store in the rollback journal the browser build opens it in,
// beside the desktop's write-ahead log, on real SQLite files: a file moving
// between the two (each opens what the other wrote, and leaves no journal
// beside it), a hot journal left by a kill rolled back by either, and the
// committed listener that tells the browser when to copy the file out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/key_value_store.h"
#include "tests/support/store_probe.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::integrityOf;
using test::queryText;
using test::readBytes;
using test::WriteLock;
using Journal = KeyValueStore::Journal;

// What SQLite says of the file, opened afresh: a write-ahead log's header
// reads "wal", a rollback journal's "delete".
const char* modeName(Journal journal) { return journal == Journal::Rollback ? "delete" : "wal"; }

// Every file beside the store whose name begins with the store's.
std::vector<std::string> companionsOf(const fs::path& store) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(store.parent_path())) {
        const std::string name = e.path().filename().string();
        if (name != store.filename().string() && name.starts_with(store.filename().string())) found.push_back(name);
    }
    return found;
}

// Copies the store's folder as a copy of the whole folder would (IndexedDB's
// copy of it, a backup): every file of the store's, whatever is beside it.
void copyStore(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    for (const std::string& name : companionsOf(from)) {
        const std::string suffix = name.substr(from.filename().string().size());
        fs::copy_file(from.parent_path() / name, to.string() + suffix, fs::copy_options::overwrite_existing);
    }
}

class StoreJournals : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "kvjournal-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root_ = templ;
    }
    void TearDown() override { fs::remove_all(root_); }

    // The store's place in one folder of the test's, as one machine has it.
    fs::path storeIn(const char* folder) const { return root_ / folder / KeyValueStore::kFileName; }

    fs::path root_;
};

// A player's progress going from one build to another as a file: what one
// wrote, the other reads, adds to and hands back, and the file is left in the
// journal of the build that last opened it, with nothing beside it.
TEST_F(StoreJournals, AFileWrittenInOneJournalOpensInTheOther) {
    const struct Case {
        const char* name;
        Journal writtenIn;
        Journal openedIn;
        bool copiedWhileOpen;  // taken while the first build still had the file open
    } cases[] = {
        {"from the desktop to the browser", Journal::WriteAheadLog, Journal::Rollback, false},
        {"from the browser to the desktop", Journal::Rollback, Journal::WriteAheadLog, false},
        {"from one browser to another", Journal::Rollback, Journal::Rollback, false},
        // The latest writes are still in the log, not yet in the file.
        {"from a desktop game still running to the browser", Journal::WriteAheadLog, Journal::Rollback, true},
        {"from a browser tab still open to the desktop", Journal::Rollback, Journal::WriteAheadLog, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_);
        const fs::path first = storeIn("first"), second = storeIn("second"), back = storeIn("back");
        {
            KeyValueStore store;
            store.setJournal(c.writtenIn);
            store.open(first);
            store.writeTogether([&] {
                store.setBoolForKey("UnlockLevel2", true);
                store.setIntegerForKey("LevelNo1", 3);
            });
            store.setSetting("sound", "off");
            ASSERT_TRUE(store.isSaving());
            if (c.copiedWhileOpen) copyStore(first, second);
        }
        if (!c.copiedWhileOpen) copyStore(first, second);
        if (c.copiedWhileOpen && c.writtenIn == Journal::WriteAheadLog) {
            ASSERT_GT(fs::file_size(second.string() + "-wal"), 0u);
        }
        {
            KeyValueStore store;
            store.setJournal(c.openedIn);
            store.open(second);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_TRUE(store.getBoolForKey("UnlockLevel2"));
            EXPECT_EQ(store.getIntegerForKey("LevelNo1"), 3);
            EXPECT_EQ(store.getSetting("sound"), "off");
            store.setIntegerForKey("LevelNo2", 2);
            EXPECT_TRUE(store.isSaving());
        }
        EXPECT_EQ(companionsOf(second), std::vector<std::string>{});
        EXPECT_EQ(queryText(second, "PRAGMA journal_mode"), modeName(c.openedIn));
        EXPECT_EQ(integrityOf(second), "ok");

        copyStore(second, back);
        KeyValueStore store;
        store.setJournal(c.writtenIn);
        store.open(back);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(store.getBoolForKey("UnlockLevel2"));
        EXPECT_EQ(store.getIntegerForKey("LevelNo1"), 3);
        EXPECT_EQ(store.getIntegerForKey("LevelNo2"), 2);
        EXPECT_EQ(store.getSetting("sound"), "off");
        store.close();
        EXPECT_EQ(queryText(back, "PRAGMA journal_mode"), modeName(c.writtenIn));
        for (const fs::path& p : {first, second, back}) EXPECT_EQ(integrityOf(p), "ok") << p;
    }
}

// A game in the rollback journal killed in the middle of a write that had
// already changed pages of the file: the journal beside it is hot, and the
// next open, in either journal, rolls the write back whole and keeps the
// file.
TEST_F(StoreJournals, AHotJournalLeftByAKillIsRolledBack) {
    constexpr int kLevels = 2000;  // pages enough for the write to spill into the file
    for (const Journal openedIn : {Journal::Rollback, Journal::WriteAheadLog}) {
        SCOPED_TRACE(modeName(openedIn));
        fs::remove_all(root_);
        const fs::path path = storeIn("tab");
        {
            KeyValueStore store;
            store.setJournal(Journal::Rollback);
            store.open(path);
            store.writeTogether([&] {
                for (int i = 0; i < kLevels; ++i) store.setIntegerForKey("LevelNo" + std::to_string(i), 1);
            });
            store.setSetting("sound", "off");
        }
        const std::string before = readBytes(path);

        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            // A cache too small for the write makes SQLite write pages into the
            // file before the commit, once the journal holds their old state.
            sqlite3_exec(db,
                         "PRAGMA cache_size=10; BEGIN; UPDATE entries SET value = 3; UPDATE settings SET value = 'on'",
                         nullptr, nullptr, nullptr);
            raise(SIGKILL);
            _exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_GT(fs::file_size(path.string() + "-journal"), 0u);
        ASSERT_NE(readBytes(path), before) << "the killed write changed nothing in the file";

        KeyValueStore store;
        store.setJournal(openedIn);
        store.open(path);
        EXPECT_TRUE(store.isSaving());
        EXPECT_EQ(store.getSetting("sound"), "off");
        int untouched = 0;
        for (const KeyValueStore::Entry& e : store.allEntries()) untouched += e.value == 1;
        EXPECT_EQ(untouched, kLevels);
        store.close();
        EXPECT_EQ(companionsOf(path), std::vector<std::string>{});
        EXPECT_EQ(integrityOf(path), "ok");
        EXPECT_EQ(queryText(path, "PRAGMA journal_mode"), modeName(openedIn));
    }
}

// The browser copies the folder out when the store says a write reached the
// file: every such write says so once, a write that waits says so when it
// lands, and nothing that leaves the file as it was says anything.
TEST_F(StoreJournals, TheCommittedListenerHearsEveryWriteThatReachesTheFile) {
    const fs::path path = storeIn("tab");
    int heard = 0;
    KeyValueStore store;
    store.setJournal(Journal::Rollback);
    store.setCommittedListener([&] { ++heard; });
    std::optional<WriteLock> lock;
    const struct Step {
        const char* name;
        std::function<void()> act;
        int heardAfter;
    } steps[] = {
        {"the open that builds the file", [&] { store.open(path); }, 1},
        {"a result", [&] { store.setIntegerForKey("LevelNo1", 3); }, 2},
        {"a setting", [&] { store.setSetting("sound", "off"); }, 3},
        {"entries and a setting written together",
         [&] {
             store.writeTogether([&] {
                 store.setBoolForKey("UnlockLevel2", true);
                 store.setIntegerForKey("LevelNo1", 2);
                 store.setSetting("sound", "on");
             });
         },
         4},
        {"reads",
         [&] {
             store.getIntegerForKey("LevelNo1");
             store.allEntries();
             store.allSettings();
         },
         4},
        {"a set refused for its key", [&] { store.setIntegerForKey(std::string("Level\0No", 8), 1); }, 4},
        {"a result that meets another program's lock",
         [&] {
             lock.emplace(path.string());
             store.setIntegerForKey("LevelNo3", 1);
         },
         4},
        {"another try while the lock lasts", [&] { store.retryPendingWrites(); }, 4},
        {"the try after the lock is gone",
         [&] {
             lock.reset();
             store.retryPendingWrites();
         },
         5},
        {"nothing left to try", [&] { store.retryPendingWrites(); }, 5},
        {"the close", [&] { store.close(); }, 5},
        {"an open of the file as it is", [&] { store.open(path); }, 6},
        {"a store kept in memory, written to",
         [&] {
             store.open("");
             store.setIntegerForKey("LevelNo1", 1);
         },
         6},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(heard, s.heardAfter) << "after " << s.name;
    }
    EXPECT_EQ(queryText(path, "SELECT value FROM entries WHERE key = 'LevelNo3'"), "1");
}

}  // namespace
}  // namespace eng
