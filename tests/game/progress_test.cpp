// Progress as the level select and the victory overlay see it, checked
// against every entry of a real store file: which keys a sequence of solves
// leaves (with the file free or locked by another program), and the
// invariants any sequence keeps.
#include "game/state/progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <variant>

#include "engine/key_value_store.h"
#include "tests/support/store_probe.h"

namespace trellimar {
namespace {

namespace fs = std::filesystem;
using eng::test::WriteLock;
using Value = std::variant<bool, long long>;
using Entries = std::map<std::string, Value>;

class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "progress-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        // Each test starts as a fresh install, before the launch has said
        // what a new store holds.
        store()->setInitialEntries({});
        reopen();
    }
    void TearDown() override {
        store()->close();
        fs::remove_all(dir_);
    }

    // A fresh connection each time, so that what is checked is what the file
    // holds.
    void reopen() { store()->open((dir_ / eng::KeyValueStore::kFileName).string()); }
    static eng::KeyValueStore* store() { return eng::KeyValueStore::getInstance(); }

    static Entries entries() {
        Entries all;
        for (const auto& e : store()->allEntries()) {
            if (e.type == eng::KeyValueStore::Type::Bool)
                all[e.key] = e.value != 0;
            else
                all[e.key] = e.value;
        }
        return all;
    }

    fs::path dir_;
};

TEST_F(Progress, FreshInstallUnlocksOnlyTheFirstLevel) {
    unlockFirstLevel();
    reopen();
    EXPECT_EQ(entries(), (Entries{{"UnlockLevel1", true}}));
    for (int level = 1; level <= 30; ++level) {
        EXPECT_EQ(isLevelUnlocked(level), level == 1) << level;
        EXPECT_EQ(starsOf(level), 0) << level;
    }
}

TEST_F(Progress, SolvesLeaveTheseEntries) {
    struct Case {
        const char* name;
        int level;
        std::vector<int> ratings;  // solved in this order
        Entries expected;
    };
    const Case cases[] = {
        {"first solve, one star", 5, {1}, {{"LevelNo5", 1LL}, {"UnlockLevel6", true}}},
        {"first solve, two stars", 5, {2}, {{"LevelNo5", 2LL}, {"TowStarLevelNo5", true}, {"UnlockLevel6", true}}},
        {"first solve, three stars", 5, {3}, {{"LevelNo5", 3LL}, {"ThreeStarLevelNo5", true}, {"UnlockLevel6", true}}},
        {"one, three, two",
         3,
         {1, 3, 2},
         {{"LevelNo3", 3LL}, {"ThreeStarLevelNo3", true}, {"TowStarLevelNo3", true}, {"UnlockLevel4", true}}},
        {"two, then one", 7, {2, 1}, {{"LevelNo7", 2LL}, {"TowStarLevelNo7", true}, {"UnlockLevel8", true}}},
        {"three, then one", 7, {3, 1}, {{"LevelNo7", 3LL}, {"ThreeStarLevelNo7", true}, {"UnlockLevel8", true}}},
        {"three, then two",
         7,
         {3, 2},
         {{"LevelNo7", 3LL}, {"ThreeStarLevelNo7", true}, {"TowStarLevelNo7", true}, {"UnlockLevel8", true}}},
        {"one, then two", 7, {1, 2}, {{"LevelNo7", 2LL}, {"TowStarLevelNo7", true}, {"UnlockLevel8", true}}},
        {"two, then three",
         7,
         {2, 3},
         {{"LevelNo7", 3LL}, {"ThreeStarLevelNo7", true}, {"TowStarLevelNo7", true}, {"UnlockLevel8", true}}},
        {"last level unlocks one past the end", 30, {1}, {{"LevelNo30", 1LL}, {"UnlockLevel31", true}}},
        {"double-digit level", 12, {3}, {{"LevelNo12", 3LL}, {"ThreeStarLevelNo12", true}, {"UnlockLevel13", true}}},
    };
    // Solved with the file free, and with the file locked by another
    // program all along: then each solve reads what the ones before it left
    // waiting, and the entries reach the file once it is free.
    for (const bool locked : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (locked ? ", file locked" : ""));
            store()->close();
            fs::remove(dir_ / eng::KeyValueStore::kFileName);
            reopen();
            std::optional<WriteLock> lock;
            if (locked) lock.emplace((dir_ / eng::KeyValueStore::kFileName).string());
            for (int rating : c.ratings) recordSolved(c.level, rating);
            EXPECT_TRUE(isLevelUnlocked(c.level + 1));
            EXPECT_EQ(store()->isSaving(), !locked);
            lock.reset();
            reopen();
            EXPECT_EQ(entries(), c.expected);
        }
    }
}

// Random play over a few levels: after every solve the stored best never
// drops, the flags agree with it, the next level is open, and no entry holds
// false.
TEST_F(Progress, AnySequenceOfSolvesKeepsTheInvariants) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(1, 4), rating(1, 3);
    std::map<int, int> best;
    unlockFirstLevel();
    for (int i = 0; i < 200; ++i) {
        const int l = level(random), r = rating(random);
        const int before = starsOf(l);
        recordSolved(l, r);
        best[l] = std::max(best[l], r);
        SCOPED_TRACE("solve " + std::to_string(i) + ": level " + std::to_string(l) + " rated " + std::to_string(r));
        ASSERT_GE(starsOf(l), before);
        ASSERT_GE(starsOf(l), 1);
        ASSERT_TRUE(isLevelUnlocked(l + 1));
        for (const auto& [key, value] : entries()) {
            if (const bool* b = std::get_if<bool>(&value)) {
                ASSERT_TRUE(*b) << key;
            }
        }
        for (int n = 1; n <= 4; ++n) {
            if (store()->getBoolForKey(threeStarKey(n))) {
                ASSERT_EQ(starsOf(n), 3) << n;
            }
            if (store()->getBoolForKey(twoStarKey(n))) {
                ASSERT_GE(starsOf(n), 2) << n;
            }
        }
    }
    // A two-star result after three stars keeps the 3, and one star after two
    // keeps the 2, so the stored value is always the best rating earned.
    for (const auto& [l, b] : best) EXPECT_EQ(starsOf(l), b) << l;
}

}  // namespace
}  // namespace trellimar
