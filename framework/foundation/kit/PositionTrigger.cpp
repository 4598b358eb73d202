/*
 * Moves a trigger coordinate past a target position and fires the callback for each step. Init has
 * to come first, since Update returns at once while either delegate is empty.
 */
#include "framework/foundation/kit/PositionTrigger.h"

#include "framework/foundation/core/Log.h"

namespace Ostrel {

float PositionTrigger::Axis(const Engine::Vector3& v, int index) { return index == 0 ? v.x : (index == 1 ? v.y : v.z); }
float& PositionTrigger::Axis(Engine::Vector3& v, int index) { return index == 0 ? v.x : (index == 1 ? v.y : v.z); }

void PositionTrigger::Init(Engine::Vector3 initTriggerPos, TargetPositionGetter positionGetter, OnTriggerActive callBack, DirMode dirMode) {
    m_TriggerPosition = initTriggerPos;
    m_PositionGetter = std::move(positionGetter);
    m_OnTriggerActive = std::move(callBack);
    m_DirMode = dirMode;
    INDEX = static_cast<int>(dirMode);
}

bool PositionTrigger::IsPassTrigger(Engine::Vector3 targetPosition) const {
    return Axis(targetPosition, INDEX) >= Axis(m_TriggerPosition, INDEX);
}

void PositionTrigger::AddTriggerOffset(float value) { Axis(m_TriggerPosition, INDEX) += value; }

void PositionTrigger::Update() {
    if (!m_PositionGetter || !m_OnTriggerActive) return;
    // Read once, so every pass compares with the same position even if the callback moves the
    // target. With the target at 12, the trigger at 0 and steps of 5, it fires at 0, 5 and 10 and
    // stops at 15.
    const Engine::Vector3 target = m_PositionGetter();
    while (IsPassTrigger(target)) {
        // Kept for the test below, whose negated form also catches NaN and a step too small to
        // change the float.
        const float before = Axis(m_TriggerPosition, INDEX);
        AddTriggerOffset(m_OnTriggerActive());
        // Only a trigger that moved ahead can end the loop.
        if (!(Axis(m_TriggerPosition, INDEX) > before)) {
            Log::w("PositionTrigger: trigger did not move ahead");
            return;
        }
    }
}

} // namespace Ostrel
