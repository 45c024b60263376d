// Another program's connections to a progress store file.
#include "tests/support/store_probe.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace eng::test {

// Reads a store file as raw bytes or through its own SQLite connections; queryText answers a
// failure at any step with its fallback, and WriteLock blocks other writers by keeping a
// transaction open.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string queryText(const std::string& path, const std::string& sql, const std::string& otherwise) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    std::string answer = otherwise;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
        sqlite3_column_text(s, 0)) {
        answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    // The statement goes first, since sqlite3_close refuses while one is unfinalized; finalizing
    // null does nothing.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return answer;
}

WriteLock::WriteLock(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
        << "cannot take the lock of " << path << ": " << sqlite3_errmsg(db_);
}

WriteLock::~WriteLock() {
    release();
    sqlite3_close(db_);
}

void WriteLock::release() {
    // Autocommit is off only inside a transaction, so a second release, or the destructor's after
    // one, commits nothing.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace eng::test
