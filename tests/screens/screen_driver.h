// Drives the live headless game through its screens: where every button of
// every screen lies in window pixels, taps on them, the ways from the splash
// to each screen, playing a level to a chosen move count, and what a dump
// tells about host calls, opened links, sounds and sprites.
#pragma once

#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/layout_area.h"
#include "engine/math.h"
#include "game/state/screen_metrics.h"
#include "tests/support/game_session.h"
#include "tests/support/level_results.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {

// Button places of every screen for one window size, in window pixels.
struct ScreenPoints {
    float width, height;
    float factorX, factorY;      // design space 2048 x 1536
    float bgFactorX, bgFactorY;  // background space 1024 x 768
    float menuFactorY;           // the main menu's button heights, 2732 high

    ScreenPoints(float w, float h) : ScreenPoints(w, h, ScreenMetrics::forWindow({w, h})) {}
    ScreenPoints(float w, float h, const ScreenMetrics& m)
        : width(w),
          height(h),
          factorX(m.factorX),
          factorY(m.factorY),
          bgFactorX(m.bgFactorX),
          bgFactorY(m.bgFactorY),
          menuFactorY(m.menuFactorY) {}
    eng::Vec2 design(float x, float y) const { return {x * factorX, y * factorY}; }

    // Main menu, once the buttons have risen.
    eng::Vec2 menuPlay() const { return {1000 * factorX, 1160 * menuFactorY}; }
    // The small buttons stand 300 panel units apart about the panel's
    // middle, the panel being at the window's centre at scale factorY.
    eng::Vec2 menuRate() const { return {width / 2 - 300 * factorY, 517 * menuFactorY}; }
    eng::Vec2 menuInfo() const { return {width / 2 + 300 * factorY, 517 * menuFactorY}; }
    eng::Vec2 menuMore() const { return {width / 2, 517 * menuFactorY}; }
    // Help overlay.
    eng::Vec2 helpClose() const { return design(1024, 246); }
    eng::Vec2 helpNext() const { return design(1697, 768); }
    eng::Vec2 helpBack() const { return design(350, 768); }
    // Level select: level 1..30 (both pages share the places).
    eng::Vec2 levelButton(int level) const;
    eng::Vec2 levelHome() const { return design(135, 1413); }
    eng::Vec2 nextPage() const { return {970 * bgFactorX, 768 * factorY}; }
    eng::Vec2 previousPage() const { return {50 * bgFactorX, 768 * factorY}; }
    // Play screen.
    eng::Vec2 playPause() const { return design(160, 1209.295f); }
    eng::Vec2 playRetry() const { return design(160, 265); }
    // Pause overlay.
    eng::Vec2 pauseResume() const { return design(1024, 831.608f); }
    eng::Vec2 pauseLevelSelect() const { return design(824, 570.861f); }
    eng::Vec2 pauseRetry() const { return design(1224, 570.861f); }
    // Victory overlay.
    eng::Vec2 victoryNext() const { return design(1024, 386); }
    eng::Vec2 victoryLevelSelect() const { return design(1257, 386); }
    eng::Vec2 victoryRetry() const { return design(780, 386); }
};

std::string touchLine(const char* verb, eng::Vec2 p);
// The game's layout area in a window of the size.
eng::Rect layoutAreaOf(int width, int height);

// Host-bridge method names called from the index `from` on.
std::vector<std::string> hostMethods(const nlohmann::json& dump, size_t from = 0);
std::vector<std::string> openedUrls(const nlohmann::json& dump);
// Sprites showing the image (file or atlas frame name).
std::vector<nlohmann::json> spritesOf(const nlohmann::json& dump, const std::string& image);
const nlohmann::json& spriteOf(const nlohmann::json& dump, const std::string& image);
eng::Vec2 positionOf(const nlohmann::json& node);
// The children of a node, by id.
std::vector<nlohmann::json> childrenOf(const nlohmann::json& dump, int id);

// Runs f on every case at once, each in a thread of its own (each case drives
// its own game process), and returns the results in the cases' order. Keep
// test assertions out of f; check the results afterwards.
template <class Case, class F>
auto allAtOnce(const std::vector<Case>& cases, F f) {
    std::vector<std::future<decltype(f(cases.front()))>> running;
    for (const Case& c : cases) running.push_back(std::async(std::launch::async, f, c));
    std::vector<decltype(f(cases.front()))> results;
    for (auto& r : running) results.push_back(r.get());
    return results;
}

// One row of saved progress: an unlock or star flag (0 or 1), or a
// level's best star count (keys from "LevelNo").
struct ProgressEntry {
    std::string key;
    int value;  // booleans as 0 or 1
};

// Writes progress into a data directory as an earlier run would have, then
// the rows another program may have added.
void seedProgress(const std::string& dataDir, const std::vector<ProgressEntry>& entries,
                  const std::string& foreignRows = "");

// One live game and the ways through it.
class ScreenGame {
public:
    ScreenGame(int width, int height, const std::vector<std::string>& extraArgs = {}, const std::string& dataDir = "");

    GameSession& session() { return *session_; }
    const ScreenPoints& points() const { return points_; }
    nlohmann::json dump() { return session_->dump(); }
    void wait(double seconds) { session_->wait(seconds); }
    // At a point of the layout area (the window's, inside the aspect range).
    void tap(eng::Vec2 p);
    const eng::Rect& layoutArea() const { return area_; }

    // From the start: the splash, then the main menu with every button risen.
    void toMenu();
    // From the menu's play button to the level select, its page shown and
    // the arrows' lock over.
    void toLevelSelect();
    // From an open level select into level n.
    void openLevel(int level);
    // Plays the open level to its solution in exactly `moves` moves (at least
    // the number of its pieces): the extra moves are taps on a placed piece,
    // which re-fit it where it lies. Returns the dump once the victory
    // overlay is up and its stars have landed.
    nlohmann::json solve(int level, int moves);
    // The same, returning as soon as the last piece has been let go.
    void fitAll(int level, int moves);
    // Fits every piece of the solution but the last.
    void placeAllButLast(int level);

private:
    eng::test::TempDir dir_;
    std::unique_ptr<GameSession> session_;
    eng::Rect area_;
    ScreenPoints points_;
    PlayGeometry geometry_;
};

}  // namespace trellimar::test
