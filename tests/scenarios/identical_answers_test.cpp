// The quick pixel tests must give the literal way's answers, or the game
// plays differently. Two copies of the game run side by side at 640 x 480,
// one with --literal-pixel-tests (full clear, no reuse), and receive the
// same input; every dump of the one must equal the other's. The input is the
// whole game (splash, menus, all 30 levels solved) and a few seeded random
// touch sequences inside levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "game/state/screen_metrics.h"
#include "tests/support/game_session.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

constexpr int kW = 640, kH = 480;

// The quick and the literal game, fed alike.
class Twins {
public:
    explicit Twins(std::vector<std::string> args = {})
        : quick_(quickDir_.path(), kW, kH, args), literal_(literalDir_.path(), kW, kH, withLiteral(args)) {}

    void send(const std::string& lines) {
        quick_.send(lines);
        literal_.send(lines);
    }
    void wait(double seconds) {
        quick_.wait(seconds);
        literal_.wait(seconds);
    }
    // Both dumps, compared; returns the quick one. The count of live
    // textures is left out: reused answers keep their sprites' textures
    // alive until the scene's first test, which the game never sees.
    nlohmann::json dump(const std::string& where) {
        nlohmann::json q = quick_.dump(), l = literal_.dump();
        q["textures"].erase("alive");
        l["textures"].erase("alive");
        if (q != l) {
            ++differences_;
            ADD_FAILURE() << where << ": the dumps differ; first difference: " << firstDifference(q, l);
        }
        return q;
    }
    int finish() {
        const int quick = quick_.finish();
        return quick | literal_.finish();
    }
    int differences() const { return differences_; }

private:
    static std::vector<std::string> withLiteral(std::vector<std::string> args) {
        args.push_back("--literal-pixel-tests");
        return args;
    }
    static std::string firstDifference(const nlohmann::json& q, const nlohmann::json& l) {
        const nlohmann::json patch = nlohmann::json::diff(q, l);
        return patch.empty() ? "(none)" : patch.front().dump();
    }
    TempDir quickDir_, literalDir_;
    GameSession quick_, literal_;
    int differences_ = 0;
};

std::string tapAt(float x, float y) {
    char line[64];
    std::snprintf(line, sizeof line, "tap %.2f %.2f\n", x, y);
    return line;
}

TEST(IdenticalAnswers, WholeGameWithEverySolution) {
    Twins twins;
    const PlayGeometry g{kW, kH};
    twins.wait(2.6 + 1.5);
    ASSERT_EQ(twins.dump("main menu").at("scene"), "MainScreen");
    const ScreenMetrics metrics = ScreenMetrics::forWindow({float(kW), float(kH)});
    twins.send(tapAt(1000 * g.factorX, 1160 * metrics.menuFactorY));
    twins.wait(1.0 + 0.6 + 3.0);
    twins.send(tapAt(185 * metrics.bgFactorX, 594 * metrics.bgFactorY));
    twins.wait(1.0 + 0.6);
    for (int level = 1; level <= 30 && twins.differences() == 0; ++level) {
        const std::string where = "level " + std::to_string(level);
        twins.wait(2.5);
        for (const Placement& p : solutionOf(level)) {
            const nlohmann::json d = twins.dump(where + ", before piece " + std::to_string(p.piece));
            twins.send(g.dragFromTray(d, p));
            // The drop's judgement and the completion checks that follow.
            twins.wait(0.15);
            twins.dump(where + ", judging piece " + std::to_string(p.piece));
            twins.wait(1.05);
        }
        twins.wait(2.0);
        const nlohmann::json d = twins.dump(where + ", solved");
        EXPECT_EQ(d.at("state").at("CountMoves"), int(solutionOf(level).size())) << where;
        if (level < 30) {
            twins.send(tapAt(1024 * g.factorX, 386 * g.factorY));
            twins.wait(0.3 + 0.2 + 0.6);
        }
    }
    EXPECT_EQ(twins.finish(), 0);
}

// Random touches reach what the solutions never do: pieces dropped on one
// another, on the blocked ring, the top bar and the tray, picked up again,
// released mid-judgement, the tray raised and lowered. Each seed plays a
// level of its own and stays in it (no pause, no retry).
class RandomPlay {
public:
    explicit RandomPlay(uint32_t seed) : random_(seed) {}

    std::string next(const nlohmann::json& d) {
        const int piece = 1 + int(random_() % 15);
        const auto& entry = pieceEntry(d, piece);
        const eng::Vec2 target = somewhere();
        std::string lines;
        switch (random_() % 6) {
            case 0:
            case 1:
            case 2:
                if (entry.at("tray").at("visible")) lines = drag(g_.trayTouchPoint(d, piece), target);
                break;
            case 3: {
                const auto& board = entry.at("board");
                const float scale = board.at("scaleX");
                if (board.at("visible") && scale > 0 && float(board.at("y")) < kH)
                    lines = drag(g_.pointOnPiece(piece, {board.at("x"), board.at("y")}, scale), target);
                break;
            }
            case 4:
                lines = tapAt(target.x, target.y);
                break;
            case 5:
                // The tray's up and down buttons.
                lines = tapAt(1900 * g_.factorX, (random_() % 2 ? 1325 : 85) * g_.factorY);
                break;
        }
        char wait[32];
        std::snprintf(wait, sizeof wait, "wait %.3f\n", double(random_() % 400) / 1000);
        return lines + wait;
    }

private:
    // A board cell, the ring included, now and then the top bar or the tray.
    eng::Vec2 somewhere() {
        if (random_() % 8 == 0) return {kW / 2.0f, 1450 * g_.factorY};
        if (random_() % 8 == 0) return {1900 * g_.factorX, 700 * g_.factorY};
        return g_.cellCentre(int(random_() % 9), int(random_() % 9));
    }
    std::string drag(eng::Vec2 from, eng::Vec2 to) {
        char line[128];
        std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %.3f\n", from.x, from.y, to.x, to.y,
                      double(random_() % 300) / 1000);
        return line;
    }
    std::mt19937 random_;
    PlayGeometry g_{kW, kH};
};

class IdenticalAnswersRandom : public ::testing::TestWithParam<int> {};

TEST_P(IdenticalAnswersRandom, SeededTouches) {
    constexpr int kEvents = 200;
    const int level = 1 + GetParam() * 7 % 30;
    Twins twins({"--start-level", std::to_string(level)});
    RandomPlay play{uint32_t(GetParam())};
    twins.wait(2.5);
    for (int event = 0; event < kEvents && twins.differences() == 0; ++event) {
        const nlohmann::json d = twins.dump("seed " + std::to_string(GetParam()) + ", event " + std::to_string(event));
        ASSERT_EQ(d.at("scene"), "MyPlayArea");
        twins.send(play.next(d));
    }
    const nlohmann::json end = twins.dump("seed " + std::to_string(GetParam()) + ", the end");
    // Proof that the touches reached the judgement, not only the buttons.
    EXPECT_GT(soundCount(end, "correct_fit.mp3"), 5);
    EXPECT_GT(soundCount(end, "wrong_fit.mp3"), 5);
    EXPECT_EQ(twins.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(IdenticalAnswers, IdenticalAnswersRandom, ::testing::Values(11, 12, 13),
                         [](const ::testing::TestParamInfo<int>& p) { return "seed" + std::to_string(p.param); });

}  // namespace
}  // namespace trellimar::test
