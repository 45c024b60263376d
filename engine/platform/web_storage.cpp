// IndexedDB is reached only asynchronously, so the folder lives in memory
// (Emscripten's IDBFS) and is copied in once at start and out after
// changes. The copy out compares the files' times, so a call with nothing
// changed costs a look at the folder's few files.
#include "engine/platform/web_storage.h"

#include <emscripten.h>

#include <utility>

#include "engine/log.h"

namespace eng {

namespace {

std::function<void()>& pendingLoad() {
    static std::function<void()> loaded;
    return loaded;
}

// clang-format off
// IDBFS aborts the program where the page has no IndexedDB (a private
// window of some browsers, or a page that took it away), so the folder is
// mounted only where there is one, and written out only once read in.
EM_JS(void, mountAndLoad, (const char* folder), {
    var path = UTF8ToString(folder);
    FS.mkdirTree(path);
    if (typeof indexedDB === "undefined" || !indexedDB) {
        // A folder the game cannot write makes its store keep progress in
        // memory and say on screen that it is not being saved.
        FS.chmod(path, 0o555);
        setTimeout(function() { _trellimarPersistentFolderLoaded(1); }, 0);
        return;
    }
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(error) {
        Module.trellimarPersistent = !error;
        _trellimarPersistentFolderLoaded(error ? 1 : 0);
    });
});

// A call while a write is under way is dropped: the caller calls again.
EM_JS(void, saveFolder, (), {
    if (!Module.trellimarPersistent || Module.trellimarSaving) return;
    Module.trellimarSaving = true;
    FS.syncfs(false, function(error) {
        Module.trellimarSaving = false;
        if (error) console.warn("progress not written to IndexedDB: " + error);
    });
});
// clang-format on

}  // namespace

void loadPersistentFolder(const std::string& folder, std::function<void()> loaded) {
    pendingLoad() = std::move(loaded);
    mountAndLoad(folder.c_str());
}

void savePersistentFolder() { saveFolder(); }

}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void trellimarPersistentFolderLoaded(int failed) {
    if (failed) eng::logWarning("IndexedDB cannot be read: progress is kept for this page only");
    std::exchange(eng::pendingLoad(), {})();
}
