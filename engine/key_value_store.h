// The persistent key-value store: typed booleans and integers by key, with the
// default returned for a key that was never written, and beside them the
// game's settings, text by key. SQLite underneath, one file in the data
// directory: the entries in its `entries` table, the settings in its
// `settings` table. A setting and an entry may share a key.
//
// Contract:
// - A write (one set of an entry or a setting, or every set inside one
//   writeTogether(), entries and settings alike) is one transaction with
//   synchronous=FULL, in a write-ahead log or, where the platform asks for
//   one (the browser, which has no shared memory for the log's index), a
//   rollback journal: once it is in the file it survives a kill of the
//   process (or a power cut) at any later moment, and a kill during it
//   leaves all of it or none. A file opens in either journal whichever it
//   was last written in, and is left in the one asked for.
// - Every write that reaches the file, and every open of a file (which may
//   have built, recovered or moved one), is told to the committed listener,
//   so that a platform that keeps the file elsewhere too can copy it out.
// - A write the file cannot take now (locked by another process, disk full,
//   a settings table it lacks and cannot be given yet) waits in memory,
//   whole: reads see it at once, and it is tried again, in one transaction
//   with whatever else waits, every second of frame time and once more at
//   close. No frame waits on a lock for more than a moment.
// - A new file appears whole or not at all: schema (both tables), journal
//   mode and the initial entries are built beside it and renamed into place.
// - A file of ours without the settings table (an older build's) is given
//   one when it opens, in one transaction that leaves its entries as they
//   are. When it cannot be then (another process holds the lock), the first
//   write of a setting that reaches the file makes it.
// - A file that is not our store (corrupt, not a database, tables, triggers,
//   views, indexes or constraints we did not make, either of our tables in
//   another shape, a directory) is moved aside as "<file>.broken-<UTC time>"
//   with its -wal and -shm, a warning names both paths, and a fresh store
//   starts. It is never deleted.
// - When the data directory cannot be created or written, or the file cannot
//   be opened, the store (entries and settings) lives in memory for this run
//   (a warning says so), starting from whatever the old file still lets us
//   read.
// - Keys are UTF-8 text without NUL, entry values ints, setting values UTF-8
//   text without NUL; a set of anything else is refused with a warning. Any
//   other row of the file (a blob key, an entry value past int or not an
//   integer, a setting value that is a blob, a null or broken text) reads as
//   absent, with a warning when a read meets it, and is only counted.
// - Nothing is reported to the caller: a read that fails yields the default
//   (or no setting); isSaving() tells whether writes reach the file.
// - Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ref.h"

struct sqlite3;

namespace eng {

class Node;

class KeyValueStore {
public:
    // File name of the store inside FileUtils::dataDirectory().
    static constexpr const char* kFileName = "progress.sqlite";

    enum class Type { Bool, Integer };
    // How a write is kept whole until it is in the file.
    enum class Journal { WriteAheadLog, Rollback };
    struct Entry {
        std::string key;
        Type type;
        long long value;
    };

    // The process-wide store, opened at dataDirectory()/kFileName on first use
    // unless open() was called before.
    static KeyValueStore* getInstance();

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Entries a fresh store (a new file, or memory) starts with. Given before
    // the store is first used.
    void setInitialEntries(std::vector<Entry> entries);

    // The journal the file is opened in from the next open() on: the
    // write-ahead log unless the platform asks for the rollback journal.
    void setJournal(Journal journal) { journal_ = journal; }
    // Called after every write that reaches the file and every open that
    // keeps the store in a file; never while the store is in memory.
    void setCommittedListener(std::function<void()> committed) { committed_ = std::move(committed); }

    // Closes the current file (if any) and opens the store at path, creating
    // its directory and the file when needed. An empty path keeps the store
    // in memory.
    void open(const std::string& path);
    // Tries the waiting writes once more, then closes.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // False while the store is kept in memory only.
    bool isPersistent() const { return persistent_; }
    const std::string& path() const { return path_; }
    // True while writes reach the file: not in memory, nothing waiting.
    bool isSaving();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    // A setting: its text, or none when it was never written (or its row
    // reads as absent).
    std::optional<std::string> getSetting(const std::string& key);
    void setSetting(const std::string& key, const std::string& value);
    // Runs writes (gets and sets on this store) as one transaction, so that
    // entries that belong together are never seen half written. A call
    // inside another joins the outer one.
    void writeTogether(const std::function<void()>& writes);
    // Tries the waiting writes now, without waiting for a lock.
    void retryPendingWrites();

    // For dumps: the file's entries that reads return, in key order; the
    // number of its rows (entries and settings) they never return; the
    // entries still waiting; every setting as getSetting() returns it, those
    // still waiting included.
    std::vector<Entry> allEntries();
    int ignoredEntryCount();
    std::vector<Entry> pendingEntries() const;
    std::map<std::string, std::string> allSettings();

private:
    struct Statements;
    struct Value {
        Type type;
        long long value;
    };
    struct Writes {
        std::map<std::string, Value> entries;
        std::map<std::string, std::string> settings;
        bool empty() const { return entries.empty() && settings.empty(); }
    };
    // What an unwritable file still lets us read.
    struct Salvage {
        std::vector<Entry> entries;
        std::map<std::string, std::string> settings;
    };
    enum class OpenResult;

    void ensureOpen();
    OpenResult openFile(const std::string& path, std::string& why);
    OpenResult createFile(const std::string& path, std::string& why);
    bool prepareStatements(std::string& why);
    bool prepareSettingStatements();
    bool hasSettingStatements();
    static Salvage salvage(const std::string& path);
    void openInMemory(const Salvage& carried);
    void closeConnection();
    bool read(const std::string& key, long long& value);
    void write(const std::string& key, Type type, long long value);
    std::string begin(int waitMs);
    void savePending(const std::string& notBegun);
    void armRetry();
    void tellCommitted() const;

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::string path_;
    bool persistent_ = false;
    std::vector<Entry> initialEntries_;
    Journal journal_ = Journal::WriteAheadLog;
    std::function<void()> committed_;
    Writes pending_;           // written to the store, not yet to its file
    Writes* batch_ = nullptr;  // sets of the writeTogether() running
    bool failing_ = false;     // the last attempt to save failed
    RefPtr<Node> retryTimer_;  // carries the retry timer; never on stage
};

}  // namespace eng
