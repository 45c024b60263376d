// Timers of the scene graph: kept in order of first scheduling, run once a
// frame by the director.
#include "engine/scheduler.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Frame times are float sixtieths; a due time reached within this is due.
constexpr double kTolerance = 1e-6;
}  // namespace

struct Scheduler::Timer {
    Node* target;
    std::string key;
    TimerCallback callback;
    double interval = 0;  // seconds
    double delay = 0;     // seconds before the first run
    unsigned repeat = 0;  // runs left after the next one
    double elapsed = 0;   // seconds since the last run (or since scheduling)
    bool ran = false;
    bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(Node* target, const std::string& key, TimerCallback callback, float interval, unsigned repeat,
                         float delay) {
    Timer* timer = nullptr;
    if (const auto it = byKey_.find({target, key}); it != byKey_.end()) {
        timer = it->second;
    } else {
        timers_.push_back(std::make_unique<Timer>());
        timer = timers_.back().get();
        timer->target = target;
        timer->key = key;
        byKey_.emplace(std::make_pair(static_cast<const Node*>(target), key), timer);
    }
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    const auto it = byKey_.find({target, key});
    if (it == byKey_.end()) return;
    Timer* timer = it->second;
    byKey_.erase(it);
    removeTimer(timer);
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    auto it = byKey_.lower_bound({target, std::string()});
    while (it != byKey_.end() && it->first.first == target) {
        Timer* timer = it->second;
        it = byKey_.erase(it);
        removeTimer(timer);
    }
}

void Scheduler::unscheduleAll() {
    byKey_.clear();
    for (auto& t : timers_) t->dead = true;
    if (!updating_) timers_.clear();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return byKey_.count({target, key}) != 0;
}

// While the timers run, a dead timer stays in the list (its callback may be
// the one running) and is dropped after the loop.
void Scheduler::removeTimer(Timer* timer) {
    timer->dead = true;
    if (!updating_) compact();
}

void Scheduler::compact() {
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Timers scheduled by callbacks are appended and wait for the next frame.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        Timer& t = *timers_[i];
        if (t.dead || !t.target->isRunning() || t.target->isPaused()) continue;
        t.elapsed += dt;
        // The delay only matters before the first run.
        const double due = !t.ran && t.delay > 0 ? t.delay : t.interval;
        if (t.elapsed < due - kTolerance) continue;

        const float sinceLast = float(t.elapsed);
        // Keep the fraction past the due time so a 1 s timer keeps step with
        // the clock, but never owe more than one run.
        t.elapsed = t.interval > 0 ? std::fmod(t.elapsed - due, t.interval) : 0;
        t.ran = true;
        const bool last = t.repeat == 0;
        if (!last && t.repeat != kRepeatForever) --t.repeat;
        if (last) unschedule(t.target, t.key);

        RefPtr<Node> keepAlive(t.target);
        TimerCallback callback = t.callback;  // the callback may reschedule this timer
        callback(sinceLast);
    }
    updating_ = false;
    compact();
}

}  // namespace eng
