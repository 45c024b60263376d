// The rules a row of the store's file (an entry or a setting) must meet
// before a read returns it.
#include "engine/key_value_store_rows.h"

#include <climits>

#include "engine/utf8_text.h"

namespace eng::store_rows {

std::string columnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(s, column)) : "";
}

bool isText(std::string_view text) { return text.find('\0') == std::string_view::npos && sanitizeUtf8(text) == text; }

// 4294967299 would wrap to 3 as an int; another program's text or real
// value means nothing to us.
const char* valueProblem(sqlite3_stmt* s, int typeColumn, int valueColumn) {
    if (sqlite3_column_type(s, valueColumn) != SQLITE_INTEGER) return "its value is not an integer";
    const long long value = sqlite3_column_int64(s, valueColumn);
    if (value < INT_MIN || value > INT_MAX) return "its value is out of range";
    const std::string type = sqlite3_column_type(s, typeColumn) == SQLITE_TEXT ? columnText(s, typeColumn) : "";
    if (type != kBoolType && type != kIntegerType) return "its type is unknown";
    return nullptr;
}

Rows readRows(sqlite3_stmt* all) {
    Rows rows;
    sqlite3_reset(all);
    while (sqlite3_step(all) == SQLITE_ROW) {
        // The storage class first: reading a blob as text converts it.
        const bool textKey = sqlite3_column_type(all, 0) == SQLITE_TEXT;
        const std::string key = columnText(all, 0);
        if (!textKey || !isText(key) || valueProblem(all, 1, 2)) {
            ++rows.ignored;
            continue;
        }
        const KeyValueStore::Type type =
            columnText(all, 1) == kBoolType ? KeyValueStore::Type::Bool : KeyValueStore::Type::Integer;
        rows.entries.push_back({key, type, sqlite3_column_int64(all, 2)});
    }
    sqlite3_reset(all);
    return rows;
}

const char* settingProblem(sqlite3_stmt* s, int valueColumn) {
    if (sqlite3_column_type(s, valueColumn) != SQLITE_TEXT) return "its value is not text";
    if (!isText(columnText(s, valueColumn))) return "its value is not valid UTF-8 text";
    return nullptr;
}

SettingRows readSettingRows(sqlite3_stmt* all) {
    SettingRows rows;
    sqlite3_reset(all);
    while (sqlite3_step(all) == SQLITE_ROW) {
        const bool textKey = sqlite3_column_type(all, 0) == SQLITE_TEXT;
        const std::string key = columnText(all, 0);
        if (!textKey || !isText(key) || settingProblem(all, 1)) {
            ++rows.ignored;
            continue;
        }
        rows.settings.emplace(key, columnText(all, 1));
    }
    sqlite3_reset(all);
    return rows;
}

}  // namespace eng::store_rows
