// What the store's two halves (opening a file, and reading and writing it)
// both need: the statements of its tables, the rules a row must meet to be
// read, and the statements a connection keeps prepared.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key_value_store.h"

namespace eng {

struct KeyValueStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* all = nullptr;
    // Null while the file has no settings table.
    sqlite3_stmt* getSetting = nullptr;
    sqlite3_stmt* setSetting = nullptr;
    sqlite3_stmt* allSettings = nullptr;
    ~Statements() {
        sqlite3_finalize(get);
        sqlite3_finalize(set);
        sqlite3_finalize(all);
        forgetSettings();
    }
    void forgetSettings() {
        for (sqlite3_stmt** s : {&getSetting, &setSetting, &allSettings}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
    }
};

namespace store_rows {

// As sqlite_schema keeps it; made with IF NOT EXISTS, which it leaves out.
inline constexpr const char* kCreateTable = "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT, value INTEGER)";
inline constexpr const char* kCreateTableIfMissing =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, type TEXT, value INTEGER)";
inline constexpr const char* kSettingsTable = "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT)";
inline constexpr const char* kSettingsTableIfMissing =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT)";
inline constexpr const char* kUpsert =
    "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
inline constexpr const char* kInsertMissing = "INSERT OR IGNORE INTO entries(key, type, value) VALUES(?1, ?2, ?3)";
inline constexpr const char* kSelectOne = "SELECT type, value FROM entries WHERE key = ?1";
inline constexpr const char* kSelectAll = "SELECT key, type, value FROM entries ORDER BY key";
inline constexpr const char* kSettingUpsert =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
inline constexpr const char* kSelectSetting = "SELECT value FROM settings WHERE key = ?1";
inline constexpr const char* kSelectAllSettings = "SELECT key, value FROM settings ORDER BY key";
inline constexpr const char* kBoolType = "bool";
inline constexpr const char* kIntegerType = "integer";

// A second copy of the game holds the write lock for milliseconds; a lock
// held longer is waited out by retries between frames, not inside one.
inline constexpr int kWriteWaitMs = 100;

inline const char* typeName(KeyValueStore::Type t) { return t == KeyValueStore::Type::Bool ? kBoolType : kIntegerType; }

std::string columnText(sqlite3_stmt* s, int column);

// What a caller can look up, and a setting's value: valid UTF-8 without
// NUL. A key cut at a NUL or a blob beside the same text would otherwise
// show as a second copy of another key.
bool isText(std::string_view text);

// Why a row's type and value are none a write of ours makes, or null when
// they are.
const char* valueProblem(sqlite3_stmt* s, int typeColumn, int valueColumn);

// The rows of a listing statement (key, type, value) that reads return,
// and how many they never return.
struct Rows {
    std::vector<KeyValueStore::Entry> entries;
    int ignored = 0;
};
Rows readRows(sqlite3_stmt* all);

// Why a setting's value is none a write of ours makes (a blob, a null,
// broken text), or null when it is one. A number another program writes
// reaches the file as text: the column's type converts it.
const char* settingProblem(sqlite3_stmt* s, int valueColumn);

// The same for a listing of settings (key, value).
struct SettingRows {
    std::map<std::string, std::string> settings;
    int ignored = 0;
};
SettingRows readSettingRows(sqlite3_stmt* all);

}  // namespace store_rows
}  // namespace eng
