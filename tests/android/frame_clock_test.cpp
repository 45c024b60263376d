// Logic steps per drawn frame on displays of different rates: the game must
// advance 1/60 s of logic per 1/60 s of real time on every one of them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/android_frame_clock.h"

namespace {

using eng::android::FrameClock;
constexpr double kStep = 1.0 / 60;

// Steps for each frame drawn at the given times (seconds).
std::vector<int> stepsAt(FrameClock& clock, const std::vector<double>& times) {
    std::vector<int> steps;
    for (double t : times) steps.push_back(clock.stepsDue(t));
    return steps;
}

TEST(FrameClock, KeepsGameTimeWithRealTimeOnEveryDisplayRate) {
    struct Case {
        double hz;
        double jitter;             // seconds added to every other frame's time
        std::vector<int> pattern;  // steps of the frames after the first, repeating
    };
    const Case cases[] = {
        {60, 0, {1}},      {60, 0.002, {1}},  // vsync jitter never gives 0 then 2
        {60, -0.002, {1}}, {120, 0, {0, 1}}, {90, 0, {0, 1, 1}}, {30, 0, {2}},
    };
    for (const Case& c : cases) {
        FrameClock clock(kStep);
        std::vector<double> times;
        const int frames = int(c.hz) * 2;  // two seconds
        for (int i = 0; i <= frames; ++i) times.push_back(10.0 + i / c.hz + (i % 2 ? c.jitter : 0));
        const std::vector<int> steps = stepsAt(clock, times);
        EXPECT_EQ(steps[0], 1) << c.hz << " Hz";
        int total = 0;
        for (size_t i = 1; i < steps.size(); ++i) {
            total += steps[i];
            EXPECT_EQ(steps[i], c.pattern[(i - 1) % c.pattern.size()]) << c.hz << " Hz frame " << i;
        }
        EXPECT_NEAR(total, 120, 1) << c.hz << " Hz";
    }
}

TEST(FrameClock, AStallRunsAFewStepsAndDropsTheRest) {
    FrameClock clock(kStep);
    EXPECT_EQ(stepsAt(clock, {1.0, 1.0 + kStep, 2.5, 2.5 + kStep}), (std::vector<int>{1, 1, FrameClock::kMaxSteps, 1}));
}

TEST(FrameClock, TimeAwayInTheBackgroundDoesNotCount) {
    FrameClock clock(kStep);
    clock.stepsDue(1.0);
    clock.stepsDue(1.0 + kStep);
    clock.restart();
    EXPECT_EQ(stepsAt(clock, {60.0, 60.0 + kStep}), (std::vector<int>{1, 1}));
}

}  // namespace
