// The Android back end's pacing of the game's fixed logic step to the
// display. GLSurfaceView draws at the display's rate (60, 90 or 120 Hz, with
// some jitter), while the game's logic always advances 1/60 s a frame; this
// clock says how many logic steps each drawn frame owes, so the game runs at
// the same speed on every display. Plain C++, testable on the desktop.
#pragma once

namespace eng::android {

class FrameClock {
public:
    // stepSeconds: length of one logic step, in seconds (the animation interval).
    explicit FrameClock(double stepSeconds);

    // Steps of logic due for a frame drawn at `now` (monotonic seconds).
    // The first frame after construction or restart() runs one step. A frame
    // a little early still takes its step (the debt is carried over), so
    // vsync jitter at 60 Hz never shows as a frame without logic followed by
    // one with two steps. After a stall at most kMaxSteps run and the rest
    // of the lost time is dropped rather than raced through.
    int stepsDue(double now);

    // After the frame loop was stopped: the time away does not count.
    void restart() { started_ = false; }

    static constexpr int kMaxSteps = 4;

private:
    double step_;
    double last_ = 0;
    double owed_ = 0;  // seconds of logic not run yet; may dip below 0 by the slack
    bool started_ = false;
};

}  // namespace eng::android
