// The persistent key-value store: typed booleans and integers by key, with the
// default returned for a key that was never written. SQLite underneath, one
// file in the data directory.
//
// Contract:
// - Every set is one autocommitted statement in a WAL database with
//   synchronous=FULL: once a set has returned, the value survives a kill of
//   the process (or a power cut) at any later moment; a kill during a set
//   leaves the old value or the new one, never a broken file.
// - The sets made inside writeTogether() land as one: a kill at any moment
//   leaves all of them or none.
// - A file that cannot be opened or read as our store (corrupt, truncated,
//   not a database, another program's database, a directory in its place) is
//   moved aside next to itself as "<file>.broken-<UTC time>" with its -wal
//   and -shm files, a warning names both paths, and a fresh store starts. The
//   player's file is never deleted.
// - When the data directory is missing and cannot be created, or cannot be
//   written, the store lives in memory for this run (a warning says so),
//   starting from whatever the old file still lets us read.
// - Nothing is reported to the caller: a read that fails yields the default.
// - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace eng {

class KeyValueStore {
public:
    // File name of the store inside FileUtils::dataDirectory().
    static constexpr const char* kFileName = "progress.sqlite";

    enum class Type { Bool, Integer };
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

    // Closes the current file (if any) and opens the store at path, creating
    // its directory and the file when needed. An empty path keeps the store
    // in memory.
    void open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // False while the store is kept in memory only.
    bool isPersistent() const { return persistent_; }
    const std::string& path() const { return path_; }

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    // Runs writes (gets and sets on this store) as one transaction, so that
    // entries that belong together are never seen half written. A call
    // inside another joins the outer one.
    void writeTogether(const std::function<void()>& writes);

    // Every entry in key order (for dumps).
    std::vector<Entry> allEntries();

private:
    struct Statements;
    enum class OpenResult;

    void ensureOpen();
    static OpenResult checkExistingFile(const std::string& path, std::string& why);
    OpenResult openFile(const std::string& path, std::string& why);
    bool prepareStatements(std::string& why);
    void openInMemory(const std::vector<Entry>& carried);
    void closeConnection();
    bool read(const std::string& key, long long& value);
    void write(const std::string& key, Type type, long long value);

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::string path_;
    bool persistent_ = false;
    bool inTransaction_ = false;
};

}  // namespace eng
