// Timers on the director's scheduler: when they run at 1/60 s frames, their
// order, re-scheduling, changes made from inside callbacks, pause, removal.
#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/stage_fixture.h"

namespace eng::test {
namespace {

using Scheduler = StageTest;
using Frames = std::vector<long>;

struct TimingCase {
    const char* name;
    float interval;
    // Runs after the first one, so 2 gives three runs in all and 0 gives one.
    unsigned repeat;
    // When set, it replaces the interval before the first run instead of adding to it: 0.1 s with
    // a 0.05 s interval runs on frames 6, 9 and 12, not first on 9.
    float delay;
    int framesRun;
    Frames expected;  // frames (counted from 1 after scheduling) that run it
};

// Seconds turn into frames at 60 a second, so 0.05 s is 3 frames and 2 s is 120. The lists are
// exact: float rounding in the summed time must not push a run one frame late.
TEST_F(Scheduler, RunsOnTheFramesItsIntervalDelayAndRepeatGive) {
    const TimingCase cases[] = {
        {"every frame", 0, kRepeatForever, 0, 4, {1, 2, 3, 4}},
        {"every frame, twice more", 0, 2, 0, 6, {1, 2, 3}},
        {"every 0.05 s", 0.05f, kRepeatForever, 0, 10, {3, 6, 9}},
        {"every second", 1.0f, kRepeatForever, 0, 125, {60, 120}},
        {"once after 0.1 s", 0, 0, 0.1f, 20, {6}},
        {"after 0.1 s, then every 0.05 s twice more", 0.05f, 2, 0.1f, 20, {6, 9, 12}},
        {"once after 2 s", 0, 0, 2.0f, 130, {120}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        // The frame counter runs on from case to case, so each case measures from its own start.
        const long start = frame();
        Frames ran;
        node->schedule([&](float) { ran.push_back(frame() - start); }, "t", c.interval, c.repeat, c.delay);
        frames(c.framesRun);
        EXPECT_EQ(ran, c.expected);
        // A timer that has used up its repeats is no longer scheduled; only the endless ones
        // remain.
        EXPECT_EQ(node->isScheduled("t"), c.repeat == kRepeatForever);
        // Ends the endless timers too; their callbacks refer to ran and start, which die with this
        // iteration.
        node->removeFromParent();
    }
}

TEST_F(Scheduler, TimersDueInOneFrameRunInTheOrderFirstScheduled) {
    Node* a = addNode();
    Node* b = addNode();
    std::string order;
    b->scheduleOnce([&](float) { order += "b1 "; }, 0.1f, "one");
    a->scheduleOnce([&](float) { order += "a1 "; }, 0.1f, "one");
    b->scheduleOnce([&](float) { order += "b2 "; }, 0.1f, "two");
    // Re-scheduling keeps b1's place at the front.
    b->scheduleOnce([&](float) { order += "b1' "; }, 0.1f, "one");
    frames(6);
    // The order holds across nodes, with a1 between b's two timers, and the replaced callback b1
    // never runs.
    EXPECT_EQ(order, "b1' a1 b2 ");
}

TEST_F(Scheduler, ReschedulingKeepsTheTimeAlreadyElapsed) {
    Node* node = addNode();
    const long start = frame();
    Frames ran;
    auto record = [&](float) { ran.push_back(frame() - start); };
    node->scheduleOnce(record, 0.1f, "check");
    frames(3);
    node->scheduleOnce(record, 0.1f, "check");  // a pending delay is not restarted
    frames(10);
    // Three frames before the second call and three after make the 6 frames of 0.1 s. A restarted
    // delay would have run on frame 9, which the 10 extra frames would have shown.
    EXPECT_EQ(ran, Frames{6});

    // A repeating timer takes the new interval but keeps its elapsed time.
    ran.clear();
    const long again = frame();
    auto recordAgain = [&](float) { ran.push_back(frame() - again); };
    node->schedule(recordAgain, "tick", 0.5f);
    frames(20);
    node->schedule(recordAgain, "tick", 0.25f);
    frames(20);
    // After 20 frames the new interval of 15 is already overdue, so the timer runs on frame 21.
    // The 6 frames left over count towards the next run, 9 frames later on 30; starting again from
    // zero would give 36.
    EXPECT_EQ(ran, (Frames{21, 30}));
}

TEST_F(Scheduler, CallbacksMayUnscheduleAndScheduleWhileTimersRun) {
    Node* node = addNode();
    std::vector<std::string> log;
    node->schedule(
        [&](float) {
            log.push_back("self " + std::to_string(frame()));
            node->unschedule("self");
            node->unschedule("later");    // due this frame too, but gone first
            node->unschedule("unknown");  // harmless
            // Zero interval and zero repeats mean a single run. Added during frame 1, it must wait
            // for frame 2 and not join the pass already under way.
            node->schedule([&](float) { log.push_back("new " + std::to_string(frame())); }, "new", 0, 0);
        },
        "self");
    node->schedule([&](float) { log.push_back("later"); }, "later");
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"self 1", "new 2"}));
    EXPECT_FALSE(node->isScheduled("self"));
    EXPECT_FALSE(node->isScheduled("new"));
}

TEST_F(Scheduler, PauseStopsTheClockAndResumeKeepsTheRemainingDelay) {
    Node* node = addNode();
    Node* child = addNode(node);
    const long start = frame();
    Frames ran, childRan;
    node->scheduleOnce([&](float) { ran.push_back(frame() - start); }, 0.1f, "once");
    child->scheduleOnce([&](float) { childRan.push_back(frame() - start); }, 0.1f, "once");
    frames(4);
    node->pause();  // not the child's
    frames(30);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(childRan, Frames{6});
    node->resume();
    frames(2);
    // Four of the 6 frames had passed before the pause, so after 30 paused ones the remaining 2
    // bring the run to frame 36.
    EXPECT_EQ(ran, Frames{36});
}

TEST_F(Scheduler, NothingRunsOnANodeThatIsNotOnStage) {
    RefPtr<Node> loose = Node::create();
    int runs = 0;
    loose->schedule([&](float) { ++runs; }, "tick");
    frames(3);
    EXPECT_EQ(runs, 0);
    scene_->addChild(loose.get());
    frames(3);
    EXPECT_EQ(runs, 3);

    loose->removeFromParent();
    // Leaving the stage drops the timers for good, unlike pause(), so adding the node again does
    // not bring them back.
    EXPECT_FALSE(loose->isScheduled("tick"));
    scene_->addChild(loose.get());
    frames(3);
    EXPECT_EQ(runs, 3);
}

TEST_F(Scheduler, ACallbackMayRemoveAndReleaseItsOwnNode) {
    int runs = 0;
    {
        RefPtr<Node> node = Node::create();
        scene_->addChild(node.get());
        // A raw pointer, because a RefPtr captured in the node's own callback would hold a
        // reference and keep the removal from being the last release.
        Node* raw = node.get();
        raw->schedule(
            [raw, &runs](float) {
                ++runs;
                raw->removeFromParent();  // the last reference goes
            },
            "leave");
        raw->schedule([&runs](float) { ++runs; }, "after");
    }
    frames(3);
    // "after" was due in the same frame, but its node is gone by then, so only the first callback
    // counts.
    EXPECT_EQ(runs, 1);
}

struct Counter : Node {
    int updates = 0;
    float lastDt = 0;
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }
};

TEST_F(Scheduler, ScheduleUpdateCallsUpdateEveryFrame) {
    RefPtr<Counter> node(new Counter(), AdoptRef{});
    scene_->addChild(node.get());
    node->scheduleUpdate();
    // The per-frame update is an ordinary timer entry under the name "update".
    EXPECT_TRUE(node->isScheduled("update"));
    frames(5);
    node->unscheduleUpdate();
    frames(5);
    // Ten frames were run, but only the five before unscheduleUpdate() count.
    EXPECT_EQ(node->updates, 5);
    EXPECT_FLOAT_EQ(node->lastDt, kFrame);
}

}  // namespace
}  // namespace eng::test
