// Actions: changes of a node's position, scale, rotation or opacity over time,
// delays, calls, and the ways to combine them (sequence, spawn, repeat).
// Run them with Node::runAction; the director's action manager steps them.
//
// Contract:
// - An action started on a node steps from the next frame on; each frame adds
//   the frame's dt to its elapsed time, and on its last step it reaches
//   exactly its end value (update(1)).
// - "To" actions take their start value from the node when they start; inside
//   a sequence that is when their turn comes. "By" actions add to that value.
// - Moves add to changes the game makes meanwhile: setting a node's position
//   while it moves shifts the rest of the move instead of being undone.
// - RotateTo turns the short way (at most 180 degrees).
// - Sequence, Spawn and Repeat run time forward only; an easing curve that
//   overshoots wraps single actions, not sequences.
// - An action object runs on one node at a time.
#pragma once

#include <functional>
#include <vector>

#include "math.h"
#include "node.h"
#include "ref.h"

namespace eng {

class Action : public Ref {
public:
    // Binds the action to its node and takes the start values (called by the
    // action manager, and by containers when a child's turn comes).
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual bool isDone() const = 0;
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Sets the state at progress t: 0 is the start, 1 the end.
    virtual void update(float t) = 0;
    Node* getTarget() const { return target_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }  // seconds

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    float duration_;
};

// Happens at once: its only step is update(1).
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool done_ = false;
};

// Runs over its duration: each step maps elapsed time to progress.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }  // seconds

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0;
};

class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
    Vec2 end_;  // where the move ends when nothing else moves the node

private:
    Vec2 previous_;  // where this move last put the node
    Vec2 drift_;     // what others moved the node by since the start
};

class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

private:
    MoveTo(float duration, Vec2 position) : MoveBy(duration, Vec2()), position_(position) {}
    Vec2 position_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), byX_(sx), byY_(sy) {}
    float byX_, byY_;
};

// Degrees, clockwise.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(float duration, float degrees) : ActionInterval(duration), by_(degrees) {}
    float by_;
    float start_ = 0;
};

class RotateTo : public RotateBy {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float degrees) : RotateBy(duration, 0), to_(degrees) {}
    float to_;
};

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    uint8_t from_ = 255;
    uint8_t to_;
};

// To full opacity from the node's current one.
struct FadeIn {
    static RefPtr<FadeTo> create(float duration) { return FadeTo::create(duration, 255); }
};
// To opacity 0 from the node's current one.
struct FadeOut {
    static RefPtr<FadeTo> create(float duration) { return FadeTo::create(duration, 0); }
};

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    void update(float) override {}

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> func);
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> func) : func_(std::move(func)) {}
    std::function<void()> func_;
};

using ActionList = std::vector<RefPtr<FiniteTimeAction>>;

// One after the other; each starts when the one before it ends.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(ActionList actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Sequence(ActionList actions, float duration);
    ActionList actions_;
    size_t current_ = 0;  // first action not yet finished
    bool currentStarted_ = false;
    double currentBegin_ = 0;  // seconds into the sequence
};

// All at once; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(ActionList actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Spawn(ActionList actions, float duration);
    ActionList actions_;
    std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Repeat(RefPtr<FiniteTimeAction> action, unsigned times);
    RefPtr<FiniteTimeAction> action_;
    unsigned times_;
    unsigned completed_ = 0;
};

// Never done; restarts its action each time it ends, carrying the time left
// over into the next round.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);
    void startWithTarget(Node* target) override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    void update(float) override {}

private:
    explicit RepeatForever(RefPtr<ActionInterval> action) : action_(std::move(action)) {}
    RefPtr<ActionInterval> action_;
};

}  // namespace eng
