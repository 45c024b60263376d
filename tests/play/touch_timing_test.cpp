// The play area's timing under quick or unusual touches: a touch right
// after a release, taps without a drag, tray buttons pressed while the tray
// still moves, and a refusal that leaves the board full.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/game_session.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

constexpr int kW = 1024, kH = 768;

std::string point(const char* verb, eng::Vec2 p) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.2f %.2f", verb, p.x, p.y);
    return line;
}

std::string drag(eng::Vec2 from, eng::Vec2 to) {
    char line[128];
    std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f 0.3", from.x, from.y, to.x, to.y);
    return line;
}

class QuickTouches : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = std::make_unique<GameSession>(dir_.path(), kW, kH, std::vector<std::string>{"--start-level", "1"});
        session_->wait(2.5);
    }
    eng::Vec2 boardPos(const nlohmann::json& d, int n) const {
        const auto& b = pieceEntry(d, n).at("board");
        return {b.at("x").get<float>(), b.at("y").get<float>()};
    }
    TempDir dir_;
    std::unique_ptr<GameSession> session_;
    PlayGeometry g_{kW, kH};
};

TEST_F(QuickTouches, TouchRightAfterAReleaseFirstJudgesThatRelease) {
    const Placement p = solutionOf(1)[0];
    session_->send(g_.dragFromTray(session_->dump(), p));
    // 1/60 s after the release, well before its judgement is due.
    session_->send(point("down", g_.cellCentre(7, 7)));
    session_->send(point("up", g_.cellCentre(7, 7)));
    session_->wait(1.0);
    const nlohmann::json d = session_->dump();
    EXPECT_EQ(d.at("play").at("moveCount"), 1);
    EXPECT_TRUE(pieceEntry(d, p.piece).at("fitted"));
    for (int k = 1; k <= 15; ++k) EXPECT_FALSE(pieceEntry(d, k).at("held")) << k;
    const eng::Vec2 at = boardPos(d, p.piece), want = g_.fittedCentre(p);
    EXPECT_NEAR(at.x, want.x, 0.01);
    EXPECT_NEAR(at.y, want.y, 0.01);
}

TEST_F(QuickTouches, TapsWithoutADrag) {
    // A tap on a tray piece takes nothing out of the tray.
    nlohmann::json d = session_->dump();
    session_->send(point("tap", g_.trayTouchPoint(d, 2)));
    session_->wait(1.0);
    d = session_->dump();
    EXPECT_TRUE(pieceEntry(d, 2).at("tray").at("visible"));
    EXPECT_FLOAT_EQ(pieceEntry(d, 2).at("board").at("scaleX").get<float>(), 0);
    EXPECT_EQ(d.at("play").at("moveCount"), 0);

    // A tap on a placed piece judges it where it lies: it stays, and the
    // re-fit counts as a move.
    const Placement p = solutionOf(1)[1];
    session_->send(g_.dragFromTray(d, p));
    session_->wait(1.0);
    d = session_->dump();
    ASSERT_EQ(d.at("play").at("moveCount"), 1);
    const eng::Vec2 placed = boardPos(d, p.piece);
    session_->send(point("tap", g_.pointOnPiece(p.piece, placed, g_.factorY)));
    session_->wait(1.0);
    d = session_->dump();
    EXPECT_EQ(d.at("play").at("moveCount"), 2);
    EXPECT_NEAR(boardPos(d, p.piece).x, placed.x, 0.01);
    EXPECT_NEAR(boardPos(d, p.piece).y, placed.y, 0.01);

    // A tap where nothing lies changes nothing.
    session_->send(point("tap", g_.cellCentre(6, 6)));
    session_->wait(1.0);
    EXPECT_EQ(session_->dump().at("play").at("moveCount"), 2);
}

TEST_F(QuickTouches, RefusalThatLeavesTheBoardFullStillCompletes) {
    const auto& solution = solutionOf(1);
    for (size_t i = 0; i + 1 < solution.size(); ++i) {
        session_->send(g_.dragFromTray(session_->dump(), solution[i]));
        session_->wait(1.0);
    }
    const Placement last = solution.back();
    session_->send(g_.dragFromTray(session_->dump(), last));
    session_->wait(0.15);  // fitted, but its placement mark is still to come
    const nlohmann::json d = session_->dump();
    ASSERT_FALSE(d.at("play").at("levelSolved"));
    const eng::Vec2 grab = g_.pointOnPiece(last.piece, boardPos(d, last.piece), g_.factorY);
    session_->send(drag(grab, g_.cellCentre(0, 4)));  // onto the border: refused, back to its cell
    session_->wait(2.5);
    const nlohmann::json after = session_->dump();
    EXPECT_TRUE(after.at("play").at("levelSolved"));
    EXPECT_EQ(after.at("play").at("moveCount"), 4);
    EXPECT_EQ(soundCount(after, "puzzle_solved.mp3"), 1);
}

TEST(TrayButtons, IgnoredWhileTheTrayMoves) {
    TempDir dir;
    GameSession session(dir.path(), kW, kH, {"--start-level", "7"});
    session.wait(2.5);
    const PlayGeometry g{kW, kH};
    const eng::Vec2 up(1900 * g.factorX, 1325 * g.factorY), down(1900 * g.factorX, 85 * g.factorY);
    session.send(point("tap", up));
    session.send(point("tap", down));  // 2 frames later: the tray is still moving
    session.wait(1.0);
    const nlohmann::json d = session.dump();
    EXPECT_TRUE(d.at("play").at("trayRaised"));
    const auto* tray = findNode(d, "class", "Layer");
    ASSERT_TRUE(tray);
    EXPECT_NEAR(tray->at("y").get<float>(), -1400 * g.factorY, 0.5);
}

}  // namespace
}  // namespace trellimar::test
