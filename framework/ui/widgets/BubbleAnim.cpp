/*
 * Builds scale tweens and keeps named tweens from piling up on one object. Each Play method takes
 * the transform's scale at the call as its base and returns the sequence, which is empty for a
 * null transform. None of them registers the result: a caller hands it to playTweenToTarget, which
 * ends the tween held under the same object and name.
 */
#include "framework/ui/widgets/BubbleAnim.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/tween/TransformTweens.h"

namespace Ostrel {

using Engine::Sequence;
using Engine::TweenManager;
using Engine::Vector3;
namespace Tweens = Engine::Tweens;

BubbleAnim::SCScaleWrap::SCScaleWrap(Engine::Transform* t, std::shared_ptr<SCValue> phase,
                                     std::shared_ptr<SCValue> amplitude)
    : m_Transfrom(t), m_DefaultScale(t ? t->localScale() : Vector3::one()), m_T(std::move(phase)),
      m_R(std::move(amplitude)) {}

void BubbleAnim::SCScaleWrap::schedule(float v) {
    // Stored before the null check, so the tween's getter follows its progress even when the
    // transform is gone.
    m_Schedule = v;
    Engine::Transform* t = m_Transfrom.Get();
    if (!t) return;
    // At T = pi / 2, R = 0.1 and schedule 0.5, a is 0.05, so a scale of 1 x 1 becomes 1.05 x 0.95.
    // At schedule 1, a is 0 and the default scale is back.
    float a = std::sin(m_T->value()) * m_R->value() * (1.0f - m_Schedule);
    t->localScale({m_DefaultScale.x + a, m_DefaultScale.y - a, m_DefaultScale.z});
}

Sequence BubbleAnim::PlayPopAction(Engine::Transform* t, float duration) {
    Sequence s = TweenManager::Main().NewSequence();
    if (!t) return s;
    Vector3 scale = t->localScale();
    s.Append(Tweens::Scale(t, scale * 1.2f, 0.6f * duration)).Append(Tweens::Scale(t, scale, 0.4f * duration));
    Tweens::Bind(s, t);
    return s;
}

Sequence BubbleAnim::PlayBubbleAction(Engine::Transform* t, float duration, float circle, int loop) {
    Sequence s = TweenManager::Main().NewSequence();
    if (!t) return s;
    // The lambdas below hold these objects by shared_ptr, which keeps them alive after this call
    // returns.
    auto phase = std::make_shared<SCValue>(0.0f);
    auto amplitude = std::make_shared<SCValue>(0.1f);
    auto wrap = std::make_shared<SCScaleWrap>(t, phase, amplitude);
    constexpr float kPi = 3.1415927f;
    auto& m = TweenManager::Main();
    // A circle of 4 takes the phase to 4 pi, two full waves. This tween only moves the number; the
    // joined schedule tween is the one that writes the scale.
    Engine::Tween tPhase = m.To<float>([phase] { return phase->value(); }, [phase](const float& v) { phase->value(v); },
                                       circle * kPi, duration);
    Engine::Tween tSchedule = m.To<float>([wrap] { return wrap->schedule(); },
                                          [wrap](const float& v) { wrap->schedule(v); }, 1.0f, duration);
    tPhase.SetTarget(Tweens::TargetOf(t));
    tSchedule.SetTarget(Tweens::TargetOf(t));
    s.Append(tPhase).Join(tSchedule).SetLoops(loop);
    Tweens::Bind(s, t);
    return s;
}

Sequence BubbleAnim::PlayBubbleAction2(Engine::Transform* t, float duration, float delay, int loop) {
    Sequence s = TweenManager::Main().NewSequence();
    if (!t) return s;
    Vector3 scale = t->localScale();
    // The wait is part of the sequence, so each loop waits again.
    if (delay > 0) s.AppendInterval(delay);
    s.Append(Tweens::Scale(t, scale * 1.1f, duration).SetEase(Engine::Ease::OutElastic, 0.1f, 0.3f));
    s.Append(Tweens::Scale(t, scale, duration).SetEase(Engine::Ease::OutElastic, 0.1f, 0.3f));
    s.SetLoops(loop).SetEase(Engine::Ease::Linear);
    Tweens::Bind(s, t);
    return s;
}

Sequence BubbleAnim::PlayBreathEffect(Engine::Transform* t, float duration, int loop) {
    Sequence s = TweenManager::Main().NewSequence();
    if (!t) return s;
    Vector3 scale = t->localScale();
    // Starting at 0.9 matches the end of the last step, so loops join without a jump. With a
    // duration of 1, one loop lasts 1 + 0.2 + 1 = 2.2.
    t->localScale(scale * 0.9f);
    s.Append(Tweens::Scale(t, scale * 1.1f, duration).SetEase(Engine::Ease::InOutSine));
    s.AppendInterval(0.2f * duration);
    s.Append(Tweens::Scale(t, scale * 0.9f, duration).SetEase(Engine::Ease::InOutSine));
    s.SetLoops(loop).SetEase(Engine::Ease::Linear);
    Tweens::Bind(s, t);
    return s;
}

std::unordered_map<std::string, Engine::Tween>& BubbleAnim::s_AllTweenMap() {
    static std::unordered_map<std::string, Engine::Tween> map(50);
    return map;
}

void BubbleAnim::DropEnded() {
    auto& map = s_AllTweenMap();
    std::erase_if(map, [](const auto& entry) { return !entry.second.IsActive(); });
}

void BubbleAnim::playTweenToTarget(const Engine::Object* object, Engine::Tween tween, const std::string& name,
                                   bool complate) {
    DropEnded();
    if (!object) return;
    // Id 12 and name pop give the key 12-pop, so equal names on different objects stay apart.
    std::string key = fmt::format("{0}-{1}", object->id(), name);
    auto& map = s_AllTweenMap();
    auto it = map.find(key);
    if (it != map.end()) {
        Engine::Tween old = it->second;
        // Erased before Complete or Kill, so a callback that comes back into this method finds no
        // entry for the old tween.
        map.erase(it);
        if (old.IsActive() && !old.IsComplete()) {
            if (complate) old.Complete();
            else old.Kill();
        }
    }
    if (tween.IsActive()) map[key] = tween;
}

int BubbleAnim::RegisteredCount() {
    DropEnded();
    return static_cast<int>(s_AllTweenMap().size());
}

} // namespace Ostrel
