// Actions stepped by the director at 1/60 s: end values reached exactly on
// the last frame, the containers' timing and counts, moves that add to the
// game's own changes, and actions on nodes that pause or leave.
#include "engine/action.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action_manager.h"
#include "tests/engine/stage_fixture.h"

namespace eng::test {
namespace {

using Actions = StageTest;

// The node properties that the actions under test change. The defaulted comparison uses plain
// float equality, so an end value that is off by one rounding step counts as wrong.
struct Look {
    Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    uint8_t opacity = 255;
    bool operator==(const Look&) const = default;
};

// Reads the two scales separately, since one case ends with different values on x and y.
Look lookOf(const Node& n) { return {n.getPosition(), n.getScaleX(), n.getScaleY(), n.getRotation(), n.getOpacity()}; }

void apply(Node& n, const Look& l) {
    n.setPosition(l.position);
    n.setScale(l.scaleX, l.scaleY);
    n.setRotation(l.rotation);
    n.setOpacity(l.opacity);
}

// One action with the state before and after it. The frame count is the duration times 60: 0.3 s
// is 18 frames.
struct EndCase {
    const char* name;
    // A factory, so the action is created only when its case runs.
    std::function<RefPtr<Action>()> make;
    int frames;  // duration in frames
    Look start, end;
};

// Start values chosen so that start + (end - start) is not exact in floats.
TEST_F(Actions, EachReachesExactlyItsEndValueOnItsLastFrame) {
    const Look start{{0.1f, 0.7f}, 0.3f, 0.7f, 10.1f, 200};
    // Copies the start look and changes only what the action should change. As whole looks are
    // compared, a case also fails if its action disturbs another property.
    auto with = [&](auto change) {
        Look l = start;
        change(l);
        return l;
    };
    // The expected ends are computed in floats from the same operands, such as 0.3f * 2.0f,
    // because the comparison allows no tolerance.
    const EndCase cases[] = {
        {"move by", [] { return MoveBy::create(0.3f, Vec2(-1400.3f, 0.2f)); }, 18, start,
         with([](Look& l) { l.position = Vec2(0.1f, 0.7f) + Vec2(-1400.3f, 0.2f); })},
        {"move to", [] { return MoveTo::create(0.5f, Vec2(1000.3f, 1160.7f)); }, 30, start,
         with([](Look& l) { l.position = Vec2(1000.3f, 1160.7f); })},
        {"scale to", [] { return ScaleTo::create(0.1f, 0.9f * 0.75f); }, 6, start,
         with([](Look& l) { l.scaleX = l.scaleY = 0.9f * 0.75f; })},
        {"scale to x, y", [] { return ScaleTo::create(0.2f, 1.3f, 0.1f); }, 12, start,
         with([](Look& l) { l.scaleX = 1.3f, l.scaleY = 0.1f; })},
        {"scale by", [] { return ScaleBy::create(0.2f, 2.0f, 3.0f); }, 12, start,
         with([](Look& l) { l.scaleX = 0.3f * 2.0f, l.scaleY = 0.7f * 3.0f; })},
        {"rotate by", [] { return RotateBy::create(1.0f, 720); }, 60, start,
         with([](Look& l) { l.rotation = 10.1f + 720; })},
        {"rotate to", [] { return RotateTo::create(1.0f, 90.3f); }, 60, start,
         with([](Look& l) { l.rotation = 90.3f; })},
        {"fade to", [] { return FadeTo::create(0.2f, 0); }, 12, start, with([](Look& l) { l.opacity = 0; })},
        {"fade in", [] { return FadeIn::create(2.0f); }, 120, with([](Look& l) { l.opacity = 0; }),
         with([](Look& l) { l.opacity = 255; })},
        {"fade out", [] { return FadeOut::create(0.2f); }, 12, start, with([](Look& l) { l.opacity = 0; })},
        {"delay", [] { return DelayTime::create(2.5f); }, 150, start, start},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        apply(*node, c.start);
        node->runAction(c.make());
        // Stops one frame short: the action must still be running and must not have arrived early.
        frames(c.frames - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1);
        // The delay changes nothing, so its start equals its end and the inequality would fail for
        // it.
        if (!(c.start == c.end)) {
            EXPECT_NE(lookOf(*node), c.end);
        }
        // The final frame must both set the end value and take the action off the node.
        frames(1);
        EXPECT_EQ(lookOf(*node), c.end);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
        node->removeFromParent();
    }
}

// From 350 to 10 the short way is 20 degrees forward through 360, not 340 back. Halfway, after 6
// of 12 frames, the rotation reads 360, and at the end it is exactly 10, not 370.
TEST_F(Actions, RotateToTurnsTheShortWay) {
    Node* node = addNode();
    node->setRotation(350);
    node->runAction(RotateTo::create(0.2f, 10));
    frames(6);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);
    frames(6);
    EXPECT_EQ(node->getRotation(), 10);
}

// Each timed step lasts 6 frames: the delay ends on frame 6, the first scale on 12, the second on
// 18. A call takes no time, so it runs in the same frame in which the step before it ends.
TEST_F(Actions, SequenceStartsEachStepWhenTheOneBeforeEnds) {
    Node* node = addNode();
    node->setScale(0.75f);
    std::vector<long> calls;
    // Makes a new CallFunc on each use, as the sequence needs two separate ones.
    auto call = [&] { return CallFunc::create([&] { calls.push_back(frame()); }); };
    node->runAction(Sequence::create(
        {DelayTime::create(0.1f), call(), ScaleTo::create(0.1f, 0.9f * 0.75f), ScaleTo::create(0.1f, 0.75f), call()}));
    frames(5);
    EXPECT_TRUE(calls.empty());
    frames(1);
    EXPECT_EQ(calls, std::vector<long>{6});
    frames(6);  // the first scale has ended; the second takes its start from there
    EXPECT_FLOAT_EQ(node->getScale(), 0.9f * 0.75f);
    // Halfway through the second scale the value lies between 0.675 and 0.75, at 0.7125. Had that
    // scale taken its start when the sequence was built, it would stand at 0.75 throughout.
    frames(3);
    EXPECT_NEAR(node->getScale(), (0.9f * 0.75f + 0.75f) / 2, 1e-6);
    frames(3);
    EXPECT_EQ(calls, (std::vector<long>{6, 18}));
    EXPECT_EQ(node->getScale(), 0.75f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// The scale ends at frame 30 while the rotation is at 360 of 720 degrees. The spawn counts as one
// running action until its longest part ends at frame 60.
TEST_F(Actions, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    Node* node = addNode();
    node->runAction(Spawn::create({RotateBy::create(1.0f, 720), ScaleTo::create(0.5f, 2.0f)}));
    frames(30);
    EXPECT_EQ(node->getScale(), 2.0f);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    frames(30);
    EXPECT_EQ(node->getRotation(), 720);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, RepeatRunsItsRoundsAndRepeatForeverNeverEnds) {
    Node* node = addNode();
    int rounds = 0;
    node->runAction(
        Repeat::create(Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++rounds; })}), 3));
    // A round lasts 6 frames, so three end on frame 18; after 17 only two have been counted. Each
    // round moves on from where the last one stopped, which makes 30 in all.
    frames(17);
    EXPECT_EQ(rounds, 2);
    frames(1);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    // A pulse: wait, swell, shrink, forever.
    int pulses = 0;
    node->setScale(1);
    node->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.5f), ScaleTo::create(0.25f, 1.1f),
                                                ScaleTo::create(0.25f, 1.0f), CallFunc::create([&] { ++pulses; })})));
    // One pulse takes 0.5 + 0.25 + 0.25 s, or 60 frames. The fifth must end exactly on frame 300,
    // so time lost or gained between rounds would show here.
    frames(60 * 5);
    EXPECT_EQ(pulses, 5);
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

// After 6 of 12 frames x is 50. The game then sets y to 40, and the move adds its other 50 to x
// without touching y. A move that wrote start plus progress would put y back to 0.
TEST_F(Actions, AMoveAddsToPositionChangesMadeWhileItRuns) {
    Node* node = addNode();
    node->runAction(MoveBy::create(0.2f, Vec2(100, 0)));
    frames(6);
    node->setPosition(node->getPositionX(), 40);  // the game lifts it meanwhile
    frames(6);
    EXPECT_EQ(node->getPosition(), Vec2(100, 40));

    // A move by nothing (a button lock) leaves the game's positions alone.
    node->runAction(MoveBy::create(0.5f, Vec2()));
    // The 3 frames here and the 30 below run past the move's own 30, so its last frame is covered
    // too.
    frames(3);
    node->setPosition(7, 8);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
}

// The call adds the move in the middle of frame 1's action pass, so that frame must not step it.
// Frame 2 is its first of 6 steps: 60 / 6 = 10.
TEST_F(Actions, AnActionStartedDuringTheActionPassStepsFromTheNextFrame) {
    Node* node = addNode();
    node->runAction(CallFunc::create([&] { node->runAction(MoveBy::create(0.1f, Vec2(60, 0))); }));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2());
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

TEST_F(Actions, PausedNodesWaitAndNodesThatLeaveStop) {
    Node* node = addNode();
    node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    frames(3);
    node->pause();
    // Ten frames are more than the move has left, so a pause that let time run on would show as 60
    // here. After resuming, the remaining three frames complete it.
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    node->resume();
    frames(3);
    EXPECT_EQ(node->getPositionX(), 60);

    Node* parent = addNode();
    Node* child = addNode(parent);
    child->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    // Holds the parent while it is out of the scene, so that it can be added again below.
    RefPtr<Node> keep(parent);
    parent->removeFromParent();  // cleans up the whole subtree
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    scene_->addChild(parent);
    // Coming back to the scene must not revive the child's action.
    frames(10);
    EXPECT_EQ(child->getPosition(), Vec2());
}

TEST_F(Actions, ACallMayRemoveAndReleaseItsOwnNodeAndStopOtherActions) {
    Node* other = addNode();
    other->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    {
        // This reference ends with the block, which leaves the node to the scene. The call below
        // then removes it from inside its own action, and the lambda takes a raw pointer so as not
        // to keep the node alive itself.
        RefPtr<Node> node = Node::create();
        scene_->addChild(node.get());
        Node* raw = node.get();
        raw->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([raw, other] {
                                             other->stopAllActions();
                                             raw->removeFromParent();
                                         })}));
        // A second action on the same node, still unfinished when the node goes in the middle of
        // the pass.
        raw->runAction(RotateBy::create(1.0f, 90));
    }
    frames(10);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0);
    // The call comes on frame 3 (0.05 s). The other node moves 1 unit a frame and has already made
    // its third step when it is stopped.
    EXPECT_FLOAT_EQ(other->getPositionX(), 3);
}

}  // namespace
}  // namespace eng::test
