// Keyboard focus on the menu screens: where each screen puts it, how the
// arrows and Tab move it past buttons that cannot be pressed (locked,
// dimmed, still rising), the level select's page turns at its edges, Return
// and Space pressing exactly as a tap does, and the ring that shows the
// focus only once a key was used.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/screens/screen_driver.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

constexpr int kW = 640, kH = 480;

enum class Where { Splash, Menu, Help, Levels, Level, Pause, Victory };

struct Start {
    Where where;
    int unlocked = 1;  // levels 1 to this are open
    int level = 1;     // the level played, for the level and its overlays
    std::vector<std::string> args = {};
};

std::string label(const Start& s) {
    const char* names[] = {"splash", "menu", "help", "levels", "level", "pause", "victory"};
    std::string l = names[int(s.where)];
    l += " (unlocked " + std::to_string(s.unlocked) + ", level " + std::to_string(s.level);
    for (const std::string& a : s.args) l += " " + a;
    return l + ")";
}

void reach(ScreenGame& game, const Start& s) {
    const ScreenPoints& at = game.points();
    switch (s.where) {
        case Where::Splash:
            game.wait(0.5);
            return;
        case Where::Menu:
        case Where::Help:
        case Where::Levels:
            game.toMenu();
            if (s.where == Where::Help) {
                game.tap(at.menuInfo());
                game.wait(0.5);
            }
            if (s.where == Where::Levels) game.toLevelSelect();
            return;
        case Where::Level:
        case Where::Pause:
        case Where::Victory:
            game.wait(3.2);  // the level opened at the start, its pieces settled
            if (s.where == Where::Pause) {
                game.tap(at.playPause());
                game.wait(0.5);
            }
            if (s.where == Where::Victory) game.solve(s.level, int(solutionOf(s.level).size()));
            return;
    }
}

// A game with the progress asked for, on the screen asked for, handed to f.
template <class F>
auto onScreen(const Start& s, F f) {
    eng::test::TempDir data;
    std::vector<ProgressEntry> progress;
    for (int level = 1; level <= s.unlocked; ++level) progress.push_back({"UnlockLevel" + std::to_string(level), 1});
    seedProgress(data.path(), progress);
    std::vector<std::string> args = s.args;
    if (s.where == Where::Level || s.where == Where::Pause || s.where == Where::Victory) {
        args.push_back("--start-level");
        args.push_back(std::to_string(s.level));
    }
    ScreenGame game(kW, kH, args, data.path());
    reach(game, s);
    return f(game);
}

// Key chords, and "wait S" between them.
void send(ScreenGame& game, const std::vector<std::string>& steps) {
    for (const std::string& step : steps) game.session().send(step.rfind("wait ", 0) == 0 ? step : "key " + step);
}

std::string focusOf(const nlohmann::json& d) { return d.at("focus").is_null() ? "" : d.at("focus").get<std::string>(); }

const nlohmann::json* ringOf(const nlohmann::json& d) { return findNode(d, "name", "focusRing"); }

int pageShown(const nlohmann::json& d) {
    const nlohmann::json* first = findNode(d, "name", "level21");
    return first && first->at("visible") ? 2 : 1;
}

TEST(KeyFocus, EachScreenOpensOnItsMainActionWithNoRingShown) {
    struct Case {
        Start start;
        const char* focus;  // empty: nothing to focus
    };
    const std::vector<Case> cases = {
        {{Where::Splash}, ""},
        {{Where::Menu}, "playButton"},
        {{Where::Menu, 1, 1, {"--host", "desktop"}}, "playButton"},
        {{Where::Help}, "helpNext"},
        {{Where::Levels, 1}, "level1"},
        {{Where::Levels, 4}, "level4"},
        // The first page is shown: its newest open level.
        {{Where::Levels, 25}, "level20"},
        {{Where::Level}, ""},
        {{Where::Pause}, "resumeButton"},
        {{Where::Victory, 1, 1}, "nextButton"},
        // After the last level next is dimmed: retry takes the focus.
        {{Where::Victory, 30, 30}, "retryButton"},
    };
    const auto results =
        allAtOnce(cases, [](const Case& c) { return onScreen(c.start, [](ScreenGame& g) { return g.dump(); }); });
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(focusOf(results[i]), cases[i].focus) << label(cases[i].start);
        EXPECT_EQ(ringOf(results[i]), nullptr) << label(cases[i].start);
    }
}

struct MoveCase {
    Start start;
    std::vector<std::string> keys;
    const char* focus;
    int page = 0;  // the level select's page shown after, when it matters
};

void expectMoves(const std::vector<MoveCase>& cases) {
    const auto results = allAtOnce(cases, [](const MoveCase& c) {
        return onScreen(c.start, [&c](ScreenGame& g) {
            send(g, c.keys);
            return g.dump();
        });
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string keys;
        for (const std::string& k : cases[i].keys) keys += " " + k;
        const std::string l = label(cases[i].start) + ":" + keys;
        EXPECT_EQ(focusOf(results[i]), cases[i].focus) << l;
        if (cases[i].page) {
            EXPECT_EQ(pageShown(results[i]), cases[i].page) << l;
        }
    }
}

TEST(KeyFocus, ArrowsAndTabMoveThroughTheMenuAndItsOverlays) {
    const Start menu{Where::Menu}, desktop{Where::Menu, 1, 1, {"--host", "desktop"}};
    const Start help{Where::Help}, pause{Where::Pause}, victory{Where::Victory}, last{Where::Victory, 30, 30};
    expectMoves({
        {menu, {"Down"}, "moreButton"},
        {menu, {"Down", "Left"}, "rateButton"},
        {menu, {"Down", "Right"}, "infoButton"},
        {menu, {"Down", "Right", "Up"}, "playButton"},
        {menu, {"Up"}, "playButton"},
        {menu, {"Tab"}, "rateButton"},
        {menu, {"Tab", "Tab", "Tab"}, "infoButton"},
        {menu, {"Tab", "Tab", "Tab", "Tab"}, "playButton"},
        {menu, {"shift+Tab"}, "infoButton"},
        // No store: the sound button stands where rate does, and nothing
        // where more games does.
        {desktop, {"Down", "Left"}, "soundButton"},
        {desktop, {"Tab", "Tab"}, "infoButton"},
        {help, {"Down"}, "helpClose"},
        {help, {"Down", "Up"}, "helpNext"},
        {help, {"Tab"}, "helpClose"},
        // Left and Right turn pages; on the last one next is dimmed and
        // the focus goes to the nearest button left.
        {help, {"Right", "wait 0.6", "Right", "wait 0.6"}, "helpClose"},
        {help, {"Right", "wait 0.6", "Left", "wait 0.6"}, "helpNext"},
        {pause, {"Down"}, "soundButton"},
        {pause, {"Down", "Left"}, "levelSelectButton"},
        {pause, {"Down", "Right"}, "retryButton"},
        {pause, {"Down", "Up"}, "resumeButton"},
        {pause, {"Tab"}, "levelSelectButton"},
        {pause, {"shift+Tab"}, "retryButton"},
        {victory, {"Left"}, "retryButton"},
        {victory, {"Right"}, "levelSelectButton"},
        {victory, {"Tab"}, "levelSelectButton"},
        {victory, {"shift+Tab"}, "retryButton"},
        // A dimmed next is passed over.
        {last, {"Right"}, "levelSelectButton"},
        {last, {"Tab"}, "levelSelectButton"},
    });
}

TEST(KeyFocus, ArrowsAndTabSkipLockedLevelsAndTurnPagesAtTheEdges) {
    const Start seven{Where::Levels, 7}, twentyFive{Where::Levels, 25}, twentyTwo{Where::Levels, 22};
    expectMoves({
        {seven, {"Left"}, "level6"},
        {seven, {"Up"}, "level2"},
        // 8 to 10 are locked: the nearest open level that way is above.
        {seven, {"Right"}, "level3"},
        {seven, {"Down"}, "level7"},
        {seven, {"Up", "Up"}, "homeButton"},
        {seven, {"Up", "Up", "Right"}, "level1"},
        {seven, {"Tab"}, "homeButton"},
        {seven, {"shift+Tab"}, "level6"},
        {seven, {"Tab", "Tab"}, "level1"},
        // From the last column the next page opens, in the same row.
        {twentyFive, {"Up", "Up", "Up", "Right"}, "level21", 2},
        {twentyFive, {"Up", "Up", "Up", "Right", "wait 2.6", "Left"}, "level5", 1},
        // The arrows' lock holds for keys too.
        {twentyFive, {"Up", "Up", "Up", "Right", "Left"}, "level21", 2},
        // No page before the first.
        {twentyFive, {"Up", "Up", "Up", "Left", "Left", "Left", "Left", "Left"}, "level1", 1},
        {twentyFive, {"Left"}, "level19", 1},
        // The new page has no fourth row: the nearest open level there.
        {twentyTwo, {"Right"}, "level22", 2},
        // Back from a level of the second page, that page opens on its
        // newest open level.
        {{Where::Pause, 23, 22}, {"Down", "Left", "Return", "wait 4"}, "level23", 2},
    });
}

TEST(KeyFocus, TheMenuButtonsTakeNoKeysUntilTheyHaveRisen) {
    // On a phone a key does not end the entrance: early in it nothing is
    // there to focus or press.
    ScreenGame game(kW, kH);
    game.wait(2.0 + 0.5 + 0.1);  // the splash, its fade, the first moments of the menu
    nlohmann::json d = game.dump();
    ASSERT_EQ(d.at("scene"), "MainScreen");
    ASSERT_GT(std::abs(positionOf(spriteOf(d, "ipad_btn_play@2x.png")).x - game.points().menuPlay().x), 1);
    send(game, {"Down", "Return", "Tab", "Space"});
    d = game.dump();
    EXPECT_EQ(focusOf(d), "playButton");
    EXPECT_EQ(soundCount(d, "btn_click.mp3"), 0);
    EXPECT_EQ(d.at("scene"), "MainScreen");
    game.wait(2.0);
    send(game, {"Down"});
    EXPECT_EQ(focusOf(game.dump()), "moreButton");
}

// What a press leaves behind, 2.5 s later.
struct Outcome {
    std::string scene, top;
    int clicks;
    int whichLevel;
    bool paused, overlay;
    size_t urls;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Outcome& r) {
    return o << r.scene << "/" << r.top << " clicks " << r.clicks << " level " << r.whichLevel << " paused " << r.paused
             << " overlay " << r.overlay << " urls " << r.urls;
}

struct PressCase {
    Start start;
    std::vector<std::string> keys;
    std::function<eng::Vec2(const ScreenPoints&)> tapped;  // the button the keys stand for
};

// Each case run twice, by keys and by one tap, and the outcomes compared.
void expectPressesAsTaps(const std::vector<PressCase>& cases) {
    struct Run {
        PressCase c;
        bool byKeys;
    };
    std::vector<Run> runs;
    for (const PressCase& c : cases) {
        runs.push_back({c, true});
        runs.push_back({c, false});
    }
    const auto results = allAtOnce(runs, [](const Run& r) {
        return onScreen(r.c.start, [&r](ScreenGame& g) {
            const int clicks = soundCount(g.dump(), "btn_click.mp3");
            if (r.byKeys)
                send(g, r.c.keys);
            else
                g.tap(r.c.tapped(g.points()));
            g.wait(2.5);
            const nlohmann::json d = g.dump();
            return Outcome{d.at("scene").get<std::string>(),
                           d.at("layers").back().get<std::string>(),
                           soundCount(d, "btn_click.mp3") - clicks,
                           d.at("state").at("WhichLevel").get<int>(),
                           d.at("state").at("IsPauseScreen").get<bool>(),
                           d.at("state").at("IsOverlayOpen").get<bool>(),
                           openedUrls(d).size()};
        });
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string keys;
        for (const std::string& k : cases[i].keys) keys += " " + k;
        const std::string l = label(cases[i].start) + ":" + keys;
        const Outcome& byKeys = results[2 * i];
        const Outcome& byTap = results[2 * i + 1];
        EXPECT_EQ(byKeys, byTap) << l;
        EXPECT_EQ(byTap.clicks, 1) << l;  // the tap pressed something
    }
}

TEST(KeyFocus, ReturnAndSpaceOnTheMenuPressAsATapDoes) {
    const Start menu{Where::Menu}, help{Where::Help};
    expectPressesAsTaps({
        {menu, {"Return"}, &ScreenPoints::menuPlay},
        // One press, one action: the second finds the menu already leaving.
        {menu, {"Return", "Return"}, &ScreenPoints::menuPlay},
        {menu, {"Down", "Space"}, &ScreenPoints::menuMore},
        {menu, {"Down", "Left", "Return"}, &ScreenPoints::menuRate},
        {menu, {"Down", "Right", "Return"}, &ScreenPoints::menuInfo},
        {help, {"Down", "Return"}, &ScreenPoints::helpClose},
        {help, {"Down", "Return", "Return"}, &ScreenPoints::helpClose},
        {help, {"Return"}, &ScreenPoints::helpNext},
    });
}

TEST(KeyFocus, ReturnOnALevelOrItsOverlaysPressesAsATapDoes) {
    const Start levels{Where::Levels, 3}, pause{Where::Pause}, victory{Where::Victory};
    const Start last{Where::Victory, 30, 30};
    expectPressesAsTaps({
        {levels, {"Return"}, [](const ScreenPoints& at) { return at.levelButton(3); }},
        {levels, {"Left", "Space"}, [](const ScreenPoints& at) { return at.levelButton(2); }},
        {levels, {"Up", "Return"}, &ScreenPoints::levelHome},
        {pause, {"Return"}, &ScreenPoints::pauseResume},
        {pause, {"Return", "Return"}, &ScreenPoints::pauseResume},
        {pause, {"Down", "Left", "Return"}, &ScreenPoints::pauseLevelSelect},
        {pause, {"Down", "Right", "Space"}, &ScreenPoints::pauseRetry},
        {victory, {"Return"}, &ScreenPoints::victoryNext},
        {victory, {"Right", "Return"}, &ScreenPoints::victoryLevelSelect},
        {last, {"Return"}, &ScreenPoints::victoryRetry},
    });
}

// Round the button, never over it: shown, and larger than its box on
// every side.
void expectRound(const nlohmann::json& ring, const nlohmann::json& button, const std::string& l) {
    EXPECT_TRUE(ring.at("visible")) << l;
    const auto& rb = ring.at("box");
    const auto& bb = button.at("box");
    const float rx = rb.at("x"), ry = rb.at("y"), rw = rb.at("w"), rh = rb.at("h");
    const float bx = bb.at("x"), by = bb.at("y"), bw = bb.at("w"), bh = bb.at("h");
    EXPECT_LT(rx, bx) << l;
    EXPECT_LT(ry, by) << l;
    EXPECT_GT(rx + rw, bx + bw) << l;
    EXPECT_GT(ry + rh, by + bh) << l;
}

TEST(KeyFocus, TheRingComesWithAKeyGoesRoundTheButtonAndLeavesWithATouch) {
    struct Case {
        Start start;
        const char* key;
        const char* focus;
        std::vector<const char*> others;  // buttons it must lie under
    };
    const std::vector<Case> cases = {
        {{Where::Menu}, "Down", "moreButton", {"playButton", "rateButton", "infoButton", "moreButton"}},
        {{Where::Levels, 3}, "Left", "level2", {"level1", "level2", "level3", "homeButton"}},
        {{Where::Pause}, "Down", "soundButton", {"resumeButton", "levelSelectButton", "retryButton", "soundButton"}},
        {{Where::Victory}, "Left", "retryButton", {"nextButton", "levelSelectButton", "retryButton"}},
    };
    struct Seen {
        nlohmann::json beforeKey, withRing, afterTouch, nextKey;
    };
    const auto results = allAtOnce(cases, [](const Case& c) {
        return onScreen(c.start, [&c](ScreenGame& g) {
            Seen seen;
            seen.beforeKey = g.dump();
            send(g, {c.key});
            seen.withRing = g.dump();
            g.tap(g.points().design(1980, 60));  // on no button of these screens
            seen.afterTouch = g.dump();
            send(g, {"Tab"});
            seen.nextKey = g.dump();
            return seen;
        });
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string l = label(cases[i].start);
        const Seen& s = results[i];
        EXPECT_EQ(ringOf(s.beforeKey), nullptr) << l;
        const nlohmann::json* ring = ringOf(s.withRing);
        ASSERT_NE(ring, nullptr) << l;
        EXPECT_EQ(focusOf(s.withRing), cases[i].focus) << l;
        const nlohmann::json* button = findNode(s.withRing, "name", cases[i].focus);
        ASSERT_NE(button, nullptr) << l;
        expectRound(*ring, *button, l);
        // Drawn before the buttons (ids run in drawing order), so it lies
        // under every face, the neighbours' too.
        for (const char* other : cases[i].others) {
            const nlohmann::json* o = findNode(s.withRing, "name", other);
            ASSERT_NE(o, nullptr) << l << " " << other;
            EXPECT_LT(ring->at("id").get<int>(), o->at("id").get<int>()) << l << " " << other;
        }
        // A touch hides the ring and keeps the focus.
        EXPECT_EQ(ringOf(s.afterTouch), nullptr) << l;
        EXPECT_EQ(focusOf(s.afterTouch), cases[i].focus) << l;
        EXPECT_EQ(s.afterTouch.at("scene"), s.withRing.at("scene")) << l;
        const nlohmann::json* back = ringOf(s.nextKey);
        ASSERT_NE(back, nullptr) << l;
        expectRound(*back, *findNode(s.nextKey, "name", focusOf(s.nextKey)), l);
    }
}

// Once the player is on the keys, every screen they reach shows its marks
// at once, the level its board cursor; a touch takes them all away.
TEST(KeyFocus, TheMarksStayFromScreenToScreenUntilATouch) {
    onScreen({Where::Menu}, [](ScreenGame& g) {
        send(g, {"Return", "wait 4.6"});
        const nlohmann::json select = g.dump();
        EXPECT_EQ(select.at("scene"), "LevelScreen");
        EXPECT_NE(ringOf(select), nullptr);
        send(g, {"Return", "wait 3.0"});
        const nlohmann::json level = g.dump();
        EXPECT_EQ(level.at("scene"), "MyPlayArea");
        const nlohmann::json* cursor = findNode(level, "name", "boardCursor");
        EXPECT_NE(cursor, nullptr);
        if (!cursor) return 0;
        EXPECT_TRUE(cursor->at("visible"));
        g.tap(g.points().design(1024, 710));  // the board's middle, no piece on it
        const nlohmann::json touched = g.dump();
        EXPECT_FALSE(findNode(touched, "name", "boardCursor")->at("visible"));
        EXPECT_EQ(touched.at("play").at("moveCount"), 0);
        send(g, {"P", "wait 0.5"});
        EXPECT_NE(ringOf(g.dump()), nullptr);
        return 0;
    });
}

}  // namespace
}  // namespace trellimar::test
