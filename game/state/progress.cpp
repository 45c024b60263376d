// Progress entries of the key-value store: the key formats and the update
// that a solved level makes, in the order the victory overlay makes it.
#include "game/state/progress.h"

#include <cstdio>

#include "engine/key_value_store.h"

namespace trellimar {

namespace {

std::string levelKey(const char* format, int level) {
    char key[48];
    std::snprintf(key, sizeof key, format, level);
    return key;
}

eng::KeyValueStore& store() { return *eng::KeyValueStore::getInstance(); }

void recordSolvedEntries(int level, int rating) {
    eng::KeyValueStore& s = store();
    if (rating == 3) {
        s.setBoolForKey(threeStarKey(level), true);
        s.setIntegerForKey(starsKey(level), 3);
    } else if (rating == 2) {
        // A two-star result after a three-star one keeps the 3 but still
        // remembers that two stars were earned.
        if (!s.getBoolForKey(threeStarKey(level))) s.setIntegerForKey(starsKey(level), 2);
        s.setBoolForKey(twoStarKey(level), true);
    } else if (rating == 1) {
        if (!s.getBoolForKey(twoStarKey(level)) && !s.getBoolForKey(threeStarKey(level)))
            s.setIntegerForKey(starsKey(level), 1);
    }
    s.setBoolForKey(unlockKey(level + 1), true);
}

}  // namespace

std::string unlockKey(int level) { return levelKey("UnlockLevel%d", level); }
std::string starsKey(int level) { return levelKey("LevelNo%d", level); }
std::string twoStarKey(int level) { return levelKey("TowStarLevelNo%d", level); }
std::string threeStarKey(int level) { return levelKey("ThreeStarLevelNo%d", level); }

void prepareProgressStore() {
    // A store this launch makes has the unlock from its first moment, so a
    // kill while the file is first written leaves it with the unlock or no
    // file at all.
    store().setInitialEntries({{unlockKey(1), eng::KeyValueStore::Type::Bool, 1}});
}

void unlockFirstLevel() {
    prepareProgressStore();
    store().setBoolForKey(unlockKey(1), true);
}

bool isLevelUnlocked(int level) { return store().getBoolForKey(unlockKey(level)); }

int starsOf(int level) { return store().getIntegerForKey(starsKey(level)); }

void recordSolved(int level, int rating) {
    // One transaction: a kill between the rating and the unlock must not
    // leave a solved level whose successor stays locked.
    store().writeTogether([&] { recordSolvedEntries(level, rating); });
}

}  // namespace trellimar
