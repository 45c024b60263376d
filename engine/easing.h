// Easing: curves that reshape an action's progress, and the Ease* wrappers
// that apply them (EaseBounceOut::create(ScaleTo::create(0.3f, 1.1f))).
//
// Contract: every curve maps progress t in [0, 1] to eased progress with
// f(0) = 0 and f(1) = 1 exactly; in between the back and elastic curves leave
// [0, 1] on purpose (they overshoot). rate is the exponent of the power
// curves; period is the elastic curves' period in units of the action's
// duration (0.3 is the usual one).
#pragma once

#include "action.h"

namespace eng {

namespace easing {
float powerIn(float t, float rate);
float powerOut(float t, float rate);
float powerInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
// t^2 (2.70158 t - 1.70158): dips below 0 before rising.
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float circleIn(float t);
float circleOut(float t);
float circleInOut(float t);
}  // namespace easing

// Runs an action with its progress passed through a curve.
class ActionEase : public ActionInterval {
public:
    using Curve = float (*)(float t, float parameter);
    static RefPtr<ActionEase> create(RefPtr<ActionInterval> action, Curve curve, float parameter);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ActionEase(RefPtr<ActionInterval> action, Curve curve, float parameter);
    RefPtr<ActionInterval> action_;
    Curve curve_;
    float parameter_;
};

using EasedAction = RefPtr<ActionEase>;

struct EaseIn {
    static EasedAction create(RefPtr<ActionInterval> action, float rate);
};
struct EaseOut {
    static EasedAction create(RefPtr<ActionInterval> action, float rate);
};
struct EaseInOut {
    static EasedAction create(RefPtr<ActionInterval> action, float rate);
};
struct EaseSineIn {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseSineOut {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseSineInOut {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseBackIn {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseBackOut {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseBackInOut {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseBounceIn {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseBounceOut {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseBounceInOut {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseElasticIn {
    static EasedAction create(RefPtr<ActionInterval> action, float period = 0.3f);
};
struct EaseElasticOut {
    static EasedAction create(RefPtr<ActionInterval> action, float period = 0.3f);
};
struct EaseElasticInOut {
    static EasedAction create(RefPtr<ActionInterval> action, float period = 0.3f);
};
struct EaseCircleIn {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseCircleOut {
    static EasedAction create(RefPtr<ActionInterval> action);
};
struct EaseCircleInOut {
    static EasedAction create(RefPtr<ActionInterval> action);
};

}  // namespace eng
