// IndexedDB is reached only asynchronously, so the folder lives in memory
// (Emscripten's IDBFS) and is copied in once at start and out after each
// write of the store. The copy out compares the files' times, so a call
// with nothing changed costs a look at the folder's few files.
//
// Each tab holds its own copy of the folder, and a copy out replaces what
// IndexedDB holds: two tabs writing would each lose the other's results.
// So a tab keeps the folder only while it holds the page's Web Lock on it,
// taken before the folder is read in, so that what it writes over is what
// the tab before it left. A tab that finds the lock taken plays read-only
// until it is reloaded, even after the other tab closes: taking over then
// would mean reading the folder in again under a game already running, and
// a reload does exactly that. A page without Web Locks (an old browser, or
// a page served over plain HTTP from another machine, which browsers give
// no locks) cannot tell whether another tab writes, so it plays read-only
// too: saying that progress is not being saved is better than losing a
// result silently to another tab.
#include "engine/platform/web_storage.h"

#include <emscripten.h>

#include <utility>

#include "engine/key_value_store.h"
#include "engine/log.h"

namespace eng {

namespace {

// What loading the folder ended in, as the page's script reports it.
enum class Keeper { ThisTab = 0, NoIndexedDb = 1, AnotherTab = 2, NoLocks = 3 };

std::function<void()>& pendingLoad() {
    static std::function<void()> loaded;
    return loaded;
}

// clang-format off
// IDBFS aborts the program where the page has no IndexedDB (a private
// window of some browsers, or a page that took it away), so the folder is
// mounted only where there is one, and written out only by the tab that
// holds the lock.
EM_JS(void, mountAndLoad, (const char* folder), {
    var path = UTF8ToString(folder);
    FS.mkdirTree(path);
    function loaded(keeper) {
        Module.trellimarPersistent = keeper == 0;
        // A folder the game cannot write makes its store keep progress in
        // memory and say on screen that it is not being saved.
        if (keeper != 0) FS.chmod(path, 0o555);
        _trellimarPersistentFolderLoaded(keeper);
    }
    if (typeof indexedDB === "undefined" || !indexedDB) {
        setTimeout(function() { loaded(1); }, 0);
        return;
    }
    FS.mount(IDBFS, {}, path);
    // A tab that does not keep the folder still reads it, to show the
    // progress it holds.
    function readIn(keeper) {
        FS.syncfs(true, function(error) { loaded(error ? 1 : keeper); });
    }
    if (!navigator.locks) {
        readIn(3);
        return;
    }
    var answered = false;
    navigator.locks.request("trellimar" + path, {ifAvailable: true}, function(lock) {
        answered = true;
        readIn(lock ? 0 : 2);
        // Held until the page goes away.
        return lock ? new Promise(function() {}) : null;
    }).catch(function() {
        // Refused outright (a page of no origin, such as a local file):
        // the game starts all the same, as without locks.
        if (!answered) readIn(3);
    });
});

// Two copies out at once could finish in the wrong order, so a call while
// one is under way asks for one more after it.
EM_JS(void, saveFolder, (), {
    if (!Module.trellimarPersistent) return;
    if (Module.trellimarSaving) {
        Module.trellimarSaveAgain = true;
        return;
    }
    Module.trellimarSaving = true;
    function copyOut() {
        Module.trellimarSaveAgain = false;
        FS.syncfs(false, function(error) {
            if (error) console.warn("progress not written to IndexedDB: " + error);
            if (Module.trellimarSaveAgain) {
                copyOut();
            } else {
                Module.trellimarSaving = false;
            }
        });
    }
    copyOut();
});

// The copy out skips a file whose time IndexedDB already has, and times
// count milliseconds: two writes in one would leave the second behind. So
// each write of the store gives its file a time of its own.
EM_JS(void, markWritten, (const char* file), {
    var stamp = Math.max(Date.now(), (Module.trellimarLastWrite || 0) + 1);
    Module.trellimarLastWrite = stamp;
    FS.utime(UTF8ToString(file), stamp, stamp);
});
// clang-format on

void storeCommitted() {
    if (!EM_ASM_INT({ return Module.trellimarPersistent ? 1 : 0; })) return;
    markWritten(KeyValueStore::getInstance()->path().c_str());
    saveFolder();
}

}  // namespace

void loadPersistentFolder(const std::string& folder, std::function<void()> loaded) {
    // The browser's files have no shared memory for a write-ahead log's index.
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setJournal(KeyValueStore::Journal::Rollback);
    store->setCommittedListener(storeCommitted);
    pendingLoad() = std::move(loaded);
    mountAndLoad(folder.c_str());
}

void savePersistentFolder() { saveFolder(); }

}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void trellimarPersistentFolderLoaded(int keeper) {
    using eng::Keeper;
    switch (static_cast<Keeper>(keeper)) {
        case Keeper::ThisTab:
            break;
        case Keeper::NoIndexedDb:
            eng::logWarning("IndexedDB cannot be read: progress is kept for this page only");
            break;
        case Keeper::AnotherTab:
            eng::logWarning("another tab of the game keeps the progress: this one keeps its own for this page only");
            break;
        case Keeper::NoLocks:
            eng::logWarning(
                "without Web Locks this tab cannot tell whether another one keeps the progress: it keeps "
                "its own for this page only");
            break;
    }
    std::exchange(eng::pendingLoad(), {})();
}
