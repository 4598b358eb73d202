// Scale effects on transforms (pop, wobble, elastic bubble, breathing) and a
// registry that keeps at most one tween per object and name.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace Ostrel {

class BubbleAnim {
public:
    // A float in an object of its own, so that tweens can share it.
    class SCValue {
    public:
        explicit SCValue(float v) : m_Value(v) {}
        float value() const { return m_Value; }
        void value(float v) { m_Value = v; }

    private:
        float m_Value;
    };

    // Squash and stretch of a transform around its scale at construction:
    // each schedule write sets (dx + a, dy - a, dz) with
    // a = sin(T) x R x (1 - schedule).
    class SCScaleWrap {
    public:
        SCScaleWrap(Engine::Transform* t, std::shared_ptr<SCValue> phase, std::shared_ptr<SCValue> amplitude);
        float schedule() const { return m_Schedule; }
        void schedule(float v);

    private:
        Engine::Handle<Engine::Transform> m_Transfrom;
        Engine::Vector3 m_DefaultScale;
        std::shared_ptr<SCValue> m_T;
        std::shared_ptr<SCValue> m_R;
        float m_Schedule = 0;
    };

    // To 1.2 x the current scale over 0.6 x duration, back over 0.4 x duration.
    static Engine::Sequence PlayPopAction(Engine::Transform* t, float duration);
    // A decaying wobble of `circle` half-periods over `duration`, `loop` times.
    static Engine::Sequence PlayBubbleAction(Engine::Transform* t, float duration, float circle, int loop);
    // [delay], to 1.1 x scale and back, each over `duration`, elastic out
    // (amplitude 0.1, period 0.3); `loop` times; linear sequence.
    static Engine::Sequence PlayBubbleAction2(Engine::Transform* t, float duration, float delay, int loop);
    // Scale set to 0.9 x S; to 1.1 x S, pause 0.2 x duration, to 0.9 x S.
    static Engine::Sequence PlayBreathEffect(Engine::Transform* t, float duration, int loop);

    // Stores `tween` under (object, name); a live tween already stored there
    // is completed (`complate`) or killed first. Entries of tweens that ended
    // are dropped, so no later call reaches a dead tween.
    static void playTweenToTarget(const Engine::Object* object, Engine::Tween tween, const std::string& name,
                                  bool complate);
    // Live entries of the registry (ended tweens dropped first).
    static int RegisteredCount();

private:
    static void DropEnded();
    static std::unordered_map<std::string, Engine::Tween>& s_AllTweenMap();
};

} // namespace Ostrel
