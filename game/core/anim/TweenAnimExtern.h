// Scale tweens on a transform:
//   PlayScaleAnimQuence  waits `delay` (when above 0), then scales uniformly
//                        to each value of allScale in turn, `duration` each,
//                        linear; plays at once
//   DoScale              to targetScale over `duration` (default easing)
//   DoScaleBreathe       to 1 + f, then 1 - f, `duration` each, 100 times,
//                        each time from the first step (`loop` changes
//                        nothing, as the repeat count is fixed)
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Transform;
}

namespace Corbell::Game {

class TweenAnimExtern {
public:
    static constexpr int kBreatheRepeats = 100;

    static Engine::Sequence PlayScaleAnimQuence(Engine::Transform* target, float delay, float duration,
                                                const std::vector<float>& allScale);
    static Engine::Tween DoScale(Engine::Transform* target, Engine::Vector3 targetScale, float duration);
    static Engine::Sequence DoScaleBreathe(Engine::Transform* target, float scaleFactor, float duration, bool loop);
};

} // namespace Corbell::Game
