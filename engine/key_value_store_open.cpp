// Opening the store: judging a file, building a new one beside its place,
// setting a broken file aside, and the in-memory fallback with whatever an
// unwritable file still lets us read.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>

#include "engine/file_utils.h"
#include "engine/key_value_store.h"
#include "engine/key_value_store_rows.h"
#include "engine/log.h"

namespace eng {

namespace fs = std::filesystem;
using namespace store_rows;

namespace {

// A new store is built under this name beside its place; whatever a kill
// left of one (with its -journal, -wal, -shm) is deleted by the next build.
constexpr const char* kBuildSuffix = ".new";

// Opening happens once, before the file is used: it may wait a little for
// another copy that is recovering the file.
constexpr int kOpenWaitMs = 500;

// The build's SQLite takes a name beginning with "file:" as a URI, which
// would open another file (or a database in memory): a name with a
// directory in front is always a path.
std::string sqliteName(const std::string& path) { return fs::path(path).is_absolute() ? path : "./" + path; }

// The journal as SQLite names it: what to ask for, what it answers when it
// took it, and what to say when it would not.
struct JournalMode {
    const char* pragma;
    const char* answer;
    const char* refused;
};

// The rollback journal is deleted at each commit rather than truncated, so
// that a copy of the folder taken between writes holds the file alone.
const JournalMode& modeOf(KeyValueStore::Journal journal) {
    static const JournalMode kWriteAheadLog{"PRAGMA journal_mode=WAL", "wal",
                                            "the file system offers no write-ahead log"};
    static const JournalMode kRollback{"PRAGMA journal_mode=DELETE", "delete",
                                       "the file system keeps no rollback journal"};
    return journal == KeyValueStore::Journal::Rollback ? kRollback : kWriteAheadLog;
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

// A schema statement as SQLite keeps it, with case, quotes and spacing set
// aside: "CREATE TABLE \"settings\" ( key TEXT ..." reads as
// "create table settings(key text ...".
std::string normalisedSql(const std::string& sql) {
    std::string out;
    bool space = false;
    for (char c : sql) {
        if (c == '"' || c == '`' || c == '[' || c == ']') continue;
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        const bool punctuation = c == '(' || c == ')' || c == ',';
        if (space && !punctuation && !out.empty() && out.back() != '(' && out.back() != ',') out += ' ';
        space = false;
        out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Which of our tables a file holds, or that it holds more than ours.
struct Shape {
    bool foreign = false;
    bool entries = false;
    bool settings = false;
};

// The columns SQLite made of a table's statement, as "name type pk, ...".
// Quotes can hide a column list from normalisedSql(): settings("key TEXT
// PRIMARY KEY, value" TEXT) has one column, and key "TEXT PRIMARY KEY" is no
// primary key.
std::string columnsOf(sqlite3* db, const char* table, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", dflt_value IS NULL, pk FROM pragma_table_info(?1)", -1,
                            &s, nullptr);
    if (rc != SQLITE_OK) return "";
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    std::string columns;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::string type = columnText(s, 1);
        for (char& c : type) c = char(std::tolower(static_cast<unsigned char>(c)));
        // A column that refuses a null or has a default shows as "-".
        const bool plain = sqlite3_column_int(s, 2) == 0 && sqlite3_column_int(s, 3) == 1;
        columns += (columns.empty() ? "" : ", ") + columnText(s, 0) + " " + type + " " +
                   (plain ? columnText(s, 4) : std::string("-"));
    }
    sqlite3_finalize(s);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return columns;
}

// Only our tables, exactly as made: the entries table, and the settings
// table beside it. Anything more (another table, a view, a trigger, an
// index, a CHECK, a default, a collation) could change or refuse what we
// write, so the file is not ours.
Shape judgeSchema(sqlite3* db, std::string& why, int& rc) {
    struct Table {
        const char* name;
        std::string sql;
        const char* columns;
        bool Shape::*found;
    };
    static const Table kTables[] = {
        {"entries", normalisedSql(kCreateTable), "key text 1, type text 0, value integer 0", &Shape::entries},
        {"settings", normalisedSql(kSettingsTable), "key text 1, value text 0", &Shape::settings}};
    Shape shape;
    shape.foreign = true;
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &s, nullptr);
    if (rc != SQLITE_OK) return shape;
    std::vector<const Table*> tables;
    std::string stranger;
    while (stranger.empty() && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const std::string type = columnText(s, 0), name = columnText(s, 1);
        const bool noSql = sqlite3_column_type(s, 2) == SQLITE_NULL;
        bool known = false;
        for (const Table& t : kTables) {
            if (type == "table" && name == t.name && !noSql && normalisedSql(columnText(s, 2)) == t.sql) {
                known = true;
                tables.push_back(&t);
            }
            // The index SQLite makes for a primary key has no statement.
            if (type == "index" && name == std::string("sqlite_autoindex_") + t.name + "_1" && noSql) known = true;
        }
        if (!known) stranger = "it holds a " + type + " \"" + name + "\" that is not ours";
    }
    sqlite3_finalize(s);
    if (stranger.empty() && rc != SQLITE_DONE) return shape;
    for (size_t i = 0; stranger.empty() && i < tables.size(); ++i) {
        const std::string columns = columnsOf(db, tables[i]->name, rc);
        if (rc != SQLITE_OK) return shape;
        if (columns != tables[i]->columns)
            stranger = std::string("its table \"") + tables[i]->name + "\" has columns that are not ours";
    }
    rc = SQLITE_OK;
    if (!stranger.empty()) {
        why = stranger;
        return shape;
    }
    shape.foreign = false;
    for (const Table* t : tables) shape.*(t->found) = true;
    return shape;
}

bool insertEntries(sqlite3* db, const char* insert, const std::vector<KeyValueStore::Entry>& entries) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, insert, -1, &s, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (const KeyValueStore::Entry& e : entries) {
        sqlite3_bind_text(s, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, typeName(e.type), -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 3, e.value);
        ok = ok && sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return ok;
}

bool insertSettings(sqlite3* db, const std::map<std::string, std::string>& settings) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, kSettingUpsert, -1, &s, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (const auto& [key, value] : settings) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return ok;
}

// Runs make in a transaction of its own, committed only when make succeeds.
bool inOneTransaction(sqlite3* db, const std::function<bool()>& make) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (make() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Both tables with the initial entries, in one transaction. Another copy of
// the game may have made them a moment before: what it holds stays.
bool createTables(sqlite3* db, const std::vector<KeyValueStore::Entry>& initial) {
    return inOneTransaction(db, [&] {
        return sqlite3_exec(db, kCreateTableIfMissing, nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_exec(db, kSettingsTableIfMissing, nullptr, nullptr, nullptr) == SQLITE_OK &&
               insertEntries(db, kInsertMissing, initial);
    });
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

void removeBuildLeftovers(const std::string& path) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + kBuildSuffix;
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) fs::remove_all(it->path(), ec);
    }
}

bool syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Held on the data directory while a store is built, so that copies of the
// game starting together build one store, one after the other, and never
// clear away each other's build. A kill lets go of it. A build takes
// milliseconds: a copy that holds the lock for seconds (stopped in a
// debugger), or a file system without such locks, is not waited for.
class BuildLock {
public:
    explicit BuildLock(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        for (int tries = 0; fd_ >= 0 && tries < 200; ++tries) {  // 2 s at most
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
            usleep(10000);
        }
    }
    ~BuildLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;

private:
    int fd_;
};

}  // namespace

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

// Whatever a file we may not write still lets us read, so that a read-only
// data directory shows the player's progress and settings all the same.
KeyValueStore::Salvage KeyValueStore::salvage(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    std::string uri = "file:";
    for (char c : sqliteName(path)) {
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
        Salvage found;
        if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_stmt* all = nullptr;
            if (sqlite3_prepare_v2(db, kSelectAll, -1, &all, nullptr) == SQLITE_OK)
                found.entries = readRows(all).entries;
            sqlite3_finalize(all);
            all = nullptr;
            if (sqlite3_prepare_v2(db, kSelectAllSettings, -1, &all, nullptr) == SQLITE_OK)
                found.settings = readSettingRows(all).settings;
            sqlite3_finalize(all);
        }
        sqlite3_close(db);
        if (!found.entries.empty() || !found.settings.empty()) return found;
    }
    return {};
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
        openInMemory(salvage(path));
        return;
    }

    std::string why;
    const OpenResult result = openFile(path, why);
    if (result == OpenResult::Ok) {
        tellCommitted();
        return;
    }
    closeConnection();
    if (result == OpenResult::Unusable) {
        logWarning("cannot open the progress store " + path + " (" + why +
                   "): progress is kept in memory for this run");
        openInMemory(salvage(path));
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
    if (openFile(path, why) == OpenResult::Ok) {
        tellCommitted();
        return;
    }
    closeConnection();
    logWarning("cannot start a fresh progress store " + path + " (" + why +
               "): progress is kept in memory for this run");
    openInMemory({});
}

KeyValueStore::OpenResult KeyValueStore::openFile(const std::string& path, std::string& why) {
    why.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        const OpenResult created = createFile(path, why);
        if (created != OpenResult::Ok) return created;
    } else if (!fs::is_regular_file(status)) {
        why = "it is not a file";
        return OpenResult::Broken;
    }

    auto fail = [&](int rc, const std::string& what) {
        why = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return isFileBroken(rc) ? OpenResult::Broken : OpenResult::Unusable;
    };
    int rc = sqlite3_open_v2(sqliteName(path).c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    // Until the file is judged ours, closing must not checkpoint into it: a
    // broken file goes aside exactly as it was, -wal and all.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, kOpenWaitMs);

    // Writable, so that the first read rolls back the hot journal or
    // recovers the WAL a kill left, under SQLite's own locks; a read-only
    // connection can do neither and would find fault with a sound file.
    std::vector<std::string> rows;
    if (!queryColumn(db_, "PRAGMA quick_check", rows, rc)) return fail(rc, "integrity check");
    if (rows.size() != 1 || rows[0] != "ok") {
        why = "integrity check: " + (rows.empty() ? "no answer" : rows[0]);
        return OpenResult::Broken;
    }
    const Shape shape = judgeSchema(db_, why, rc);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    if (shape.foreign) return OpenResult::Broken;

    // A file last written in the other journal changes over here, its own
    // journal recovered by the read above.
    rows.clear();
    const JournalMode& mode = modeOf(journal_);
    if (!queryColumn(db_, mode.pragma, rows, rc)) return fail(rc, "journal mode");
    if (rows.empty() || rows[0] != mode.answer) {
        why = mode.refused;
        return OpenResult::Unusable;
    }
    if (!queryColumn(db_, "PRAGMA synchronous=FULL", rows, rc)) return fail(rc, "synchronous");
    // An empty file (made by an older build, or by another program's empty
    // open) becomes a store in place, in one transaction.
    if (!shape.entries && !createTables(db_, initialEntries_)) return fail(sqlite3_errcode(db_), "create");
    if (!prepareStatements(why)) return OpenResult::Unusable;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db_, kWriteWaitMs);
    persistent_ = true;
    // An older build's store gains the settings table. Its entries do not
    // need it: a file we cannot write now still opens, and the first setting
    // that reaches it makes the table.
    if (shape.entries && !shape.settings && !inOneTransaction(db_, [&] {
            return sqlite3_exec(db_, kSettingsTableIfMissing, nullptr, nullptr, nullptr) == SQLITE_OK;
        })) {
        logInfo("cannot add the settings table to " + path + " now (" + sqlite3_errmsg(db_) +
                "): settings are saved once it can be");
    }
    prepareSettingStatements();
    return OpenResult::Ok;
}

// Builds the store under the build name and renames it into place, so that
// a kill at any moment leaves no store or a whole one. The build is closed
// before the rename, which checkpoints its log into it and deletes the -wal
// and -shm (a rollback journal is gone at its commit already); synced
// before and after, so a power cut cannot reorder them.
KeyValueStore::OpenResult KeyValueStore::createFile(const std::string& path, std::string& why) {
    const fs::path parent = fs::path(path).parent_path();
    const std::string dir = parent.empty() ? "." : parent.string();
    const BuildLock building(dir);
    std::error_code ec;
    if (fs::exists(path, ec)) return OpenResult::Ok;  // another copy built it meanwhile
    removeBuildLeftovers(path);

    const std::string built = path + kBuildSuffix;
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    int rc = sqlite3_open_v2(sqliteName(built).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const JournalMode& mode = modeOf(journal_);
    bool ok = rc == SQLITE_OK && queryColumn(db, mode.pragma, rows, rc) && !rows.empty() && rows[0] == mode.answer &&
              queryColumn(db, "PRAGMA synchronous=FULL", rows, rc) && createTables(db, initialEntries_);
    if (!ok) why = std::string("create: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        ok = false;
        why = "create: cannot close the new file";
    }
    if (ok &&
        (fs::exists(built + "-wal", ec) || fs::exists(built + "-shm", ec) || fs::exists(built + "-journal", ec))) {
        ok = false;
        why = "create: the new file's log stayed behind";
    }
    if (ok && !syncPath(built, O_RDONLY)) {
        ok = false;
        why = std::string("create: sync: ") + std::strerror(errno);
    }
    if (ok && std::rename(built.c_str(), path.c_str()) != 0) {
        ok = false;
        why = std::string("create: rename: ") + std::strerror(errno);
    }
    if (!ok) {
        removeBuildLeftovers(path);
        return OpenResult::Unusable;
    }
    syncPath(dir, O_RDONLY | O_DIRECTORY);
    return OpenResult::Ok;
}

bool KeyValueStore::prepareStatements(std::string& why) {
    auto s = std::make_unique<Statements>();
    if (sqlite3_prepare_v2(db_, kSelectOne, -1, &s->get, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, kUpsert, -1, &s->set, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, kSelectAll, -1, &s->all, nullptr) != SQLITE_OK) {
        why = std::string("prepare: ") + sqlite3_errmsg(db_);
        return false;
    }
    statements_ = std::move(s);
    return true;
}

// Fails, and leaves them unprepared, while the file has no settings table.
bool KeyValueStore::prepareSettingStatements() {
    if (!statements_) return false;
    statements_->forgetSettings();
    if (sqlite3_prepare_v2(db_, kSelectSetting, -1, &statements_->getSetting, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db_, kSettingUpsert, -1, &statements_->setSetting, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db_, kSelectAllSettings, -1, &statements_->allSettings, nullptr) == SQLITE_OK)
        return true;
    statements_->forgetSettings();
    return false;
}

void KeyValueStore::openInMemory(const Salvage& carried) {
    std::string why = "open";
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || !createTables(db_, initialEntries_) ||
        !insertEntries(db_, kUpsert, carried.entries) || !insertSettings(db_, carried.settings) ||
        !prepareStatements(why) || !prepareSettingStatements()) {
        logError("cannot keep progress even in memory (" + why + ")");
        closeConnection();
    }
}

}  // namespace eng
