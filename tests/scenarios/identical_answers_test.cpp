// The quick pixel tests must give the literal way's answers, or the game
// plays differently. Two copies of the game run side by side at 640 x 480,
// one with --literal-pixel-tests (full clear, no reuse), and receive the same
// input; every dump of the one must equal the other's, byte for byte after
// parsing. The input is the whole game (splash, menus, all 30 levels solved)
// and a few seeded random touch sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tests/support/game_session.h"
#include "tests/support/monkey.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

constexpr int kW = 640, kH = 480;

// The quick and the literal game, fed alike.
class Twins {
public:
    Twins()
        : quick_(quickDir_.path(), kW, kH),
          literal_(literalDir_.path(), kW, kH, std::vector<std::string>{"--literal-pixel-tests"}) {}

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
        ++dumps_;
        return q;
    }
    // The literal game first: it was started second and so holds a copy of
    // the quick game's input, which must close before the quick game ends.
    int finish() {
        const int literal = literal_.finish();
        return quick_.finish() | literal;
    }
    int dumps() const { return dumps_; }
    int differences() const { return differences_; }

private:
    static std::string firstDifference(const nlohmann::json& q, const nlohmann::json& l) {
        const nlohmann::json patch = nlohmann::json::diff(q, l);
        return patch.empty() ? "(none)" : patch.front().dump();
    }
    TempDir quickDir_, literalDir_;
    GameSession quick_, literal_;
    int dumps_ = 0, differences_ = 0;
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
    twins.send(tapAt(1000 * g.factorX, 1160 * kH / 2732.0f));
    twins.wait(1.0 + 0.6 + 3.0);
    twins.send(tapAt(185 * kW / 1024.0f, 594 * kH / 768.0f));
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
// another, on the blocked ring and the top bar, taps mid-judgement, the tray
// raised and lowered.
class IdenticalAnswersRandom : public ::testing::TestWithParam<int> {};

TEST_P(IdenticalAnswersRandom, SeededTouches) {
    constexpr int kEvents = 600, kEventsBetweenDumps = 3;
    Twins twins;
    Monkey monkey(uint32_t(GetParam()), kW, kH);
    nlohmann::json d;
    for (int event = 0; event < kEvents && twins.differences() == 0; ++event) {
        if (event % kEventsBetweenDumps == 0) d = twins.dump("seed " + std::to_string(GetParam()) + ", event " + std::to_string(event));
        twins.send(monkey.nextEvent(d));
    }
    twins.dump("seed " + std::to_string(GetParam()) + ", the end");
    EXPECT_EQ(twins.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(IdenticalAnswers, IdenticalAnswersRandom, ::testing::Values(11, 12, 13),
                         [](const ::testing::TestParamInfo<int>& p) { return "seed" + std::to_string(p.param); });

}  // namespace
}  // namespace trellimar::test
