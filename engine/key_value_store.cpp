// The key-value store on SQLite: opening with its checks, setting a broken
// file aside, the in-memory fallback, and the typed reads and writes.
#include "engine/key_value_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng {

namespace fs = std::filesystem;

struct KeyValueStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* all = nullptr;
    ~Statements() {
        sqlite3_finalize(get);
        sqlite3_finalize(set);
        sqlite3_finalize(all);
    }
};

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, type TEXT, value INTEGER)";
constexpr const char* kBoolType = "bool";
constexpr const char* kIntegerType = "integer";
// A second game writing the same file holds its lock for well under this.
constexpr int kBusyTimeoutMs = 2000;

const char* typeName(KeyValueStore::Type t) { return t == KeyValueStore::Type::Bool ? kBoolType : kIntegerType; }

std::string columnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Runs a statement and collects the first column of every row.
bool queryColumn(sqlite3* db, const char* sql, std::vector<std::string>& rows, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) rows.push_back(columnText(s, 0));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return false;
    rc = SQLITE_OK;
    return true;
}

// Corruption and foreign files are the file's fault; anything else (locks,
// I/O, memory) is not, and must never cost the player the file.
bool isFileBroken(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// The entries table as we create it: key TEXT primary key, type TEXT, value
// INTEGER, nothing else.
bool hasOurShape(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(entries)", -1, &s, nullptr) != SQLITE_OK) return false;
    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    const Column expected[] = {{"key", "TEXT", 1}, {"type", "TEXT", 0}, {"value", "INTEGER", 0}};
    size_t n = 0;
    bool same = true;
    while (sqlite3_step(s) == SQLITE_ROW) {
        if (n >= std::size(expected) || columnText(s, 1) != expected[n].name || columnText(s, 2) != expected[n].type ||
            sqlite3_column_int(s, 5) != expected[n].pk) {
            same = false;
        }
        ++n;
    }
    sqlite3_finalize(s);
    return same && n == std::size(expected);
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames the file (or whatever stands in its place) and its -wal and -shm
// companions to "<path>.broken-<stamp>". A stale -wal left behind could be
// replayed into the fresh store, so it moves too. Returns the new path, or
// "" when the main file could not be moved.
std::string moveAside(const std::string& path) {
    std::string aside = path + ".broken-" + utcStamp();
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = path + ".broken-" + utcStamp() + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return "";
    for (const char* companion : {"-wal", "-shm"}) {
        if (fs::exists(fs::symlink_status(path + companion, ec))) fs::rename(path + companion, aside + companion, ec);
    }
    return aside;
}

std::vector<KeyValueStore::Entry> readEntries(sqlite3_stmt* all) {
    std::vector<KeyValueStore::Entry> entries;
    sqlite3_reset(all);
    while (sqlite3_step(all) == SQLITE_ROW) {
        const KeyValueStore::Type type =
            columnText(all, 1) == kBoolType ? KeyValueStore::Type::Bool : KeyValueStore::Type::Integer;
        entries.push_back({columnText(all, 0), type, sqlite3_column_int64(all, 2)});
    }
    sqlite3_reset(all);
    return entries;
}

// Whatever a file we may not write still lets us read, so that a read-only
// data directory shows the player's progress all the same.
std::vector<KeyValueStore::Entry> salvageEntries(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(c >> 4) & 0xf];
            uri += hex[c & 0xf];
        } else {
            uri += c;
        }
    }
    // A WAL file cannot be read where its -shm cannot be made; then the main
    // file alone (immutable) still holds everything up to the last checkpoint.
    for (const std::string& name : {uri + "?mode=ro", uri + "?immutable=1"}) {
        sqlite3* db = nullptr;
        std::vector<KeyValueStore::Entry> entries;
        if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_stmt* all = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM entries ORDER BY key", -1, &all, nullptr) ==
                SQLITE_OK) {
                entries = readEntries(all);
            }
            sqlite3_finalize(all);
        }
        sqlite3_close(db);
        if (!entries.empty()) return entries;
    }
    return {};
}

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    static KeyValueStore store;
    return &store;
}

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() { close(); }

void KeyValueStore::ensureOpen() {
    if (db_) return;
    const std::string& dir = FileUtils::dataDirectory();
    open(dir.empty() ? std::string() : (fs::path(dir) / kFileName).string());
}

void KeyValueStore::closeConnection() {
    statements_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    persistent_ = false;
}

void KeyValueStore::close() {
    closeConnection();
    path_.clear();
}

// Ok: open and checked. Broken: the file is at fault (corrupt, foreign) and
// goes aside. Unusable: something else failed (locks, I/O), and the file is
// left alone.
enum class KeyValueStore::OpenResult { Ok, Broken, Unusable };

void KeyValueStore::open(const std::string& path) {
    close();
    path_ = path;
    if (path.empty()) {
        logWarning("no data directory set: progress is kept in memory for this run");
        openInMemory({});
        return;
    }

    std::error_code ec;
    const fs::path dir = fs::path(path).parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (!fs::is_directory(dir)) {
            logWarning("cannot create the data directory " + dir.string() + " (" +
                       (ec ? ec.message() : std::string("not a directory")) +
                       "): progress is kept in memory for this run");
            openInMemory({});
            return;
        }
    }
    // access() sees a read-only mount even for root, whom permission bits do
    // not stop.
    const std::string dirName = dir.empty() ? "." : dir.string();
    const fs::file_status status = fs::status(path, ec);
    if (access(dirName.c_str(), W_OK | X_OK) != 0 ||
        (fs::is_regular_file(status) && access(path.c_str(), R_OK | W_OK) != 0)) {
        const int error = errno;
        logWarning("cannot write the progress store " + path + " (" + std::strerror(error) +
                   "): progress is kept in memory for this run");
        openInMemory(salvageEntries(path));
        return;
    }

    std::string why;
    OpenResult result = OpenResult::Broken;
    if (fs::exists(status) && !fs::is_regular_file(status))
        why = "it is not a file";
    else
        result = openFile(path, why);
    if (result == OpenResult::Ok) return;
    closeConnection();
    if (result == OpenResult::Unusable) {
        logWarning("cannot open the progress store " + path + " (" + why +
                   "): progress is kept in memory for this run");
        openInMemory({});
        return;
    }

    const std::string aside = moveAside(path);
    if (aside.empty()) {
        logWarning("the progress store " + path + " cannot be read (" + why +
                   ") nor moved aside: progress is kept in memory for this run");
        openInMemory({});
        return;
    }
    logWarning("the progress store " + path + " cannot be read (" + why + "): moved it aside to " + aside +
               " and started a fresh one");
    if (openFile(path, why) == OpenResult::Ok) return;
    closeConnection();
    logWarning("cannot start a fresh progress store " + path + " (" + why +
               "): progress is kept in memory for this run");
    openInMemory({});
}

// Looks at a file that is already there without changing it: the checks run
// on a read-only connection, because closing a writing connection would
// checkpoint into a damaged file and delete its -wal, and either may hold
// what the player last saved.
KeyValueStore::OpenResult KeyValueStore::checkExistingFile(const std::string& path, std::string& why) {
    std::error_code ec;
    if (fs::file_size(path, ec) == 0 && !ec) return OpenResult::Ok;
    char header[16] = {};
    std::ifstream(path, std::ios::binary).read(header, sizeof header);
    if (std::memcmp(header, "SQLite format 3", sizeof header) != 0) {
        why = "not a database";
        return OpenResult::Broken;
    }

    sqlite3* db = nullptr;
    OpenResult result = OpenResult::Ok;
    auto fail = [&](int rc, const std::string& what) {
        why = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        result = isFileBroken(rc) ? OpenResult::Broken : OpenResult::Unusable;
    };
    std::vector<std::string> rows;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc, "open");
    } else if (sqlite3_extended_result_codes(db, 1), sqlite3_busy_timeout(db, kBusyTimeoutMs),
               !queryColumn(db, "PRAGMA quick_check", rows, rc)) {
        fail(rc, "integrity check");
    } else if (rows.size() != 1 || rows[0] != "ok") {
        why = "integrity check: " + (rows.empty() ? "no answer" : rows[0]);
        result = OpenResult::Broken;
    } else if (rows.clear(), !queryColumn(db, "SELECT name FROM sqlite_schema", rows, rc)) {
        fail(rc, "schema");
    } else if (std::find(rows.begin(), rows.end(), "entries") != rows.end()) {
        if (!hasOurShape(db)) {
            why = "its entries table has another shape";
            result = OpenResult::Broken;
        }
    } else if (!rows.empty()) {
        why = "it holds another program's tables";
        result = OpenResult::Broken;
    }
    sqlite3_close(db);
    return result;
}

KeyValueStore::OpenResult KeyValueStore::openFile(const std::string& path, std::string& why) {
    std::error_code ec;
    if (fs::exists(path, ec)) {
        const OpenResult checked = checkExistingFile(path, why);
        if (checked != OpenResult::Ok) return checked;
    }
    auto fail = [&](int rc, const std::string& what) {
        why = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return OpenResult::Unusable;
    };
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    std::vector<std::string> rows;
    if (!queryColumn(db_, "PRAGMA journal_mode=WAL", rows, rc)) return fail(rc, "journal mode");
    if (rows.empty() || rows[0] != "wal") {
        why = "the file system offers no write-ahead log";
        return OpenResult::Unusable;
    }
    if (!queryColumn(db_, "PRAGMA synchronous=FULL", rows, rc)) return fail(rc, "synchronous");
    if ((rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc, "create table");
    if (!prepareStatements(why)) return OpenResult::Unusable;
    persistent_ = true;
    return OpenResult::Ok;
}

bool KeyValueStore::prepareStatements(std::string& why) {
    auto s = std::make_unique<Statements>();
    if (sqlite3_prepare_v2(db_, "SELECT value FROM entries WHERE key = ?1", -1, &s->get, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_,
                           "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &s->set, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT key, type, value FROM entries ORDER BY key", -1, &s->all, nullptr) !=
            SQLITE_OK) {
        why = std::string("prepare: ") + sqlite3_errmsg(db_);
        return false;
    }
    statements_ = std::move(s);
    return true;
}

void KeyValueStore::openInMemory(const std::vector<Entry>& carried) {
    std::string why = "open";
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK || !prepareStatements(why)) {
        logError("cannot keep progress even in memory (" + why + ")");
        closeConnection();
        return;
    }
    for (const Entry& e : carried) write(e.key, e.type, e.value);
}

bool KeyValueStore::read(const std::string& key, long long& value) {
    ensureOpen();
    if (!statements_) return false;
    sqlite3_stmt* s = statements_->get;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    const bool found = rc == SQLITE_ROW;
    if (found)
        value = sqlite3_column_int64(s, 0);
    else if (rc != SQLITE_DONE)
        logWarning("cannot read \"" + key + "\" from the progress store: " + sqlite3_errmsg(db_));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

void KeyValueStore::write(const std::string& key, Type type, long long value) {
    ensureOpen();
    if (!statements_) return;
    sqlite3_stmt* s = statements_->set;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, typeName(type), -1, SQLITE_STATIC);
    sqlite3_bind_int64(s, 3, value);
    if (sqlite3_step(s) != SQLITE_DONE)
        logWarning("cannot save \"" + key + "\" in the progress store: " + sqlite3_errmsg(db_));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    long long value = 0;
    return read(key, value) ? value != 0 : defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    long long value = 0;
    return read(key, value) ? static_cast<int>(value) : defaultValue;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) { write(key, Type::Bool, value ? 1 : 0); }

void KeyValueStore::setIntegerForKey(const std::string& key, int value) { write(key, Type::Integer, value); }

void KeyValueStore::writeTogether(const std::function<void()>& writes) {
    ensureOpen();
    if (!db_ || inTransaction_) {
        writes();
        return;
    }
    // IMMEDIATE takes the write lock first, so the commit cannot fail on a
    // second game that started writing in between.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logWarning(std::string("cannot group writes in the progress store: ") + sqlite3_errmsg(db_));
        writes();
        return;
    }
    inTransaction_ = true;
    writes();
    inTransaction_ = false;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logWarning(std::string("cannot save a group of writes in the progress store: ") + sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

std::vector<KeyValueStore::Entry> KeyValueStore::allEntries() {
    ensureOpen();
    if (!statements_) return {};
    return readEntries(statements_->all);
}

}  // namespace eng
