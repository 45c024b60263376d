// The pause overlay over the play screen: the clock and the pieces stand
// still under it, resume acts once, level select and retry win over a
// resume on its way, and retry starts the level afresh.
#include <gtest/gtest.h>

#include "tests/screens/screen_driver.h"

namespace trellimar::test {
namespace {

constexpr int kW = 640, kH = 480;

class Pause : public ::testing::Test {
protected:
    Pause() : game_(kW, kH, {"--start-level", "1"}), at_(game_.points()) {}
    void placeFirstPiece() {
        game_.session().send(geometry_.dragFromTray(game_.dump(), solutionOf(1)[0]));
        game_.wait(1.2);
    }
    ScreenGame game_;
    const ScreenPoints& at_;
    PlayGeometry geometry_{kW, kH};
};

TEST_F(Pause, FreezesTheClockAndThePiecesUntilResumed) {
    game_.wait(5.2);
    size_t hostBefore = game_.dump().at("host").size();
    game_.tap(at_.playPause());
    game_.wait(0.2);
    nlohmann::json d = game_.dump();
    ASSERT_TRUE(hasLayer(d, "PauseScreen"));
    EXPECT_TRUE(d.at("state").at("IsPauseScreen"));
    EXPECT_EQ(hostMethods(d, hostBefore), std::vector<std::string>{"moveBannerAdAtTop"});
    hostBefore = d.at("host").size();

    game_.wait(10);
    placeFirstPiece();  // under the overlay: nothing moves
    d = game_.dump();
    EXPECT_EQ(d.at("state").at("Time"), 5);
    EXPECT_TRUE(findNode(d, "text", "00:05"));
    EXPECT_EQ(d.at("play").at("moveCount"), 0);
    EXPECT_FALSE(pieceEntry(d, solutionOf(1)[0].piece).at("fitted"));
    EXPECT_TRUE(pieceEntry(d, solutionOf(1)[0].piece).at("tray").at("visible"));

    // Resume tapped twice within its 0.3 s delay: one press, one close.
    const int clicks = soundCount(d, "btn_click.mp3");
    game_.tap(at_.pauseResume());
    game_.wait(0.1);
    game_.tap(at_.pauseResume());
    game_.wait(0.5);
    d = game_.dump();
    EXPECT_FALSE(hasLayer(d, "PauseScreen"));
    EXPECT_FALSE(d.at("state").at("IsPauseScreen"));
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), clicks + 1);
    EXPECT_EQ(hostMethods(d, hostBefore), std::vector<std::string>{"hideBannerAd"});

    // The clock goes on from where it stood, a second a second, and pieces
    // can be played.
    EXPECT_EQ(d.at("state").at("Time"), 5);
    game_.wait(3.0);
    EXPECT_EQ(game_.dump().at("state").at("Time"), 8);
    placeFirstPiece();
    EXPECT_EQ(game_.dump().at("play").at("moveCount"), 1);
}

TEST_F(Pause, LevelSelectDuringTheResumeDelayWinsAndEndsInput) {
    game_.wait(2.5);
    game_.tap(at_.playPause());
    game_.wait(0.3);
    const size_t hostBefore = game_.dump().at("host").size();
    game_.tap(at_.pauseResume());
    game_.wait(0.1);
    game_.tap(at_.pauseLevelSelect());
    game_.tap(at_.pauseRetry());  // every listener is gone
    game_.tap(at_.pauseResume());
    game_.wait(0.6);
    const nlohmann::json d = game_.dump();
    EXPECT_EQ(d.at("scene"), "LevelScreen");
    EXPECT_EQ(d.at("layers").size(), 1u);
    EXPECT_FALSE(d.at("state").at("IsPauseScreen"));
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 1 + 2);  // pause, resume, level select
    // The resume on its way never runs: it would hide the level select's banner.
    EXPECT_EQ(hostMethods(d, hostBefore), (std::vector<std::string>{"hideBannerAd", "moveBannerAdAtBottom"}));
}

TEST_F(Pause, RetryStartsTheLevelAfreshAndIgnoresTouchesDuringTheFade) {
    game_.wait(2.5);
    placeFirstPiece();
    game_.wait(3.0);
    game_.tap(at_.playPause());
    game_.wait(0.3);
    const size_t hostBefore = game_.dump().at("host").size();
    game_.tap(at_.pauseRetry());
    game_.wait(0.2);
    game_.tap(at_.playPause());  // the new play screen's pause, during the fade
    game_.wait(0.5);
    const nlohmann::json d = game_.dump();
    EXPECT_EQ(d.at("scene"), "MyPlayArea");
    EXPECT_EQ(d.at("layers"), nlohmann::json::array({"MyPlayArea"}));
    EXPECT_EQ(d.at("play").at("moveCount"), 0);
    EXPECT_EQ(d.at("state").at("Time"), 0);
    EXPECT_FALSE(d.at("state").at("IsPauseScreen"));
    EXPECT_FALSE(pieceEntry(d, solutionOf(1)[0].piece).at("fitted"));
    EXPECT_TRUE(pieceEntry(d, solutionOf(1)[0].piece).at("tray").at("visible"));
    EXPECT_TRUE(d.at("store").empty());  // progress untouched
    EXPECT_EQ(hostMethods(d, hostBefore), std::vector<std::string>{"hideBannerAd"});
}

}  // namespace
}  // namespace trellimar::test
