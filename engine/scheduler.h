// The per-node timers the director runs once a frame: every-frame callbacks,
// repeating ones and one-shots after a delay, keyed by (node, key).
//
// Contract:
// - interval 0 runs every frame. Otherwise a timer runs when its elapsed time
//   reaches the interval (within 1e-6 s, so 0.1 s at 1/60 s frames runs on
//   frame 6 exactly), at most once a frame; a long frame does not cause a
//   burst of catch-up runs.
// - delay comes before the first run; then the interval applies. repeat is
//   the number of runs after the first (kRepeatForever for no end).
// - Scheduling a key that is already scheduled for the node keeps that timer:
//   it takes the new callback, interval, repeat and delay, keeps its elapsed
//   time (a pending delay is not restarted) and its place in the order.
// - Timers due in the same frame run in the order they were first scheduled.
// - A callback may unschedule itself or any other timer, or schedule new ones;
//   new timers first run in the next frame. Unscheduling an unknown key is
//   harmless.
// - A timer advances only while its node is running and not paused; a paused
//   timer keeps what remains of its delay or interval.
// - The node is retained while its callback runs, so a callback may remove
//   and release its own node.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "node.h"

namespace eng {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // interval, delay in seconds.
    void schedule(Node* target, const std::string& key, TimerCallback callback, float interval, unsigned repeat,
                  float delay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    bool isScheduled(const Node* target, const std::string& key) const;

    // Runs the timers that are due after dt more seconds.
    void update(float dt);

private:
    struct Timer;
    void removeTimer(Timer* timer);
    void compact();

    std::vector<std::unique_ptr<Timer>> timers_;  // order of first scheduling
    std::map<std::pair<const Node*, std::string>, Timer*> byKey_;
    bool updating_ = false;
};

}  // namespace eng
