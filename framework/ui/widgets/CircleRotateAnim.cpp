/*
 * Turns a press into a coroutine that adds a shrinking sine offset to the target's z rotation.
 * StartAction fixes amplitude and decay for the run and resets its clocks; Swing then advances
 * them once a frame until the amplitude is used up and OnFinish is called.
 */
#include "framework/ui/widgets/CircleRotateAnim.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/util/RandomHelper.h"

namespace Ostrel {

void CircleRotateAnim::DeclareFields(Engine::FieldList<CircleRotateAnim>& f) {
    f.Add("m_MaxOffsetAngle", &CircleRotateAnim::m_MaxOffsetAngle)
        .Add("m_DecalFactor", &CircleRotateAnim::m_DecalFactor)
        .Add("m_RotateSpeed", &CircleRotateAnim::m_RotateSpeed)
        .Add("m_RandomDecalFactor", &CircleRotateAnim::m_RandomDecalFactor)
        .Add("m_Target", &CircleRotateAnim::m_Target);
}

void CircleRotateAnim::OnEnable() {
    if (Engine::Transform* t = m_Target.Get()) t->localRotation(Engine::Quaternion::identity());
}

void CircleRotateAnim::OnPointerDown(Engine::PointerEventData&) { StartAction(); }

void CircleRotateAnim::StartAction() {
    if (m_RandomDecalFactor) {
        // The floors of 2 and 5 keep decay and amplitude positive, so a randomised swing comes to
        // an end.
        m_CurrentDecalFactor = std::max(m_DecalFactor + static_cast<float>(RandomHelper::Range(-5, 5)), 2.0f);
        m_CurrentMaxOffsetAngle = std::max(m_MaxOffsetAngle + static_cast<float>(RandomHelper::Range(-10, 10)), 5.0f);
    } else {
        m_CurrentDecalFactor = m_DecalFactor;
        m_CurrentMaxOffsetAngle = m_MaxOffsetAngle;
    }
    // A second press restarts the swing, so two coroutines never turn the target at once.
    StopAllRoutines();
    m_Swinging = false;
    m_CurrentAngle = 0;
    m_AnimDuration = 0;
    if (sceneObject()->activeInTree()) StartRoutine(Swing());
}

Engine::Routine CircleRotateAnim::Swing() {
    m_Swinging = true;
    constexpr float kDeg2Rad = 3.14159265f / 180.0f;
    for (;;) {
        // With the defaults 45 and 10, the amplitude is 25 after 2 seconds and gone after 4.5. The
        // loop ends only if the decay is positive.
        float amplitude = m_CurrentMaxOffsetAngle - m_AnimDuration * m_CurrentDecalFactor;
        if (amplitude <= 0) {
            m_Swinging = false;
            if (OnFinish) OnFinish();
            co_return;
        }
        float offset = amplitude * std::sin(m_CurrentAngle * kDeg2Rad);
        float dt = Engine::Time::deltaTime();
        m_CurrentAngle += m_RotateSpeed * dt;
        m_AnimDuration += dt;
        // Applies just the change since the last frame. After a restart in mid-swing the first
        // offset is 0, so this step takes back the angle left in m_PreRotateAngle.
        if (Engine::Transform* t = m_Target.Get()) t->Rotate({0, 0, offset - m_PreRotateAngle});
        m_PreRotateAngle = offset;
        co_await Engine::NextFrame{};
    }
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::CircleRotateAnim)
ENGINE_REGISTER_FIELDS(Ostrel::CircleRotateAnim)
