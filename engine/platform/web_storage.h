// The game's data folder kept in the browser's IndexedDB: read in before the
// game opens its store, written out again after every write of the store.
#pragma once

#include <functional>
#include <string>

namespace eng {

// Mounts the folder (made if missing) over IndexedDB, fills it from there
// and then calls loaded, on a later turn of the page's loop; from then on
// the progress store keeps a rollback journal and each of its writes goes
// out to IndexedDB. One tab of the page at a time keeps the folder: a tab
// that finds another keeping it, or a page without IndexedDB, leaves the
// folder read-only, so that the game keeps progress in memory and says it
// is not being saved; loaded is called all the same.
void loadPersistentFolder(const std::string& folder, std::function<void()> loaded);

// Starts writing what changed in the folder to IndexedDB. A call while a
// write is under way makes one more start after it, so that the last
// change always goes out.
void savePersistentFolder();

}  // namespace eng
