// Fixed logic steps against the display's clock: whole steps as time comes
// due, a quarter of a step of slack for vsync jitter, and a cap after stalls.
#include "engine/platform/android_frame_clock.h"

namespace eng::android {

namespace {
// A frame that comes this fraction of a step early still runs its step.
constexpr double kSlack = 0.25;
}  // namespace

FrameClock::FrameClock(double stepSeconds) : step_(stepSeconds) {}

int FrameClock::stepsDue(double now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        owed_ = 0;
        return 1;
    }
    owed_ += now > last_ ? now - last_ : 0;
    last_ = now;
    int steps = 0;
    while (owed_ > step_ * (1 - kSlack) && steps < kMaxSteps) {
        owed_ -= step_;
        ++steps;
    }
    if (steps == kMaxSteps && owed_ > 0) owed_ = 0;
    return steps;
}

}  // namespace eng::android
