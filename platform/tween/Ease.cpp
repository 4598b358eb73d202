/*
 * Computes easing curves and translates between curves and their names. EvaluateEase is the entry
 * point: it settles both ends and NaN itself and passes only times strictly between 0 and 1 to
 * Evaluate, which picks the formula. The bounce and elastic families each have one base curve, and
 * their other variants are obtained by mirroring or halving it. The name functions share a table
 * indexed by the enum's value.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace Engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

float OutBounce(float t) {
    // Four parabolic arcs, each lower than the one before.
    constexpr float n = 7.5625f;
    // Since n equals d squared, the first arc reaches 1 exactly at t = 1/d, about 0.364. The
    // offsets make the later arcs meet at 1 too: the second has its low point 0.75 at 1.5/d and
    // gains 0.25 over the half width 0.5/d.
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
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

// Elastic ease-in on [0, 1]: a sine whose envelope grows exponentially
// towards the end. The phase shift s puts the last crest exactly at t = 1.
float InElastic(float t, float amplitude, float period) {
    // Keeps 1 / amplitude within the domain of asin; an amplitude below 1 would make s NaN.
    if (std::isnan(amplitude) || amplitude < 1.0f) {
        amplitude = 1.0f;
    }
    // The period is a divisor below, so zero, negative and NaN values are replaced by the default.
    if (std::isnan(period) || period <= 0.0f) {
        period = kDefaultElasticPeriod;
    }
    // Makes the result 1 at t = 1 for any finite amplitude. With amplitude 2, asin(0.5) is a
    // twelfth of a turn, so the sine at u = 0 is -0.5, and the product with the leading minus is
    // 1.
    const float s = period / kTwoPi * std::asin(1.0f / amplitude);
    const float u = t - 1.0f;
    return -(amplitude * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * kTwoPi / period));
}

float Evaluate(Ease ease, float t, float param, float period) {
    // The default overshoot serves the back curves only. The elastic cases pass on the raw param,
    // where NaN means the default amplitude.
    const float overshoot = std::isnan(param) ? kDefaultOvershoot : param;
    switch (ease) {
    case Ease::Linear: return t;

    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);

    case Ease::InQuad: return t * t;
    case Ease::Unset:
    case Ease::OutQuad: return t * (2.0f - t);
    // In the in-out polynomials the factor makes both halves meet at 0.5: 2 * 0.25 here, 4 * 0.125
    // for cubic, 16 * 0.03125 for quint.
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);

    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float u = 1.0f - t; return 1.0f - u * u * u; }
    case Ease::InOutCubic:
        if (t < 0.5f) return 4.0f * t * t * t;
        { const float u = 1.0f - t; return 1.0f - 4.0f * u * u * u; }

    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { const float u = 1.0f - t; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart:
        if (t < 0.5f) return 8.0f * t * t * t * t;
        { const float u = 1.0f - t; return 1.0f - 8.0f * u * u * u * u; }

    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { const float u = 1.0f - t; return 1.0f - u * u * u * u * u; }
    case Ease::InOutQuint:
        if (t < 0.5f) return 16.0f * t * t * t * t * t;
        { const float u = 1.0f - t; return 1.0f - 16.0f * u * u * u * u * u; }

    // Tends to 2^-10, about 0.001, as t nears 0, so the exact zero comes from the pinning in
    // EvaluateEase.
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
        return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);

    // The root needs t no greater than 1, which EvaluateEase ensures.
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: { const float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
    case Ease::InOutCirc:
        if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
        { const float u = 2.0f * t - 2.0f; return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f); }

    case Ease::InElastic: return InElastic(t, param, period);
    // Out curves mirror the in curve through the point (0.5, 0.5): time and result are both
    // reversed.
    case Ease::OutElastic: return 1.0f - InElastic(1.0f - t, param, period);
    case Ease::InOutElastic:
        if (t < 0.5f) return 0.5f * InElastic(2.0f * t, param, period);
        return 1.0f - 0.5f * InElastic(2.0f - 2.0f * t, param, period);

    // Negative while t is below overshoot / (overshoot + 1), about 0.63 with the default; this is
    // the backward swing.
    case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
        // Each half is scaled by 0.5, which would halve the swing. Raising the default 1.70158 to
        // about 2.595 brings it back to roughly 10%.
        const float s = overshoot * 1.525f;
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return 0.5f * (u * u * ((s + 1.0f) * u - s));
        }
        const float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }

    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
        return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached for a value outside the enum, which then behaves as linear.
    return t;
}

// Entries must follow the enum's order, since EaseName indexes by value and EaseFromName casts the
// index back. Keep the spellings equal to the list in Ease.h.
constexpr std::string_view kNames[kEaseCount] = {
    "Unset", "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

} // namespace

float EvaluateEase(Ease ease, float t, float param, float period) {
    // Pinned ends: whatever the curve's arithmetic gives near the ends, a
    // tween that reaches its end writes exactly its end value.
    if (!(t > 0.0f)) {
        return 0.0f; // also NaN
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    return Evaluate(ease, t, param, period);
}

std::string_view EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    if (i < 0 || i >= kEaseCount) {
        return {};
    }
    return kNames[i];
}

// out is written only on a match, so a caller can preset a fallback.
bool EaseFromName(std::string_view name, Ease& out) {
    for (int i = 0; i < kEaseCount; ++i) {
        if (kNames[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

} // namespace Engine
