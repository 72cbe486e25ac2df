/*
 * Evaluates easing curves as pure functions of progress, keeping no state between calls. EaseValue
 * answers both ends of the range itself and uses a formula only strictly between them. Ease-out
 * curves are mostly the ease-in curve turned about its centre, 1 - f(1 - t), and InOut joins two
 * half-size copies of an ease-in function. Bounce goes the other way, with the landing curve as
 * the base.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace tf {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // about 10% overshoot
// InOutBack halves each of its two parts, so it needs a stronger pull: about 2.595 dips to -0.2,
// which halving brings back to about 10%.
constexpr float kBackInOut = kBack * 1.525f;

float OutBounce(float t) {
    // Four parabolic hops of shrinking height, the last one landing exactly on 1.
    constexpr float n = 7.5625f;
    // n is d squared, so the hops meet at exactly 1: the first ends at t = 1 / d, where n * t * t
    // = 1.
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The second half is the first one rotated about (0.5, 0.5). With InQuad, t = 0.25 gives 0.125 and
// t = 0.75 gives 0.875; the halves meet only if in(1) is 1.
float InOut(float t, float (*in)(float)) {
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

float InQuad(float t) {
    return t * t;
}
float InCubic(float t) {
    return t * t * t;
}
float InQuart(float t) {
    return t * t * t * t;
}
float InExpo(float t) {
    // The power alone would give about 0.001 at 0, not 0.
    return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
}
float InCirc(float t) {
    return 1.0f - std::sqrt(1.0f - t * t);
}
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

}  // namespace

float EaseValue(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    // The elastic formulas miss the ends slightly (OutElastic gives about 1.0005 at t = 1), so the
    // exact 1 must come from here.
    if (t >= 1.0f) return 1.0f;
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::InQuad:
            return InQuad(t);
        case Ease::OutQuad:
            return 1.0f - u * u;
        case Ease::InOutQuad:
            return InOut(t, InQuad);
        case Ease::InCubic:
            return InCubic(t);
        case Ease::OutCubic:
            return 1.0f - u * u * u;
        case Ease::InOutCubic:
            return InOut(t, InCubic);
        case Ease::InQuart:
            return InQuart(t);
        case Ease::OutQuart:
            return 1.0f - u * u * u * u;
        case Ease::InOutQuart:
            return InOut(t, InQuart);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return 1.0f - InExpo(u);
        case Ease::InOutExpo:
            return InOut(t, InExpo);
        case Ease::InCirc:
            return InCirc(t);
        case Ease::OutCirc:
            return 1.0f - InCirc(u);
        case Ease::InOutCirc:
            return InOut(t, InCirc);
        case Ease::InBack:
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack:
            return 1.0f - u * u * ((kBack + 1.0f) * u - kBack);
        case Ease::InOutBack: {
            const float s = kBackInOut;
            if (t < 0.5f) {
                const float a = 2.0f * t;
                return 0.5f * a * a * ((s + 1.0f) * a - s);
            }
            // Runs from -1 to 0; at t = 0.5 it is -1 and the result is 0.5, where the first half
            // stops.
            const float a = 2.0f * t - 2.0f;
            return 0.5f * (a * a * ((s + 1.0f) * a + s) + 2.0f);
        }
        case Ease::InElastic:
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
        case Ease::InOutElastic: {
            // Both halves share this wave. At t = 0.5 it is -1, so both branches give 0.5 and the
            // curve has no jump.
            const float w = std::sin((20.0f * t - 11.125f) * (2.0f * kPi / 4.5f));
            return t < 0.5f ? -0.5f * std::exp2(20.0f * t - 10.0f) * w
                            : 0.5f * std::exp2(-20.0f * t + 10.0f) * w + 1.0f;
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(t, InBounce);
    }
    return t;
}

}  // namespace tf
