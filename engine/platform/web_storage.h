// The game's data folder kept in the browser's IndexedDB: read in before the
// game opens its store, written out again while it plays.
#pragma once

#include <functional>
#include <string>

namespace eng {

// Mounts the folder (made if missing) over IndexedDB, fills it from there
// and then calls loaded, on a later turn of the page's loop. Without
// IndexedDB the folder is left read-only, so that the game keeps progress
// in memory and says it is not being saved: loaded is called all the same.
void loadPersistentFolder(const std::string& folder, std::function<void()> loaded);

// Starts writing what changed in the folder to IndexedDB; a call while a
// write is under way does nothing, so the caller calls again later.
void savePersistentFolder();

}  // namespace eng
