/*
 * Checks the easing curves as plain functions of a time from 0 to 1: exact end points for the
 * whole list, hand-computed values at chosen times, the optional shape parameters, and the mapping
 * between curves and names. The tests share no state and need no tween manager.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Engine::Ease;
using Engine::EvaluateEase;

// The ends are compared exactly, not within a tolerance, so a finished tween lands on its end
// value without rounding error.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < Engine::kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Engine::EaseName(ease)));
        EXPECT_EQ(EvaluateEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(ease, 1.0f), 1.0f);
        // Outside the range the ends hold.
        EXPECT_EQ(EvaluateEase(ease, -0.5f), 0.0f);
        // Times past the range must not extrapolate: InQuad at 1.5 would otherwise give 2.25.
        EXPECT_EQ(EvaluateEase(ease, 1.5f), 1.0f);
        // Near the ends the curve is continuous with the pinned values.
        EXPECT_NEAR(EvaluateEase(ease, 0.9999f), 1.0f, 0.02f);
        // The tolerance has to allow for steep curves. InCirc at 0.9999 is 1 - sqrt(1 - 0.9998),
        // about 0.986, so it is still 0.014 away from its end.
        EXPECT_NEAR(EvaluateEase(ease, 0.0001f), 0.0f, 0.02f);
    }
}

// One row of the table: a curve, a time and the value worked out from its formula.
struct Sample {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, KnownValues) {
    const Sample samples[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Unset, 0.5f, 0.75f}, // the default is OutQuad
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(0.25f * 3.14159265f)},
        {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::cos(0.25f * 3.14159265f))},
        {Ease::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
        {Ease::OutExpo, 0.5f, 1.0f - std::pow(2.0f, -5.0f)},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // first touch-down
        {Ease::OutBounce, 2.0f / 2.75f, 1.0f},  // second touch-down
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
    };
    // The trace names the curve and time, since a failure inside the loop would otherwise not tell
    // which row it came from.
    for (const Sample& s : samples) {
        SCOPED_TRACE(std::string(Engine::EaseName(s.ease)) + " at " + std::to_string(s.t));
        EXPECT_NEAR(EvaluateEase(s.ease, s.t), s.expected, 1e-5f);
    }
}

TEST(Ease, BackAndElasticOvershootAndTakeTheirParameters) {
    float maxOutBack = 0.0f;
    float minInBack = 0.0f;
    // Samples only the inside of the range, as the ends are pinned. InBack at 0.5 is already 0.25
    // * (1.35079 - 1.70158), about -0.088, close to its lowest point.
    for (int i = 1; i < 100; ++i) {
        const float t = i / 100.0f;
        maxOutBack = std::max(maxOutBack, EvaluateEase(Ease::OutBack, t));
        minInBack = std::min(minInBack, EvaluateEase(Ease::InBack, t));
    }
    EXPECT_NEAR(maxOutBack, 1.1f, 0.01f); // the default overshoot goes about 10% past
    EXPECT_NEAR(minInBack, -0.1f, 0.01f);
    // No overshoot: OutBack turns into OutCubic.
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.3f, 0.0f), EvaluateEase(Ease::OutCubic, 0.3f), 1e-6f);

    // Elastic: the default amplitude is 1 and the default period 0.3; an
    // amplitude below 1 acts as 1; a bigger amplitude or another period
    // changes the curve.
    const float t = 0.2f;
    EXPECT_EQ(EvaluateEase(Ease::OutElastic, t), EvaluateEase(Ease::OutElastic, t, 1.0f, 0.3f));
    // Exact equality works here because the small amplitude is raised to 1 before the curve is
    // computed, so both calls do the same arithmetic.
    EXPECT_EQ(EvaluateEase(Ease::OutElastic, t, 0.1f, 0.3f), EvaluateEase(Ease::OutElastic, t, 1.0f, 0.3f));
    EXPECT_NE(EvaluateEase(Ease::OutElastic, t, 2.0f, 0.3f), EvaluateEase(Ease::OutElastic, t, 1.0f, 0.3f));
    EXPECT_NE(EvaluateEase(Ease::OutElastic, t, 1.0f, 0.5f), EvaluateEase(Ease::OutElastic, t, 1.0f, 0.3f));
    float maxOutElastic = 0.0f;
    for (int i = 1; i < 200; ++i) {
        maxOutElastic = std::max(maxOutElastic, EvaluateEase(Ease::OutElastic, i / 200.0f));
    }
    EXPECT_GT(maxOutElastic, 1.2f);
}

TEST(Ease, NamesRoundTrip) {
    for (int i = 0; i < Engine::kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        // Preset to Linear, so for the other curves a lookup that reports success without storing
        // its result is noticed.
        Ease back = Ease::Linear;
        ASSERT_TRUE(Engine::EaseFromName(Engine::EaseName(ease), back));
        EXPECT_EQ(back, ease);
    }
    Ease e = Ease::Linear;
    // The name has to match exactly, including the case of its first letter.
    EXPECT_FALSE(Engine::EaseFromName("outBack", e));
    EXPECT_FALSE(Engine::EaseFromName("", e));
    // A value outside the list has an empty name, and the empty name is refused above, so such a
    // value cannot turn into a real curve by way of its name.
    EXPECT_EQ(Engine::EaseName(static_cast<Ease>(999)), "");
}

} // namespace
