// Playing and retrying over and over must not make the game grow: 200 scene
// changes of every kind a player makes (retry, retry from the pause overlay,
// to the level select and back, a solved level retried from the victory
// overlay). The resident memory of the game's process at the end stays within
// 10 MB of where it was after the first round (in the plain build; the
// sanitizers' quarantine grows by design), and every time the same screen is
// back the same number of textures is alive: emptying the texture cache at
// each scene change lets go of what the last scene used.
//
// TRELLIMAR_SCENE_CHANGES (default 200) sets the number of scene changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/game_session.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr long kAllowedGrowthKb = 10 * 1024;

int sceneChanges() {
    const char* text = std::getenv("TRELLIMAR_SCENE_CHANGES");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 200;
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// A field of a process's status (VmRSS: resident now, VmHWM: its peak), in kB.
long statusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// A tap on the centre of the first visible sprite showing the frame.
std::string tapOn(const nlohmann::json& dump, const std::string& frame) {
    for (const auto& n : dump.at("nodes")) {
        if (n.value("frame", "") != frame || n.at("visible") != true) continue;
        const auto& b = n.at("box");
        char line[64];
        std::snprintf(line, sizeof line, "tap %.1f %.1f\n", b.at("x").get<float>() + b.at("w").get<float>() / 2,
                      b.at("y").get<float>() + b.at("h").get<float>() / 2);
        return line;
    }
    ADD_FAILURE() << "no " << frame << " in " << dump.at("layers").dump();
    return "";
}

class SceneChanges {
public:
    explicit SceneChanges(GameSession& s) : s_(s), g_(kWidth, kHeight) {}

    // One round of five scene changes, starting and ending in a freshly
    // built level 1.
    void round() {
        // A fitted piece, then the retry button.
        s_.send(g_.dragFromTray(s_.dump(), solutionOf(1)[0]));
        s_.wait(1.2);
        change(tapOn(s_.dump(), "ipad_btn_retry@2x.png"), 1.0, "MyPlayArea");
        // Retry from the pause overlay.
        s_.send(tapOn(s_.dump(), "ipad_btn_pause@2x.png"));
        s_.wait(0.3);
        change(tapOn(s_.dump(), "ipad_btn_retry_victory@2x.png"), 1.0, "MyPlayArea");
        // To the level select from the pause overlay, and back to level 1.
        s_.send(tapOn(s_.dump(), "ipad_btn_pause@2x.png"));
        s_.wait(0.3);
        change(tapOn(s_.dump(), "ipad_btn_menuVic@2x.png"), 1.0, "LevelScreen");
        change(tapOn(s_.dump(), "ipad_btn_level_1_sel@2x.png"), 1.7, "MyPlayArea");
        // Solved, and retried from the victory overlay.
        s_.wait(2.5);
        for (const Placement& p : solutionOf(1)) {
            s_.send(g_.dragFromTray(s_.dump(), p));
            s_.wait(1.2);
        }
        s_.wait(2.0);
        change(tapOn(s_.dump(), "ipad_btn_retry_victory@2x.png"), 1.0, "MyPlayArea");
        s_.wait(1.5);
    }

    int count() const { return changes_; }

private:
    void change(const std::string& tap, double seconds, const std::string& scene) {
        s_.send(tap);
        s_.wait(seconds);
        ++changes_;
        ASSERT_EQ(s_.dump().at("scene"), scene) << "scene change " << changes_;
    }

    GameSession& s_;
    PlayGeometry g_;
    int changes_ = 0;
};

TEST(Memory, StaysFlatOverManySceneChanges) {
    TempDir dir;
    GameSession session(dir.path(), kWidth, kHeight);
    // From the splash through the main menu's play button to level 1.
    session.wait(2.6 + 1.5);
    session.send(tapOn(session.dump(), "ipad_btn_play@2x.png"));
    session.wait(1.0 + 0.6 + 3.0);
    session.send(tapOn(session.dump(), "ipad_btn_level_1_sel@2x.png"));
    session.wait(1.7 + 2.5);
    ASSERT_EQ(session.dump().at("scene"), "MyPlayArea");
    SceneChanges changes(session);

    changes.round();
    ASSERT_FALSE(::testing::Test::HasFailure());
    const nlohmann::json first = session.dump();
    const long startKb = statusKb(session.pid(), "VmRSS");
    const int target = sceneChanges();
    while (changes.count() < target && !::testing::Test::HasFailure()) {
        changes.round();
        const nlohmann::json d = session.dump();
        ASSERT_EQ(d.at("textures"), first.at("textures")) << "after " << changes.count() << " scene changes";
    }
    const long endKb = statusKb(session.pid(), "VmRSS");
    std::printf(
        "peak resident memory over %d scene changes: %ld kB; resident after %d: %ld kB, after %d: %ld kB "
        "(%+ld kB); textures alive: %d\n",
        changes.count(), statusKb(session.pid(), "VmHWM"), 5, startKb, changes.count(), endKb, endKb - startKb,
        first.at("textures").at("alive").get<int>());
    if (!sanitized()) {
        EXPECT_LE(endKb - startKb, kAllowedGrowthKb);
    }
    EXPECT_EQ(session.finish(), 0);
}

}  // namespace
}  // namespace trellimar::test
