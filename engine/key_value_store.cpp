// The store's reads and writes: typed entries and text settings by key,
// writes that go to the file together, and writes that wait in memory for a
// busy file.
#include "engine/key_value_store.h"

#include <sqlite3.h>

#include "engine/key_value_store_rows.h"
#include "engine/log.h"
#include "engine/node.h"

namespace eng {

using namespace store_rows;

namespace {

// At close nothing is drawn any more, and a waiting write has no later try.
constexpr int kCloseWaitMs = 1000;
constexpr float kRetrySeconds = 1.0f;
constexpr const char* kRetryKey = "retryPendingWrites";

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    static KeyValueStore store;
    return &store;
}

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() { close(); }

void KeyValueStore::setInitialEntries(std::vector<Entry> entries) { initialEntries_ = std::move(entries); }

void KeyValueStore::close() {
    if (db_ && !pending_.empty()) savePending(begin(kCloseWaitMs));
    if (!pending_.empty())
        logWarning("closing the progress store " + path_ + " with " + std::to_string(pending_.entries.size()) +
                   " entries and " + std::to_string(pending_.settings.size()) + " settings it could not save");
    pending_ = {};
    failing_ = false;
    if (retryTimer_) retryTimer_->unschedule(kRetryKey);
    closeConnection();
    path_.clear();
}

bool KeyValueStore::isSaving() {
    ensureOpen();
    return persistent_ && pending_.empty();
}

bool KeyValueStore::read(const std::string& key, long long& value) {
    ensureOpen();
    for (const Writes* writes : {static_cast<const Writes*>(batch_), static_cast<const Writes*>(&pending_)}) {
        if (!writes) continue;
        if (const auto it = writes->entries.find(key); it != writes->entries.end()) {
            value = it->second.value;
            return true;
        }
    }
    if (!statements_ || !isText(key)) return false;
    sqlite3_stmt* s = statements_->get;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    bool found = false;
    if (rc == SQLITE_ROW) {
        if (const char* problem = valueProblem(s, 0, 1)) {
            logWarning("the progress store's \"" + key + "\" reads as absent: " + problem);
        } else {
            value = sqlite3_column_int64(s, 1);
            found = true;
        }
    } else if (rc != SQLITE_DONE) {
        logWarning("cannot read \"" + key + "\" from the progress store: " + sqlite3_errmsg(db_));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

void KeyValueStore::write(const std::string& key, Type type, long long value) {
    if (!isText(key)) {
        logWarning("not saving a progress entry whose key is not text");
        return;
    }
    if (batch_) {
        batch_->entries[key] = {type, value};
        return;
    }
    writeTogether([&] { write(key, type, value); });
}

// Another copy of the game may have given the file its settings table since
// we last looked.
bool KeyValueStore::hasSettingStatements() {
    return statements_ && (statements_->getSetting || prepareSettingStatements());
}

std::optional<std::string> KeyValueStore::getSetting(const std::string& key) {
    ensureOpen();
    for (const Writes* writes : {static_cast<const Writes*>(batch_), static_cast<const Writes*>(&pending_)}) {
        if (!writes) continue;
        if (const auto it = writes->settings.find(key); it != writes->settings.end()) return it->second;
    }
    if (!isText(key) || !hasSettingStatements()) return std::nullopt;
    sqlite3_stmt* s = statements_->getSetting;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    std::optional<std::string> found;
    if (rc == SQLITE_ROW) {
        if (const char* problem = settingProblem(s, 0)) {
            logWarning("the setting \"" + key + "\" reads as absent: " + problem);
        } else {
            found = columnText(s, 0);
        }
    } else if (rc != SQLITE_DONE) {
        logWarning("cannot read the setting \"" + key + "\": " + sqlite3_errmsg(db_));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

void KeyValueStore::setSetting(const std::string& key, const std::string& value) {
    if (!isText(key) || !isText(value)) {
        logWarning("not saving a setting whose key or value is not text");
        return;
    }
    if (batch_) {
        batch_->settings[key] = value;
        return;
    }
    writeTogether([&] { setSetting(key, value); });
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
    if (batch_) {
        writes();
        return;
    }
    // The write lock first, so that what the writes read is what they then
    // write over, even with a second copy of the game on the file. Without
    // it they read the file as it is, and their sets wait in memory.
    const std::string notBegun = begin(kWriteWaitMs);
    Writes batch;
    batch_ = &batch;
    writes();
    batch_ = nullptr;
    for (auto& [key, value] : batch.entries) pending_.entries.insert_or_assign(key, value);
    for (auto& [key, value] : batch.settings) pending_.settings.insert_or_assign(key, std::move(value));
    savePending(notBegun);
}

void KeyValueStore::retryPendingWrites() {
    if (db_ && !batch_ && !pending_.empty()) savePending(begin(0));
}

std::string KeyValueStore::begin(int waitMs) {
    if (!db_) return "not open";
    sqlite3_busy_timeout(db_, waitMs);
    // IMMEDIATE takes the write lock at once, so the commit cannot fail on a
    // second game that started writing in between.
    const bool begun = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string error = begun ? "" : sqlite3_errmsg(db_);
    sqlite3_busy_timeout(db_, kWriteWaitMs);
    return error;
}

// Everything waiting goes in the one transaction begin() opened, or stays
// waiting when it could not: a result's entries never reach the file one by
// one.
void KeyValueStore::savePending(const std::string& notBegun) {
    if (!db_) return;
    bool saved = notBegun.empty();
    for (auto it = pending_.entries.begin(); saved && it != pending_.entries.end(); ++it) {
        sqlite3_stmt* s = statements_->set;
        sqlite3_bind_text(s, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, typeName(it->second.type), -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 3, it->second.value);
        saved = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    // An older file that could not be given the settings table at open gets
    // it with the first setting it takes. Should the transaction then fail,
    // the table goes with it, and so must the statements made for it.
    bool madeStatements = false;
    if (saved && !pending_.settings.empty() && !statements_->setSetting) {
        saved = sqlite3_exec(db_, kSettingsTableIfMissing, nullptr, nullptr, nullptr) == SQLITE_OK &&
                prepareSettingStatements();
        madeStatements = saved;
    }
    for (auto it = pending_.settings.begin(); saved && it != pending_.settings.end(); ++it) {
        sqlite3_stmt* s = statements_->setSetting;
        sqlite3_bind_text(s, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, it->second.data(), static_cast<int>(it->second.size()), SQLITE_TRANSIENT);
        saved = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    saved = saved && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string error = notBegun.empty() ? sqlite3_errmsg(db_) : notBegun;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!saved && madeStatements) statements_->forgetSettings();
    if (saved) {
        pending_ = {};
        if (failing_) logInfo("the progress store " + path_ + " saves again");
        failing_ = false;
        if (retryTimer_) retryTimer_->unschedule(kRetryKey);
        tellCommitted();
        return;
    }
    if (!failing_) logWarning("cannot save progress in " + path_ + " now (" + error + "): trying again every second");
    failing_ = true;
    armRetry();
}

void KeyValueStore::tellCommitted() const {
    if (persistent_ && committed_) committed_();
}

void KeyValueStore::armRetry() {
    if (!retryTimer_) {
        // Entered by hand and never put on stage, so that the director's
        // scheduler runs its timer whatever scene is showing.
        retryTimer_ = Node::create();
        retryTimer_->onEnter();
    }
    // Scheduling again keeps the running timer and its elapsed time.
    retryTimer_->schedule([this](float) { retryPendingWrites(); }, kRetryKey, kRetrySeconds);
}

std::vector<KeyValueStore::Entry> KeyValueStore::allEntries() {
    ensureOpen();
    return statements_ ? readRows(statements_->all).entries : std::vector<Entry>{};
}

int KeyValueStore::ignoredEntryCount() {
    ensureOpen();
    if (!statements_) return 0;
    const int entries = readRows(statements_->all).ignored;
    return entries + (hasSettingStatements() ? readSettingRows(statements_->allSettings).ignored : 0);
}

std::vector<KeyValueStore::Entry> KeyValueStore::pendingEntries() const {
    std::vector<Entry> entries;
    for (const auto& [key, value] : pending_.entries) entries.push_back({key, value.type, value.value});
    return entries;
}

std::map<std::string, std::string> KeyValueStore::allSettings() {
    ensureOpen();
    std::map<std::string, std::string> settings;
    if (hasSettingStatements()) settings = readSettingRows(statements_->allSettings).settings;
    for (const Writes* writes : {static_cast<const Writes*>(&pending_), static_cast<const Writes*>(batch_)}) {
        if (!writes) continue;
        for (const auto& [key, value] : writes->settings) settings.insert_or_assign(key, value);
    }
    return settings;
}

}  // namespace eng
