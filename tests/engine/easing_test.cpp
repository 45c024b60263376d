// The easing curves at their ends and at known points, and an eased action
// on a node.
#include "engine/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/engine/stage_fixture.h"

namespace eng::test {
namespace {

// Checks the curves as plain functions first, then the actions that wrap them. A table pairs each
// curve with one inner point and its expected value, and one loop tries that point and both ends.
// The action tests step a node frame by frame and read its scale, so they rely on half a second
// taking 30 frames.
struct CurveCase {
    const char* name;
    std::function<float(float)> f;
    float t;         // a point inside (0, 1)
    float expected;  // f(t) from the curve's definition
};

TEST(Easing, CurvesStartAtZeroEndAtOneAndPassTheirKnownPoints) {
    using namespace easing;
    // Bounce out at 0.5 is 7.5625 * (0.5 - 6/11)^2 + 0.75 = 0.765625. An in curve mirrors its out
    // curve, so at 0.5 it gives one minus that value.
    const CurveCase cases[] = {
        {"power in 2", [](float t) { return powerIn(t, 2); }, 0.5f, 0.25f},
        {"power out 2", [](float t) { return powerOut(t, 2); }, 0.25f, 0.5f},
        {"power in-out 2", [](float t) { return powerInOut(t, 2); }, 0.25f, 0.125f},
        {"sine in", sineIn, 0.5f, 1 - std::sqrt(0.5f)},
        {"sine out", sineOut, 0.5f, std::sqrt(0.5f)},
        {"sine in-out", sineInOut, 0.5f, 0.5f},
        {"back in", backIn, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {"back out", backOut, 0.5f, 1 - 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {"back in-out", backInOut, 0.5f, 0.5f},
        {"bounce out", bounceOut, 0.5f, 0.765625f},
        {"bounce in", bounceIn, 0.5f, 1 - 0.765625f},
        {"bounce in-out", bounceInOut, 0.25f, 0.5f * (1 - 0.765625f)},
        {"elastic out", [](float t) { return elasticOut(t, 0.3f); }, 0.5f, 1.015625f},
        {"elastic in", [](float t) { return elasticIn(t, 0.3f); }, 0.5f, -0.015625f},
        {"elastic in-out", [](float t) { return elasticInOut(t, 0.3f); }, 0.5f, 0.5f},
        {"circle in", circleIn, 0.5f, 1 - std::sqrt(0.75f)},
        {"circle out", circleOut, 0.5f, std::sqrt(0.75f)},
        {"circle in-out", circleInOut, 0.5f, 0.5f},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.f(0), 0);
        EXPECT_EQ(c.f(1), 1);
        EXPECT_NEAR(c.f(c.t), c.expected, 1e-5);
    }
}

TEST(Easing, BackAndElasticCurvesOvershoot) {
    // 0.04 * (2.70158 * 0.2 - 1.70158) is about -0.046; back out at 0.8 mirrors it to about 1.046.
    EXPECT_LT(easing::backIn(0.2f), 0);
    EXPECT_GT(easing::backOut(0.8f), 1);
    EXPECT_GT(easing::elasticOut(0.1f, 0.3f), 1);
}

using EasedActions = StageTest;

TEST_F(EasedActions, ABackInShrinkSwellsFirstThenEndsExactly) {
    Node* button = addNode();
    const float rest = 0.75f;
    // Starts above the target, so the curve's dip below zero pushes the scale up, away from 0.75,
    // before it shrinks.
    button->setScale(1.1f * rest);
    button->runAction(EaseBackIn::create(ScaleTo::create(0.5f, rest)));
    float largest = 0;
    // Stops one frame short of the half second, so the peak is taken while the action still runs.
    for (int i = 0; i < 29; ++i) {
        frames(1);
        largest = std::max(largest, button->getScale());
    }
    EXPECT_GT(largest, 1.1f * rest);
    frames(1);
    EXPECT_EQ(button->getScale(), rest);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0);
}

TEST_F(EasedActions, AnEasedStepInsideARepeatForeverRunsEveryRound) {
    Node* node = addNode();
    node->runAction(
        RepeatForever::create(Sequence::create({EaseBounceOut::create(ScaleTo::create(0.25f, 2.0f)),
                                                EaseElasticInOut::create(ScaleTo::create(0.25f, 1.0f), 0.3f)})));
    // One whole round, 15 frames for each step.
    frames(30);
    EXPECT_EQ(node->getScale(), 1.0f);
    frames(15);  // the bounce has ended; the elastic step has just begun
    EXPECT_NEAR(node->getScale(), 2.0f, 1e-3);
    frames(15);
    EXPECT_EQ(node->getScale(), 1.0f);
}

}  // namespace
}  // namespace eng::test
