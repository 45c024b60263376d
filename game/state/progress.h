// The player's progress per level, kept in the engine's key-value store:
// unlocks, the best star rating, and whether a two-star or a three-star
// result was ever earned. The key strings are the saved format and never
// change. Nothing here ever writes false or deletes an entry.
#pragma once

#include <string>

namespace trellimar {

// Keys of level n (1-based).
std::string unlockKey(int level);     // "UnlockLevel%d": the level can be opened
std::string starsKey(int level);      // "LevelNo%d": best rating 1..3, 0 never solved
std::string twoStarKey(int level);    // "TowStarLevelNo%d": solved with two stars once
std::string threeStarKey(int level);  // "ThreeStarLevelNo%d": solved with three stars once

// Whatever opens the store first calls this, so that a store file this
// launch makes holds the level-1 unlock from its first moment.
void prepareProgressStore();
// Written on every launch, before the first scene runs.
void unlockFirstLevel();
bool isLevelUnlocked(int level);
// The stored best rating; callers show stars only for 1, 2 or 3.
int starsOf(int level);
// Records a solve of level with rating 1..3 and unlocks the next level, as
// one transaction that a kill cannot split. The flags, read before anything
// is written, keep a worse result from overwriting a better one.
void recordSolved(int level, int rating);

}  // namespace trellimar
