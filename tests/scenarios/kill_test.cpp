// The real program solves levels and is killed with SIGKILL at random
// moments, half of the time just while the victory overlay writes the
// result. Each restart must open the same store (never set aside, never
// failing its integrity check) holding every result that a dump had shown
// before the kill, with the store's own rules intact and no unlock lost.
//
// TRELLIMAR_KILL_ROUNDS (default 50) sets the number of kills.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "engine/key_value_store.h"
#include "tests/support/game_session.h"
#include "tests/support/monkey_checks.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

namespace fs = std::filesystem;
using eng::test::TempDir;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

int killRounds() {
    const char* text = std::getenv("TRELLIMAR_KILL_ROUNDS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 50;
}

std::string integrityOf(const fs::path& p) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return answer;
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
        const bool atTheWrite = std::bernoulli_distribution(0.5)(random_);
        const int killAt = std::uniform_int_distribution<int>(0, 20)(random_);
        const int extraMoves = std::uniform_int_distribution<int>(0, 3)(random_);
        int stepNumber = 0;
        // Sends a step and reads the dump after it; false once the step was
        // the one to kill in.
        auto step = [&](const std::string& kind, const std::string& lines) {
            if (atTheWrite ? kind == "victory" : stepNumber == killAt) {
                killDuring(session, kind, lines);
                return false;
            }
            ++stepNumber;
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
            // The overlay opens 1.5 s after the solve and writes at once.
            if (!step("victory", "wait 1.0\n")) return;
            EXPECT_GE(d.at("store").value("LevelNo" + std::to_string(current), 0), 1)
                << "level " << current << " not solved (" << extraMoves << " extra moves): layers "
                << d.at("layers").dump() << ", play " << d.value("play", nlohmann::json()).value("moveCount", -1)
                << " moves";
            if (current == 30) break;
            if (!step("next", tapAt(1024 * g.factorX, 386 * g.factorY) + "wait 1.1\n")) return;
        }
        if (!::testing::Test::HasFailure()) killDuring(session, "idle", "wait 0.1\n");
    }

    // A last start without a kill, reading what the rounds left.
    void finalCheck() {
        SCOPED_TRACE("final restart");
        GameSession session(work_.file("final"), kWidth, kHeight, {}, dataDir_);
        checkRestart(session.dump().at("store"));
        EXPECT_EQ(session.finish(), 0);
        EXPECT_GE(known_.value("LevelNo1", 0), 1) << "no level was ever solved";
    }

private:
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
};

TEST(KillAtAnyMoment, EveryFinishedResultSurvivesARestart) {
    TempDir data;
    KillRounds rounds(data.path());
    const int count = killRounds();
    for (int r = 1; r <= count && !::testing::Test::HasFailure(); ++r) rounds.round(r);
    if (!::testing::Test::HasFailure()) rounds.finalCheck();
}

}  // namespace
}  // namespace trellimar::test
