/*
 * Runs one endless relative rotation, held in m_Tween, from enabling to disabling. StartAnim reads
 * the fields when it is called, so a change to the duration, direction or axis shows only after
 * another start.
 */
#include "framework/foundation/kit/RotateForever.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/tween/TransformTweens.h"

namespace Ostrel {

void RotateForever::DeclareFields(Engine::FieldList<RotateForever>& f) {
    f.Add("m_object", &RotateForever::m_object)
        .Add("m_Duration", &RotateForever::m_Duration)
        .Add("clockwise", &RotateForever::clockwise)
        .Add("y_Axis", &RotateForever::y_Axis);
}

void RotateForever::StartAnim(Engine::Transform* m_Transform) {
    if (m_Transform == nullptr) m_Transform = transform();
    m_Tween.Kill();
    Engine::Vector3 by = y_Axis ? Engine::Vector3(0, 360, 0) : Engine::Vector3(0, 0, 360);
    if (!clockwise) by = -by;
    // Linear easing keeps the speed even where one turn joins the next; -1 repeats without end.
    m_Tween = Engine::Tweens::LocalRotateBy(m_Transform, by, m_Duration).SetEase(Engine::Ease::Linear).SetLoops(-1);
}

void RotateForever::OnEnable() { StartAnim(m_object.Get()); }

void RotateForever::OnDisable() { m_Tween.Kill(); }

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::RotateForever)
ENGINE_REGISTER_FIELDS(Ostrel::RotateForever)
