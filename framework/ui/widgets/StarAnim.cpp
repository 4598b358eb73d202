/*
 * Animates the alpha of a set of star images with tween sequences. Awake gathers the images if
 * none were assigned and, with auto play on, starts an endless twinkle on each. ShowOnce and the
 * Loop routine replace a star's running tweens with a single Burst.
 */
#include "framework/ui/widgets/StarAnim.h"

#include "framework/foundation/util/RandomHelper.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"

namespace Ostrel {

void StarAnim::DeclareFields(Engine::FieldList<StarAnim>& f) {
    f.Add("m_Stars", &StarAnim::m_Stars).Add("m_IsAutoPlay", &StarAnim::m_IsAutoPlay);
}

void StarAnim::Awake() {
    if (m_Stars.empty()) {
        for (Engine::Image* img : GetComponentsInChildren<Engine::Image>(true)) m_Stars.emplace_back(img);
    }
    if (!m_IsAutoPlay) return;
    for (auto& h : m_Stars) {
        Engine::Image* star = h.Get();
        if (!star) continue;
        Engine::Sequence s = Engine::TweenManager::Main().NewSequence();
        // The random times are drawn once, when the sequence is built, so each star repeats its
        // own rhythm and the stars drift apart.
        s.Append(Engine::Tweens::Fade(star, 0.0f, RandomHelper::Range(1.0f, 2.0f)))
            .Append(Engine::Tweens::Fade(star, 1.0f, RandomHelper::Range(0.5f, 2.0f)))
            .SetDelay(RandomHelper::Range(1.0f, 4.0f))
            .SetLoops(-1);
        Engine::Tweens::Bind(s, star);
    }
}

namespace {

void Burst(Engine::Image* star, float inMin, float inMax, float outMin, float outMax, float delay) {
    // Ends the twinkle or an earlier burst first, as two sequences would otherwise both write this
    // star's alpha.
    Engine::Tweens::Kill(star);
    Engine::Sequence s = Engine::TweenManager::Main().NewSequence();
    s.Append(Engine::Tweens::Fade(star, 1.0f, RandomHelper::Range(inMin, inMax)))
        .Append(Engine::Tweens::Fade(star, 0.0f, RandomHelper::Range(outMin, outMax)))
        .SetDelay(delay);
    Engine::Tweens::Bind(s, star);
}

} // namespace

void StarAnim::ShowOnce() {
    for (auto& h : m_Stars) {
        if (Engine::Image* star = h.Get()) Burst(star, 0.2f, 0.5f, 0.5f, 1.0f, 1.0f);
    }
}

void StarAnim::ShowLoop() { StartRoutine(Loop()); }

Engine::Routine StarAnim::Loop() {
    for (;;) {
        for (auto& h : m_Stars) {
            if (Engine::Image* star = h.Get()) Burst(star, 0.2f, 0.3f, 0.5f, 0.6f, 0.8f);
        }
        // A burst lasts at most 0.8 + 0.3 + 0.6 = 1.7 s, so it finishes before the next round
        // kills it.
        co_await Engine::WaitGameSeconds{1.8f};
    }
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::StarAnim)
ENGINE_REGISTER_FIELDS(Ostrel::StarAnim)
