// Moves through the real game: fits, the three kinds of refusal, returning a
// piece to the tray, the translucent mark, the counter, and completion.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/game_session.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

constexpr int kW = 1024, kH = 768;

std::string drag(eng::Vec2 from, eng::Vec2 to, float seconds = 0.3f) {
    char line[128];
    std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %.3f", from.x, from.y, to.x, to.y, seconds);
    return line;
}

eng::Vec2 boardPos(const nlohmann::json& d, int n) {
    const auto& b = pieceEntry(d, n).at("board");
    return {b.at("x").get<float>(), b.at("y").get<float>()};
}

class PlayLevel : public ::testing::Test {
protected:
    void start(int level) {
        session_ = std::make_unique<GameSession>(dir_.path(), kW, kH,
                                                 std::vector<std::string>{"--start-level", std::to_string(level)});
        session_->wait(2.5);  // the pieces fall into the tray and come to rest
    }
    // Takes piece n from the tray to the cell whose top-left bounding-box
    // corner is (row, column), waits for the judgement, and dumps.
    nlohmann::json placeFromTray(int n, int row, int column) {
        const nlohmann::json before = session_->dump();
        session_->send(g_.dragFromTray(before, Placement{n, row, column}));
        session_->wait(1.5);
        return session_->dump();
    }
    TempDir dir_;
    std::unique_ptr<GameSession> session_;
    PlayGeometry g_{kW, kH};
};

TEST_F(PlayLevel, FitSnapsCountsAndSounds) {
    start(1);
    const Placement p = solutionOf(1)[0];  // piece 1
    const nlohmann::json d = placeFromTray(p.piece, p.row, p.column);
    EXPECT_EQ(d.at("play").at("moveCount"), 1);
    EXPECT_TRUE(pieceEntry(d, p.piece).at("fitted"));
    const eng::Vec2 at = boardPos(d, p.piece), want = g_.fittedCentre(p);
    EXPECT_NEAR(at.x, want.x, 0.01);
    EXPECT_NEAR(at.y, want.y, 0.01);
    EXPECT_EQ(soundCount(d, "correct_fit.mp3"), 1);
    EXPECT_EQ(soundCount(d, "wrong_fit.mp3"), 0);
    EXPECT_TRUE(findNode(d, "text", "1"));
    EXPECT_EQ(pieceEntry(d, p.piece).at("board").at("opacity"), 255);
}

TEST_F(PlayLevel, RefusedDropsGoBack) {
    start(1);
    // Onto the blocked border: piece 2's top-left at row 0, column 0.
    nlohmann::json d = placeFromTray(2, 0, 0);
    EXPECT_EQ(d.at("play").at("moveCount"), 0);
    EXPECT_EQ(soundCount(d, "wrong_fit.mp3"), 1);
    EXPECT_FALSE(pieceEntry(d, 2).at("fitted"));
    EXPECT_TRUE(pieceEntry(d, 2).at("tray").at("visible"));
    EXPECT_GT(boardPos(d, 2).y, 50000);  // parked: back in the tray

    // Onto the top bar: refused before any judgement, back to the tray.
    const nlohmann::json before = session_->dump();
    session_->send(drag(g_.trayTouchPoint(before, 4), eng::Vec2(kW / 2.0f, 1460 * g_.factorY)));
    session_->wait(1.5);
    d = session_->dump();
    EXPECT_EQ(soundCount(d, "wrong_fit.mp3"), 2);
    EXPECT_EQ(d.at("play").at("moveCount"), 0);
    EXPECT_TRUE(pieceEntry(d, 4).at("tray").at("visible"));

    // Over a fitted piece: the shadows meet, refused.
    const Placement first = solutionOf(1)[1];  // piece 2
    d = placeFromTray(first.piece, first.row, first.column);
    ASSERT_EQ(d.at("play").at("moveCount"), 1);
    d = placeFromTray(4, first.row, first.column);
    EXPECT_EQ(d.at("play").at("moveCount"), 1);
    EXPECT_EQ(soundCount(d, "wrong_fit.mp3"), 3);
    EXPECT_FALSE(pieceEntry(d, 4).at("fitted"));
}

TEST_F(PlayLevel, PieceTakenBackToTheTrayAndMarkedTranslucentOverEmptyCells) {
    start(1);
    // Piece 1 on an empty cell of level 1 (row 6 is outside the silhouette).
    nlohmann::json d = placeFromTray(1, 6, 4);
    EXPECT_EQ(d.at("play").at("moveCount"), 1);
    EXPECT_EQ(pieceEntry(d, 1).at("board").at("opacity"), 150);

    // Dragged from the board onto its target cell: opaque again.
    const Placement target = solutionOf(1)[0];
    session_->send(drag(boardPos(d, 1), g_.fittedCentre(target)));
    session_->wait(1.0);
    d = session_->dump();
    EXPECT_EQ(d.at("play").at("moveCount"), 2);
    EXPECT_EQ(pieceEntry(d, 1).at("board").at("opacity"), 255);

    // Dragged from the board into the tray: no move, no sound, back in the tray.
    const int sounds = int(d.at("sounds").size());
    session_->send(drag(boardPos(d, 1), eng::Vec2(1900 * g_.factorX, 700 * g_.factorY)));
    session_->wait(1.0);
    d = session_->dump();
    EXPECT_EQ(d.at("play").at("moveCount"), 2);
    EXPECT_TRUE(pieceEntry(d, 1).at("inTray"));
    EXPECT_TRUE(pieceEntry(d, 1).at("tray").at("visible"));
    EXPECT_EQ(int(d.at("sounds").size()), sounds);
}

TEST_F(PlayLevel, PieceReleasedOutsideTheWindowGoesBackToTheTray) {
    start(1);
    // Past each edge and a corner, as a mouse released outside the window.
    const eng::Vec2 outside[] = {{1100, 400}, {-200, 300}, {500, -40}, {600, 800}, {-1, 769}};
    const std::vector<Placement> solution = solutionOf(1);
    const Placement fitted = solution[0];
    nlohmann::json d = placeFromTray(fitted.piece, fitted.row, fitted.column);
    ASSERT_TRUE(pieceEntry(d, fitted.piece).at("fitted"));
    for (const eng::Vec2 at : outside) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        const Placement& p = solution[1];
        session_->send(drag(g_.trayTouchPoint(session_->dump(), p.piece), at));
        session_->wait(1.5);
        d = session_->dump();
        EXPECT_TRUE(pieceEntry(d, p.piece).at("inTray"));
        EXPECT_TRUE(pieceEntry(d, p.piece).at("tray").at("visible"));
        EXPECT_GT(boardPos(d, p.piece).y, 50000);  // parked, not lying off-window
    }
    // A fitted piece taken off the board past the left edge.
    session_->send(drag(boardPos(d, fitted.piece), eng::Vec2(-200, 300)));
    session_->wait(1.5);
    d = session_->dump();
    EXPECT_TRUE(pieceEntry(d, fitted.piece).at("inTray"));
    EXPECT_TRUE(pieceEntry(d, fitted.piece).at("tray").at("visible"));
    EXPECT_EQ(d.at("play").at("moveCount"), 1);

    // Nothing is lost: the solution still solves the level.
    for (const Placement& p : solution) d = placeFromTray(p.piece, p.row, p.column);
    session_->wait(2.0);
    d = session_->dump();
    EXPECT_TRUE(d.at("play").at("levelSolved"));
    EXPECT_EQ(d.at("store").value("UnlockLevel2", false), true);
}

TEST_F(PlayLevel, SolvingTheLevelCelebratesOnceAndOpensVictory) {
    start(1);
    nlohmann::json d;
    for (const Placement& p : solutionOf(1)) d = placeFromTray(p.piece, p.row, p.column);
    session_->wait(2.0);
    d = session_->dump();
    EXPECT_TRUE(d.at("play").at("levelSolved"));
    EXPECT_EQ(d.at("play").at("moveCount"), 4);
    EXPECT_EQ(soundCount(d, "puzzle_solved.mp3"), 1);
    EXPECT_EQ(d.at("state").at("CountMoves"), 4);
    bool victory = false;
    for (const auto& l : d.at("layers")) victory |= l == "VictoryScreen";
    EXPECT_TRUE(victory);
    // Touches on the board are refused now.
    session_->send("tap 512 384");
    session_->wait(0.5);
    EXPECT_EQ(session_->dump().at("play").at("moveCount"), 4);
}

TEST_F(PlayLevel, ClockTicksEverySecondAndWraps) {
    session_ = std::make_unique<GameSession>(dir_.path(), 320, 240, std::vector<std::string>{"--start-level", "2"});
    session_->wait(59.5);
    nlohmann::json d = session_->dump();
    EXPECT_TRUE(findNode(d, "text", "00:59"));
    EXPECT_EQ(d.at("state").at("Time"), 59);
    session_->wait(1.0);
    d = session_->dump();
    EXPECT_TRUE(findNode(d, "text", "01:00"));
    EXPECT_EQ(d.at("state").at("Minutes"), 1);
    EXPECT_EQ(d.at("state").at("Time"), 0);
}

TEST_F(PlayLevel, TrayScrollsWithinItsLimits) {
    start(7);
    const eng::Vec2 up(1900 * g_.factorX, 1325 * g_.factorY), down(1900 * g_.factorX, 85 * g_.factorY);
    session_->send("tap " + std::to_string(down.x) + " " + std::to_string(down.y));  // inactive: nothing
    session_->wait(0.5);
    nlohmann::json d = session_->dump();
    EXPECT_FALSE(d.at("play").at("trayRaised"));
    session_->send("tap " + std::to_string(up.x) + " " + std::to_string(up.y));
    session_->wait(0.5);
    d = session_->dump();
    EXPECT_TRUE(d.at("play").at("trayRaised"));
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 1);
    session_->send("tap " + std::to_string(up.x) + " " + std::to_string(up.y));  // already raised: nothing
    session_->send("tap " + std::to_string(down.x) + " " + std::to_string(down.y));
    session_->wait(0.5);
    d = session_->dump();
    EXPECT_FALSE(d.at("play").at("trayRaised"));
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 2);
}

TEST_F(PlayLevel, RetryStartsTheLevelAfresh) {
    start(1);
    const Placement p = solutionOf(1)[0];
    placeFromTray(p.piece, p.row, p.column);
    session_->send("tap " + std::to_string(160 * g_.factorX) + " " + std::to_string(265 * g_.factorY));
    session_->wait(1.5);
    const nlohmann::json d = session_->dump();
    EXPECT_EQ(d.at("play").at("moveCount"), 0);
    EXPECT_FALSE(pieceEntry(d, p.piece).at("fitted"));
    EXPECT_TRUE(findNode(d, "text", "00:00") || findNode(d, "text", "00:01"));
}

}  // namespace
}  // namespace trellimar::test
