// The actions: how each one sets its node at a given progress, and how the
// containers hand time to their children.
#include "engine/action.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Frame times are float sixtieths; an end reached within this has been reached.
constexpr double kTolerance = 1e-6;

template <class T>
RefPtr<T> adopt(T* p) {
    return RefPtr<T>(p, AdoptRef{});
}

// Returns b itself from t = 1 on, because a + (b - a) can miss it in floats: from 1e8 to 1 it
// gives 0. A t below 0 still runs past the start.
float lerp(float a, float b, float t) { return t >= 1 ? b : a + (b - a) * t; }

}  // namespace

// --- base kinds ---

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

// Only step sets done_. Containers call update directly and keep their own record of which
// children have finished.
void ActionInstant::step(float) {
    update(1);
    done_ = true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

// The tolerance keeps a sum of frame times that lands a hair short from costing an extra frame. A
// zero duration counts as done from the start.
bool ActionInterval::isDone() const { return elapsed_ >= duration_ - kTolerance; }

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // Testing isDone first gives the last step exactly 1 and keeps a zero duration out of the
    // division.
    update(isDone() ? 1.0f : float(std::clamp(elapsed_ / duration_, 0.0, 1.0)));
}

// --- moves ---

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) { return adopt(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
    end_ = start_ + delta_;
    drift_ = Vec2();
}

// Any distance between the node and where this move last put it was made by others and goes into
// drift_. Say a move of 100 from 0 has reached 50 and the game sets 60: at t = 0.75 drift_ is 10
// and the node goes to 85, and it ends at 110. Two moves on one node add up the same way.
void MoveBy::update(float t) {
    drift_ = drift_ + (target_->getPosition() - previous_);
    const Vec2 p = t >= 1 ? end_ + drift_ : start_ + drift_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) { return adopt(new MoveTo(duration, position)); }

// delta_ must be set before the base call, which reads it. end_ is then replaced by the exact
// target, as start plus delta may be off by rounding.
void MoveTo::startWithTarget(Node* target) {
    delta_ = position_ - target->getPosition();
    MoveBy::startWithTarget(target);
    end_ = position_;
}

// --- scales ---

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return adopt(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) { target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t)); }

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
    return adopt(new ScaleBy(duration, scaleX, scaleY));
}

// The end values are worked out anew at each start, so under Repeat the factor compounds: a factor
// of 2 run three times from scale 1 gives 2, 4 and 8.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// --- rotations ---

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) { return adopt(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) { target_->setRotation(lerp(start_, start_ + by_, t)); }

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) { return adopt(new RotateTo(duration, degrees)); }

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // fmod keeps the sign and drops whole turns, and the two tests fold the rest into -180 to 180.
    // From 350 to 10 the difference is -340, which becomes a turn of +20.
    float diff = std::fmod(to_ - start_, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    by_ = diff;
}

void RotateTo::update(float t) {
    // The end is the angle asked for, not start + turn, which may differ by
    // whole turns.
    target_->setRotation(t >= 1 ? to_ : start_ + by_ * t);
}

// --- fades ---

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) { return adopt(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    const float v = lerp(float(from_), float(to_), t);
    // An easing curve may pass t below 0 and push the value out of range. Without the clamp, -26
    // would wrap to 230 in the uint8_t.
    target_->setOpacity(uint8_t(std::clamp(std::lround(v), 0L, 255L)));
}

// --- delay and call ---

RefPtr<DelayTime> DelayTime::create(float duration) { return adopt(new DelayTime(duration)); }

RefPtr<CallFunc> CallFunc::create(std::function<void()> func) { return adopt(new CallFunc(std::move(func))); }

void CallFunc::update(float) {
    if (func_) func_();
}

// --- sequence ---

namespace {
float totalDuration(const ActionList& actions) {
    float sum = 0;
    for (const auto& a : actions) sum += a->getDuration();
    return sum;
}
float longestDuration(const ActionList& actions) {
    float longest = 0;
    for (const auto& a : actions) longest = std::max(longest, a->getDuration());
    return longest;
}
}  // namespace

RefPtr<Sequence> Sequence::create(ActionList actions) {
    // Summed before the list is moved: within one call's arguments the move could come first and
    // leave nothing to add up.
    const float duration = totalDuration(actions);
    return adopt(new Sequence(std::move(actions), duration));
}

Sequence::Sequence(ActionList actions, float duration) : ActionInterval(duration), actions_(std::move(actions)) {}

// The children are not started here, only when update reaches them, so each reads its start values
// from the node as the previous child left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    currentBegin_ = 0;
}

void Sequence::update(float t) {
    const double now = t >= 1 ? duration_ : std::clamp(double(t), 0.0, 1.0) * duration_;
    // One update may finish several children. With lengths 0.1, 0 and 0.5 at 0.2 s, the first two
    // get update(1) and the third starts and is set to 0.2.
    while (current_ < actions_.size()) {
        FiniteTimeAction& action = *actions_[current_];
        if (!currentStarted_) {
            action.startWithTarget(target_);
            currentStarted_ = true;
        }
        const double length = action.getDuration();
        // At t = 1 all remaining children are finished, whatever rounding the summed duration
        // carries.
        if (t >= 1 || now >= currentBegin_ + length - kTolerance) {
            action.update(1);
            ++current_;
            currentStarted_ = false;
            // Advances by the child's length and not to now, so time past its end counts towards
            // the next child.
            currentBegin_ += length;
            continue;
        }
        // A child of zero length has been finished above, so this does not divide by zero.
        action.update(float((now - currentBegin_) / length));
        break;
    }
}

// --- spawn ---

RefPtr<Spawn> Spawn::create(ActionList actions) {
    const float duration = longestDuration(actions);
    return adopt(new Spawn(std::move(actions), duration));
}

// finished_ takes its size from the member, because the parameter has been moved from by then.
// This relies on actions_ being declared before finished_.
Spawn::Spawn(ActionList actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)), finished_(actions_.size(), false) {}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All children start before any of them updates, so they take their start values from the same
    // state of the node.
    for (auto& a : actions_) a->startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
}

void Spawn::update(float t) {
    const double now = t >= 1 ? duration_ : std::clamp(double(t), 0.0, 1.0) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        // A finished child is left alone, so a call does not fire twice and a short action does
        // not keep forcing its end value on the node.
        if (finished_[i]) continue;
        const double length = actions_[i]->getDuration();
        if (t >= 1 || now >= length - kTolerance) {
            actions_[i]->update(1);
            finished_[i] = true;
        } else {
            actions_[i]->update(float(now / length));
        }
    }
}

// --- repeats ---

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
    return adopt(new Repeat(std::move(action), times));
}

// The base is initialised before the members, so the duration is read while action still holds its
// pointer. The action must not be null.
Repeat::Repeat(RefPtr<FiniteTimeAction> action, unsigned times)
    : ActionInterval(action->getDuration() * float(times)), action_(std::move(action)), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) action_->startWithTarget(target);
}

// Progress is counted in rounds: 3 times at t = 0.5 is 1.5, so one round is finished and the child
// is set to 0.5. At t = 1 each outstanding round still runs, so a repeated CallFunc makes all its
// calls in one frame. With times_ 0 the child is never touched.
void Repeat::update(float t) {
    const double rounds = t >= 1 ? double(times_) : std::clamp(double(t), 0.0, 1.0) * times_;
    while (completed_ < times_ && (t >= 1 || rounds >= completed_ + 1 - kTolerance)) {
        action_->update(1);
        // Restarts the child only when another round follows, so it takes fresh start values from
        // where the last round ended.
        if (++completed_ < times_) action_->startWithTarget(target_);
    }
    // The tolerance can close a round slightly early and leave rounds just below completed_, hence
    // the floor at 0.
    if (completed_ < times_) action_->update(float(std::max(0.0, rounds - completed_)));
}

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> action) {
    return adopt(new RepeatForever(std::move(action)));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    action_->startWithTarget(target);
}

// Uses the child's step and not update, because the child's own elapsed time decides when a round
// ends.
void RepeatForever::step(float dt) {
    action_->step(dt);
    if (!action_->isDone()) return;
    // Must be read before the restart, which sets elapsed back to 0. A 1 s action that reached
    // 1.01 s begins its next round 0.01 s in, so the loop keeps its pace.
    const double leftOver = action_->getElapsed() - action_->getDuration();
    action_->startWithTarget(target_);
    if (leftOver > kTolerance) action_->step(float(leftOver));
}

}  // namespace eng
