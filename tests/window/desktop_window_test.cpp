// A new player in the real desktop window, with the mouse (xdotool under
// Xvfb): start the game, read the help pages, play level 1 to victory and go
// on to level 2. The touches are planned first on the headless game, which
// runs the same code, so that the drags start on the tray pieces where they
// really lie; then the window replays them in real time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/key_value_store.h"
#include "game/state/screen_metrics.h"
#include "tests/support/game_process.h"
#include "tests/support/game_session.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

constexpr int kW = 1024, kH = 768;

// One step of the plan: a tap or a drag in window pixels (bottom-left
// origin), then a pause in seconds of game time.
struct Step {
    bool drag = false;
    eng::Vec2 from, to;
    double pause = 0;
};

class Planner {
public:
    explicit Planner(GameSession& s) : s_(s) {}
    void tap(eng::Vec2 p, double pause) {
        char line[64];
        std::snprintf(line, sizeof line, "tap %.1f %.1f", p.x, p.y);
        s_.send(line);
        s_.wait(pause);
        steps_.push_back({false, p, p, pause});
    }
    void drag(eng::Vec2 from, eng::Vec2 to, double pause) {
        char line[96];
        std::snprintf(line, sizeof line, "drag %.1f %.1f %.1f %.1f 0.5", from.x, from.y, to.x, to.y);
        s_.send(line);
        s_.wait(pause);
        steps_.push_back({true, from, to, pause});
    }
    // xdotool commands (top-left origin) with pauses stretched for real time.
    std::string script(double stretch) const {
        std::ostringstream out;
        out << "set -e\n";
        auto at = [](eng::Vec2 p) {
            return std::to_string(int(p.x + 0.5f)) + " " + std::to_string(int(kH - p.y + 0.5f));
        };
        for (const Step& st : steps_) {
            if (!st.drag) {
                out << "xdotool mousemove --window \"$W\" " << at(st.from) << " click 1\n";
            } else {
                out << "xdotool mousemove --window \"$W\" " << at(st.from) << " mousedown 1\n";
                for (int i = 1; i <= 12; ++i) {
                    const float t = float(i) / 12;
                    const eng::Vec2 p(st.from.x + (st.to.x - st.from.x) * t, st.from.y + (st.to.y - st.from.y) * t);
                    out << "sleep 0.04; xdotool mousemove --window \"$W\" " << at(p) << "\n";
                }
                out << "sleep 0.1; xdotool mouseup 1\n";
            }
            out << "sleep " << st.pause * stretch << "\n";
        }
        return out.str();
    }

private:
    GameSession& s_;
    std::vector<Step> steps_;
};

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") == 0; }

TEST(DesktopWindow, NewPlayerReadsTheHelpSolvesLevelOneAndReachesLevelTwo) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run and xdotool are needed";
    TempDir dir;
    GameSession s(dir.path(), kW, kH);
    Planner plan(s);
    const PlayGeometry g{kW, kH};
    const ScreenMetrics metrics = ScreenMetrics::forWindow({float(kW), float(kH)});
    const float menuY = metrics.menuFactorY;

    s.wait(2.5 + 3.0);                                          // splash, then the menu's buttons rise
    plan.tap({kW / 2.0f + 300 * g.factorY, 517 * menuY}, 1.0);  // information, right of the panel's middle
    plan.tap({1697 * g.factorX, 768 * g.factorY}, 1.0);         // next help page
    plan.tap({1697 * g.factorX, 768 * g.factorY}, 1.0);         // and the last one
    plan.tap({1024 * g.factorX, 246 * g.factorY}, 1.5);         // close
    ASSERT_FALSE(s.dump().at("state").at("IsOverlayOpen").get<bool>());
    plan.tap({1000 * g.factorX, 1160 * menuY}, 4.0);                    // play
    plan.tap({185 * metrics.bgFactorX, 594 * metrics.bgFactorY}, 4.5);  // level 1
    for (const Placement& p : solutionOf(1)) {
        const nlohmann::json d = s.dump();
        plan.drag(g.trayTouchPoint(d, p.piece), g.fittedCentre(p), 2.0);
    }
    s.wait(2.0);
    nlohmann::json d = s.dump();
    ASSERT_EQ(d.at("store").value("LevelNo1", 0), 3) << "the plan does not solve level 1 headless";
    plan.tap({1024 * g.factorX, 386 * g.factorY}, 3.0);  // next level
    ASSERT_EQ(s.dump().at("state").at("WhichLevel"), 2);
    ASSERT_EQ(s.finish(), 0);

    // The same touches with the mouse in a real window.
    const std::string data = dir.path() + "/window-data";
    std::ofstream(dir.path() + "/plan.sh") << plan.script(2.5);
    std::ofstream(dir.path() + "/session.sh")
        << "#!/bin/bash\nset -u\n"
        << "\"" << gameProgram() << "\" --size " << kW << "x" << kH << " --data-dir " << data << " --verbose 2> "
        << dir.path() << "/err.txt &\npid=$!\nW=''\n"
        << "for i in $(seq 1 100); do W=$(xdotool search --name '^Trellimar$' 2>/dev/null | head -1); "
           "[ -n \"$W\" ] && break; sleep 0.1; done\n"
        << "[ -n \"$W\" ] || { kill $pid; exit 1; }\n"
        << "sleep 9\n"
        << "source " << dir.path() << "/plan.sh\n"
        << "kill -TERM $pid\nwait $pid\n";
    // The tests run with SDL on its offscreen driver; the window needs X.
    // -noreset: a server that resets as the search's last probe leaves
    // would refuse the program connecting meanwhile.
    const std::string command =
        "env -u SDL_VIDEODRIVER MESA_GLES_VERSION_OVERRIDE=2.0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 " +
        std::to_string(kW) + "x" + std::to_string(kH) + "x24 -noreset' bash " + dir.path() + "/session.sh";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::ifstream errIn(dir.path() + "/err.txt");
    std::stringstream err;
    err << errIn.rdbuf();
    EXPECT_NE(err.str().find("level 1 opened"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("level 2 opened"), std::string::npos) << err.str();

    eng::KeyValueStore store;
    store.open(data + "/progress.sqlite");
    EXPECT_EQ(store.getIntegerForKey("LevelNo1"), 3);
    EXPECT_TRUE(store.getBoolForKey("UnlockLevel2"));
}

}  // namespace
}  // namespace trellimar::test
