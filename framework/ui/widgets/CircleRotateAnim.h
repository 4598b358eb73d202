// A damped swing about the target's forward axis, started by a press: the
// amplitude shrinks linearly by the decay factor per second until it is gone.
#pragma once

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class CircleRotateAnim : public Engine::Component, public Engine::IPointerDownHandler {
public:
    static void DeclareFields(Engine::FieldList<CircleRotateAnim>& f);

    void StartAction();
    void OnPointerDown(Engine::PointerEventData& e) override;
    bool isSwinging() const { return m_Swinging; }

    float m_MaxOffsetAngle = 45;
    float m_DecalFactor = 10;
    float m_RotateSpeed = 10;
    bool m_RandomDecalFactor = false;
    Engine::Handle<Engine::Transform> m_Target;
    std::function<void()> OnFinish;

protected:
    void OnEnable() override;

private:
    Engine::Routine Swing();

    float m_CurrentAngle = 0;
    float m_AnimDuration = 0;
    float m_PreRotateAngle = 0;
    float m_CurrentMaxOffsetAngle = 0;
    float m_CurrentDecalFactor = 0;
    bool m_Swinging = false;
};

} // namespace Ostrel
