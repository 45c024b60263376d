// A progress store file seen from outside the game, as another program would
// use it: reading its bytes or one value, and holding the write lock.
#pragma once

#include <string>

struct sqlite3;

namespace eng::test {

// The file's bytes as they are on disk ("" when it cannot be read).
std::string readBytes(const std::string& path);

// The first column of the first row of sql, or `otherwise` (no row, no such
// table, no file). Opened writable, as the game opens the file: after a kill
// only a writer may roll back a hot journal or recover the WAL.
std::string queryText(const std::string& path, const std::string& sql, const std::string& otherwise = "");

// SQLite's own integrity check of the file: "ok", its first complaint, or
// "cannot open".
inline std::string integrityOf(const std::string& path) {
    return queryText(path, "PRAGMA integrity_check", "cannot open");
}

// Holds the file's write lock, as BEGIN IMMEDIATE does, until released or
// destroyed.
class WriteLock {
public:
    explicit WriteLock(const std::string& path);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    void release();

private:
    sqlite3* db_ = nullptr;
};

}  // namespace eng::test
