// Easing curves of the tween library.
//
// Every curve maps normalised time t in [0, 1] to progress, with f(0) = 0 and
// f(1) = 1 exactly (the ends are pinned, so a tween always lands on its end
// value). Between the ends back and elastic overshoot, and bounce touches 1
// several times.
//
// Parameters:
//   overshoot (back):        how far the curve swings past the ends; 1.70158
//                            when not given (about 10% past the end).
//   amplitude (elastic):     peak of the oscillation, in units of the change;
//                            1 when not given; values below 1 act as 1 (the
//                            swing has to reach the end value).
//   period (elastic):        length of one oscillation as a fraction of the
//                            tween's duration; 0.3 when not given.
// "Not given" is NaN (kEaseDefault).
//
// Ease::Unset stands for "the manager's default": OutQuad for tweeners,
// Linear for a sequence's own time (see TweenManager).
#pragma once

#include "platform/engine/serialize/Fields.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

namespace Engine {

enum class Ease : int {
    Unset = 0,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// Number of members including Unset; members are contiguous from 0.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

inline constexpr float kEaseDefault = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultElasticAmplitude = 1.0f;
inline constexpr float kDefaultElasticPeriod = 0.3f;

// A curve supplied by the caller; it gets t in [0, 1]. Its ends are pinned
// like the built-in ones.
using EaseFunction = std::function<float(float)>;

// Progress at normalised time t (clamped to [0, 1]). Unset evaluates as
// OutQuad. `param` is the overshoot for back curves and the amplitude for
// elastic ones; `period` is used by elastic curves only.
float EvaluateEase(Ease ease, float t, float param = kEaseDefault, float period = kEaseDefault);

// "OutBack" for Ease::OutBack; "Unset" for Unset; "" for a value outside the enum.
std::string_view EaseName(Ease ease);

// The member named `name` (exact spelling, as EaseName gives it); false when none.
bool EaseFromName(std::string_view name, Ease& out);

// Component fields of type Ease read and write these names in scene files.
ENGINE_ENUM_NAMES(Ease,
                  {Ease::Unset, "Unset"},
                  {Ease::Linear, "Linear"},
                  {Ease::InSine, "InSine"},
                  {Ease::OutSine, "OutSine"},
                  {Ease::InOutSine, "InOutSine"},
                  {Ease::InQuad, "InQuad"},
                  {Ease::OutQuad, "OutQuad"},
                  {Ease::InOutQuad, "InOutQuad"},
                  {Ease::InCubic, "InCubic"},
                  {Ease::OutCubic, "OutCubic"},
                  {Ease::InOutCubic, "InOutCubic"},
                  {Ease::InQuart, "InQuart"},
                  {Ease::OutQuart, "OutQuart"},
                  {Ease::InOutQuart, "InOutQuart"},
                  {Ease::InQuint, "InQuint"},
                  {Ease::OutQuint, "OutQuint"},
                  {Ease::InOutQuint, "InOutQuint"},
                  {Ease::InExpo, "InExpo"},
                  {Ease::OutExpo, "OutExpo"},
                  {Ease::InOutExpo, "InOutExpo"},
                  {Ease::InCirc, "InCirc"},
                  {Ease::OutCirc, "OutCirc"},
                  {Ease::InOutCirc, "InOutCirc"},
                  {Ease::InElastic, "InElastic"},
                  {Ease::OutElastic, "OutElastic"},
                  {Ease::InOutElastic, "InOutElastic"},
                  {Ease::InBack, "InBack"},
                  {Ease::OutBack, "OutBack"},
                  {Ease::InOutBack, "InOutBack"},
                  {Ease::InBounce, "InBounce"},
                  {Ease::OutBounce, "OutBounce"},
                  {Ease::InOutBounce, "InOutBounce"})

} // namespace Engine
