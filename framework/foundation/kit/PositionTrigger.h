// PositionTrigger: fires a callback each time a moving target passes a
// trigger coordinate on one axis; the callback answers how far the trigger
// moves ahead.
//
//     trigger.Init(start, [&] { return player->position(); }, [&] { SpawnRow(); return 5.0f; }, DirMode::Y);
//     trigger.Update();   // once a frame: fires once per step passed
//
// A callback that does not move the trigger ahead (a distance of 0 or
// less) ends that update with a warning, so it cannot hang the frame; the
// trigger fires again on the next update.
#pragma once

#include "framework/foundation/core/Delegate.h"
#include "platform/engine/Math.h"

namespace Ostrel {

class PositionTrigger {
public:
    enum class DirMode : int { X = 0, Y = 1, Z = 2 };
    using TargetPositionGetter = Delegate<Engine::Vector3()>;
    using OnTriggerActive = Delegate<float()>;

    void Init(Engine::Vector3 initTriggerPos, TargetPositionGetter positionGetter, OnTriggerActive callBack, DirMode dirMode);
    void Update();
    bool IsPassTrigger(Engine::Vector3 targetPosition) const;
    void AddTriggerOffset(float value);

    Engine::Vector3 triggerPosition() const { return m_TriggerPosition; }

private:
    static float Axis(const Engine::Vector3& v, int index);
    static float& Axis(Engine::Vector3& v, int index);

    Engine::Vector3 m_TriggerPosition;
    DirMode m_DirMode = DirMode::X;
    int INDEX = 0;
    TargetPositionGetter m_PositionGetter;
    OnTriggerActive m_OnTriggerActive;
};

} // namespace Ostrel
