// The real program solves levels and is killed with SIGKILL at random
// moments, half of the time just while the victory overlay writes the
// result, sometimes while another program holds the store's lock so that
// the result waits in memory. Each restart must open the same store (never
// set aside, never failing its integrity check) holding every result that a
// dump's "store" had shown before the kill, with the store's own rules
// intact and no unlock lost. A third of the rounds kill the very first start
// in a data directory of its own, around the moment it makes the store:
// the next start must find a whole store or none, and save.
//
// TRELLIMAR_KILL_ROUNDS (default 50) sets the number of kills.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "engine/key_value_store.h"
#include "tests/support/game_process.h"
#include "tests/support/game_session.h"
#include "tests/support/monkey_checks.h"
#include "tests/support/play_geometry.h"
#include "tests/support/store_probe.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

namespace fs = std::filesystem;
using eng::test::integrityOf;
using eng::test::queryText;
using eng::test::TempDir;
using eng::test::WriteLock;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

int killRounds() {
    const char* text = std::getenv("TRELLIMAR_KILL_ROUNDS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 50;
}

bool leftABuild(const fs::path& dataDir) {
    for (const auto& e : fs::directory_iterator(dataDir))
        if (e.path().filename().string().starts_with(std::string(eng::KeyValueStore::kFileName) + ".new")) return true;
    return false;
}

std::vector<std::string> setAside(const fs::path& dataDir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dataDir))
        if (e.path().filename().string().find(".broken-") != std::string::npos) found.push_back(e.path());
    return found;
}

std::string tapAt(float x, float y) {
    char line[64];
    std::snprintf(line, sizeof line, "tap %.2f %.2f\n", x, y);
    return line;
}

std::string dragLine(eng::Vec2 from, eng::Vec2 to) {
    char line[128];
    std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f 0.3\n", from.x, from.y, to.x, to.y);
    return line;
}

class KillRounds {
public:
    explicit KillRounds(const std::string& dataDir) : dataDir_(dataDir), random_(20240623) {}

    // Starts the game at a level, checks what it opened, plays until the
    // kill and kills it.
    void round(int number) {
        const int level = chooseLevel();
        SCOPED_TRACE("round " + std::to_string(number) + ", level " + std::to_string(level));
        fs::remove_all(work_.file("round"));
        GameSession session(work_.file("round"), kWidth, kHeight, {"--start-level", std::to_string(level)}, dataDir_);
        nlohmann::json d = session.dump();
        checkRestart(d.at("store"));
        if (::testing::Test::HasFailure()) return;

        // Half of the kills land while the victory overlay writes the
        // result; the others after a random number of steps into the round.
        // In a quarter of the rounds another program takes the store's lock
        // before each result is written and keeps it for a few steps (or
        // until the kill), so that the result waits in memory.
        const bool atTheWrite = std::bernoulli_distribution(0.5)(random_);
        const int killAt = std::uniform_int_distribution<int>(0, 20)(random_);
        const int extraMoves = std::uniform_int_distribution<int>(0, 3)(random_);
        const bool locking = std::bernoulli_distribution(0.25)(random_);
        std::optional<WriteLock> lock;
        int lockSteps = 0;
        int stepNumber = 0;
        // Sends a step and reads the dump after it; false once the step was
        // the one to kill in.
        auto step = [&](const std::string& kind, const std::string& lines) {
            if (locking && kind == "victory") {
                lock.emplace((fs::path(dataDir_) / eng::KeyValueStore::kFileName).string());
                lockSteps = std::uniform_int_distribution<int>(0, 3)(random_);
            }
            if (atTheWrite ? kind == "victory" : stepNumber == killAt) {
                killDuring(session, kind, lines);
                return false;
            }
            ++stepNumber;
            if (lock && kind != "victory" && lockSteps-- == 0) lock.reset();
            const auto start = Clock::now();
            session.send(lines);
            try {
                d = session.dump();
            } catch (const std::exception&) {
                ADD_FAILURE() << "the game stopped answering during " << kind << " and exited with "
                              << session.finish();
                return false;
            }
            took_[kind] = std::chrono::duration<double>(Clock::now() - start).count();
            known_ = mergedProgress(known_, d.at("store"));
            return true;
        };

        const PlayGeometry g{float(kWidth), float(kHeight)};
        // Two levels a round: the second one starts from the victory
        // overlay's next button, a scene change right after the write.
        for (int current = level; current <= std::min(level + 1, 30) && !::testing::Test::HasFailure(); ++current) {
            if (!step("load", "wait 2.5\n")) return;
            const std::vector<Placement>& placements = solutionOf(current);
            for (size_t i = 0; i < placements.size(); ++i) {
                const Placement& p = placements[i];
                if (!step("drag", g.dragFromTray(d, p) + "wait 1.2\n")) return;
                // A fitted piece picked up and put back where it was counts
                // again: fewer stars, so that worse results meet better ones.
                for (int e = 0; i == 0 && e < extraMoves; ++e) {
                    const auto& board = pieceEntry(d, p.piece).at("board");
                    const eng::Vec2 grip =
                        g.pointOnPiece(p.piece, {board.at("x").get<float>(), board.at("y").get<float>()},
                                       board.at("scaleX").get<float>());
                    if (!step("drag", dragLine(grip, grip) + "wait 1.2\n")) return;
                }
            }
            // The overlay opens 1.5 s after the solve and writes at once; the
            // file holds the result, or it waits while the lock lasts (a
            // worse result than the one in the file writes no rating).
            if (!step("victory", "wait 1.0\n")) return;
            const std::string rating = "LevelNo" + std::to_string(current);
            EXPECT_GE(std::max(d.at("store").value(rating, 0), d.at("storePending").value(rating, 0)), 1)
                << "level " << current << " not solved (" << extraMoves << " extra moves): layers "
                << d.at("layers").dump() << ", play " << d.value("play", nlohmann::json()).value("moveCount", -1)
                << " moves";
            if (current == 30) break;
            if (!step("next", tapAt(1024 * g.factorX, 386 * g.factorY) + "wait 1.1\n")) return;
        }
        if (!::testing::Test::HasFailure()) killDuring(session, "idle", "wait 0.1\n");
    }

    // The very first start in a data directory of its own, killed at a
    // random moment around the time the game takes to put its store in
    // place (about 100 ms into its life here; longer under the sanitizers).
    // Whatever the moment, the directory holds a whole store (WAL, level 1
    // unlocked) or none, and the next start saves, with no warning, nothing
    // set aside and no piece of the build left.
    void firstStart(int number) {
        SCOPED_TRACE("round " + std::to_string(number) + ", first start");
        if (firstStoreSeconds_ == 0) firstStoreSeconds_ = timeToFirstStore();
        TempDir round;
        const fs::path data = round.file("data"), file = data / eng::KeyValueStore::kFileName;
        {
            GameSession session(round.file("killed"), kWidth, kHeight, {}, data.string());
            std::this_thread::sleep_for(std::chrono::duration<double>(
                std::uniform_real_distribution<double>(0.6 * firstStoreSeconds_, 1.4 * firstStoreSeconds_)(random_)));
            kill(session.pid(), SIGKILL);
            EXPECT_EQ(session.finish(), -SIGKILL) << "the game ended by itself";
        }
        ++firstStartOutcomes_[fs::exists(file) ? "store in place" : leftABuild(data) ? "build under way" : "no store"];
        if (fs::exists(file)) {
            EXPECT_EQ(queryText(file, "PRAGMA journal_mode"), "wal");
            EXPECT_EQ(queryText(file, "SELECT value FROM entries WHERE key = 'UnlockLevel1'"), "1");
        }

        const ProcessResult next = runScript(round.path(), "wait 0.1\ndump d\n", kWidth, kHeight);
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(next.err.find("progress"), std::string::npos) << next.err;
        EXPECT_EQ(readJson(round.file("out/d.json")).at("store"), (nlohmann::json{{"UnlockLevel1", true}}));
        EXPECT_EQ(queryText(file, "SELECT value FROM entries WHERE key = 'UnlockLevel1'"), "1");
        EXPECT_FALSE(leftABuild(data));
        EXPECT_TRUE(setAside(data).empty());
    }

    // A last start without a kill, reading what the rounds left.
    void finalCheck() {
        SCOPED_TRACE("final restart");
        GameSession session(work_.file("final"), kWidth, kHeight, {}, dataDir_);
        checkRestart(session.dump().at("store"));
        EXPECT_EQ(session.finish(), 0);
        EXPECT_GE(known_.value("LevelNo1", 0), 1) << "no level was ever solved";
        for (const auto& [outcome, count] : firstStartOutcomes_)
            std::printf("first starts killed with %s: %d\n", outcome.c_str(), count);
    }

private:
    // Seconds from the start of a game in an empty data directory until its
    // store file is in place.
    static double timeToFirstStore() {
        TempDir dir;
        const fs::path file = fs::path(dir.file("data")) / eng::KeyValueStore::kFileName;
        const auto start = Clock::now();
        GameSession session(dir.path(), kWidth, kHeight);
        while (!fs::exists(file) && Clock::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        session.finish();
        return seconds;
    }

    int chooseLevel() {
        int highest = 1;
        for (int l = 2; l <= 30; ++l)
            if (known_.value("UnlockLevel" + std::to_string(l), false)) highest = l;
        if (std::bernoulli_distribution(0.6)(random_)) return highest;
        return std::uniform_int_distribution<int>(1, highest)(random_);
    }

    void checkRestart(const nlohmann::json& store) {
        for (const auto& p : storeProblems(store)) ADD_FAILURE() << "store: " << p << "\nstore: " << store.dump();
        for (const auto& p : progressLost(known_, store)) ADD_FAILURE() << "lost " << p;
        EXPECT_TRUE(setAside(dataDir_).empty()) << "the store was set aside";
        known_ = mergedProgress(known_, store);
    }

    // Sends the step and kills the game at a random moment within the time
    // such a step took before.
    void killDuring(GameSession& session, const std::string& kind, const std::string& lines) {
        const double window = took_.count(kind) ? took_[kind] : 0.05;
        session.send(lines);
        std::this_thread::sleep_for(
            std::chrono::duration<double>(std::uniform_real_distribution<double>(0, window)(random_)));
        kill(session.pid(), SIGKILL);
        const int code = session.finish();
        EXPECT_EQ(code, -SIGKILL) << "the game ended by itself during " << kind;
        EXPECT_EQ(integrityOf(fs::path(dataDir_) / eng::KeyValueStore::kFileName), "ok");
    }

    TempDir work_;
    std::string dataDir_;
    std::mt19937 random_;
    nlohmann::json known_ = nlohmann::json::object();
    std::map<std::string, double> took_;  // wall seconds of the last step of each kind
    double firstStoreSeconds_ = 0;
    std::map<std::string, int> firstStartOutcomes_;
};

TEST(KillAtAnyMoment, EveryFinishedResultSurvivesARestart) {
    TempDir data;
    KillRounds rounds(data.path());
    const int count = killRounds();
    for (int r = 1; r <= count && !::testing::Test::HasFailure(); ++r) {
        if (r % 3 == 2)
            rounds.firstStart(r);
        else
            rounds.round(r);
    }
    if (!::testing::Test::HasFailure()) rounds.finalCheck();
}

}  // namespace
}  // namespace trellimar::test
