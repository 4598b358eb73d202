/*
 * Builds scale animations from tweens and hands them back, so the caller can control them further.
 */
#include "game/core/anim/TweenAnimExtern.h"

#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

Engine::Sequence TweenAnimExtern::PlayScaleAnimQuence(Engine::Transform* target, float delay, float duration,
                                                      const std::vector<float>& allScale) {
    Engine::Sequence s = Engine::TweenManager::Main().NewSequence();
    // With delay 0.5, duration 0.2 and three scales the sequence lasts 0.5 + 3 * 0.2 = 1.1 s; an
    // empty list leaves just the delay.
    if (delay > 0) s.AppendInterval(delay);
    for (float scale : allScale) s.Append(Engine::Tweens::Scale(target, scale, duration).SetEase(Engine::Ease::Linear));
    s.Play();
    return s;
}

Engine::Tween TweenAnimExtern::DoScale(Engine::Transform* target, Engine::Vector3 targetScale, float duration) {
    return Engine::Tweens::Scale(target, targetScale, duration);
}

Engine::Sequence TweenAnimExtern::DoScaleBreathe(Engine::Transform* target, float scaleFactor, float duration,
                                                 bool /*loop*/) {
    Engine::Sequence s = Engine::TweenManager::Main().NewSequence();
    // The scales are absolute, not multiples of the target's current scale. With factor 0.1 and
    // duration 0.5 a pass goes to 1.1, then 0.9, in 1 s; 100 passes take 100 s and end at 0.9.
    s.Append(Engine::Tweens::Scale(target, 1 + scaleFactor, duration));
    s.Append(Engine::Tweens::Scale(target, 1 - scaleFactor, duration));
    s.SetLoops(kBreatheRepeats, Engine::LoopType::Restart);
    return s;
}

} // namespace Corbell::Game
