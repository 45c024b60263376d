// The easing curves, from their usual definitions, and the wrapper action.
#include "engine/easing.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace easing {

namespace {

// Computes eased progress from raw progress and feeds it to a wrapped action. Each public curve
// evaluates its formula and passes the result through pinned, which replaces it with exactly 0 or
// 1 at and beyond the ends. ActionEase holds the wrapped action, a curve pointer and one float
// parameter; its update bends t and hands the result on, so the wrapped action must have been
// started through startWithTarget first. The Ease* factories only choose the curve and parameter,
// with plain adapting curves that take no parameter.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // about 10 % overshoot
// The in-out form scales each half by 0.5, which would halve the overshoot. The larger constant
// makes the unscaled dip about 0.2, so it is about 0.1 again after scaling.
constexpr float kBackInOut = kBack * 1.525f;

// The ends are exact whatever rounding the formula does there.
float pinned(float t, float value) { return t <= 0 ? 0 : t >= 1 ? 1 : value; }

float bounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// The quarter-period shift makes the wave -1 at t = 0, which is what lets the elastic curves meet
// their end values there. The period must not be zero.
float elasticWave(float t, float period) { return std::sin((t - period / 4) * 2 * kPi / period); }

}  // namespace

float powerIn(float t, float rate) { return pinned(t, std::pow(t, rate)); }
// This is the inverse of powerIn, not its mirror image: with rate 2, t = 0.5 gives about 0.707,
// while powerIn gives 0.25. The rate must not be zero.
float powerOut(float t, float rate) { return pinned(t, std::pow(t, 1 / rate)); }
float powerInOut(float t, float rate) {
    // u runs from 0 to 2, and the second half mirrors the first: with rate 2, t = 0.25 gives 0.125
    // and t = 0.75 gives 0.875.
    const float u = 2 * t;
    return pinned(t, u < 1 ? 0.5f * std::pow(u, rate) : 1 - 0.5f * std::pow(2 - u, rate));
}

float sineIn(float t) { return pinned(t, 1 - std::cos(t * kPi / 2)); }
float sineOut(float t) { return pinned(t, std::sin(t * kPi / 2)); }
float sineInOut(float t) { return pinned(t, 0.5f * (1 - std::cos(t * kPi))); }

float backIn(float t) { return pinned(t, t * t * ((kBack + 1) * t - kBack)); }
float backOut(float t) {
    const float u = t - 1;
    // Equals 1 - backIn(1 - t), so it rises above 1 before settling: t = 0.5 gives about 1.088.
    return pinned(t, u * u * ((kBack + 1) * u + kBack) + 1);
}
float backInOut(float t) {
    float u = 2 * t;
    if (u < 1) return pinned(t, 0.5f * u * u * ((kBackInOut + 1) * u - kBackInOut));
    u -= 2;
    return pinned(t, 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2));
}

float bounceOut(float t) { return pinned(t, bounce(t)); }
float bounceIn(float t) { return pinned(t, 1 - bounce(1 - t)); }
float bounceInOut(float t) {
    // Each half squeezes a full bounce into half the time and half the height; both give 0.5 at
    // the middle.
    return pinned(t, t < 0.5f ? 0.5f * (1 - bounce(1 - 2 * t)) : 0.5f * bounce(2 * t - 1) + 0.5f);
}

float elasticIn(float t, float period) {
    const float u = t - 1;
    return pinned(t, -std::pow(2.0f, 10 * u) * elasticWave(u, period));
}
// At t = 1 the decaying wave still has an amplitude of 2^-10, about 0.001, so the exact end comes
// from pinned.
float elasticOut(float t, float period) { return pinned(t, std::pow(2.0f, -10 * t) * elasticWave(t, period) + 1); }
float elasticInOut(float t, float period) {
    const float u = 2 * t - 1;
    if (u < 0) return pinned(t, -0.5f * std::pow(2.0f, 10 * u) * elasticWave(u, period));
    return pinned(t, 0.5f * std::pow(2.0f, -10 * u) * elasticWave(u, period) + 1);
}

// Past t = 1 the root's argument is negative and the result is NaN, but pinned discards it.
float circleIn(float t) { return pinned(t, 1 - std::sqrt(1 - t * t)); }
float circleOut(float t) {
    const float u = t - 1;
    return pinned(t, std::sqrt(1 - u * u));
}
float circleInOut(float t) {
    float u = 2 * t;
    if (u < 1) return pinned(t, 0.5f * (1 - std::sqrt(1 - u * u)));
    u -= 2;
    return pinned(t, 0.5f * (std::sqrt(1 - u * u) + 1));
}

}  // namespace easing

RefPtr<ActionEase> ActionEase::create(RefPtr<ActionInterval> action, Curve curve, float parameter) {
    return RefPtr<ActionEase>(new ActionEase(std::move(action), curve, parameter), AdoptRef{});
}

ActionEase::ActionEase(RefPtr<ActionInterval> action, Curve curve, float parameter)
    : ActionInterval(action->getDuration()), action_(std::move(action)), curve_(curve), parameter_(parameter) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    action_->startWithTarget(target);
}

// Back and elastic curves send values below 0 or above 1, so the wrapped action must cope with
// progress outside that range.
void ActionEase::update(float t) { action_->update(curve_(t, parameter_)); }

namespace {

// Adapters from the one-argument curves to the wrapper's form.
template <float (*F)(float)>
float plain(float t, float) {
    // With the curve as a template argument, each instance is an ordinary function that fits the
    // Curve pointer, which has no room for captured state.
    return F(t);
}

}  // namespace

using namespace easing;

EasedAction EaseIn::create(RefPtr<ActionInterval> a, float rate) { return ActionEase::create(a, powerIn, rate); }
EasedAction EaseOut::create(RefPtr<ActionInterval> a, float rate) { return ActionEase::create(a, powerOut, rate); }
EasedAction EaseInOut::create(RefPtr<ActionInterval> a, float rate) { return ActionEase::create(a, powerInOut, rate); }
// The 0 is only a filler, since plain ignores its second argument.
EasedAction EaseSineIn::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<sineIn>, 0); }
EasedAction EaseSineOut::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<sineOut>, 0); }
EasedAction EaseSineInOut::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<sineInOut>, 0); }
EasedAction EaseBackIn::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<backIn>, 0); }
EasedAction EaseBackOut::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<backOut>, 0); }
EasedAction EaseBackInOut::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<backInOut>, 0); }
EasedAction EaseBounceIn::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<bounceIn>, 0); }
EasedAction EaseBounceOut::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<bounceOut>, 0); }
EasedAction EaseBounceInOut::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<bounceInOut>, 0); }
EasedAction EaseElasticIn::create(RefPtr<ActionInterval> a, float period) {
    return ActionEase::create(a, elasticIn, period);
}
EasedAction EaseElasticOut::create(RefPtr<ActionInterval> a, float period) {
    return ActionEase::create(a, elasticOut, period);
}
EasedAction EaseElasticInOut::create(RefPtr<ActionInterval> a, float period) {
    return ActionEase::create(a, elasticInOut, period);
}
EasedAction EaseCircleIn::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<circleIn>, 0); }
EasedAction EaseCircleOut::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<circleOut>, 0); }
EasedAction EaseCircleInOut::create(RefPtr<ActionInterval> a) { return ActionEase::create(a, plain<circleInOut>, 0); }

}  // namespace eng
