/*
 * Counts a text label from its current number to a target. SetTargetValue stores the target, the
 * full difference and the duration; Update then adds a share of that difference each frame until
 * the elapsed time reaches the duration. Show rewrites the label after each step.
 */
#include "framework/ui/widgets/NumberUpdateAnim.h"

#include <cmath>

namespace Ostrel {

void NumberUpdateAnim::DeclareFields(Engine::FieldList<NumberUpdateAnim>& f) {
    f.Add("m_ShowNumberLabel", &NumberUpdateAnim::m_ShowNumberLabel).Add("m_Unit", &NumberUpdateAnim::m_Unit);
}

void NumberUpdateAnim::Awake() {
    if (!m_ShowNumberLabel) m_ShowNumberLabel = GetComponent<Engine::Text>();
}

void NumberUpdateAnim::Show() {
    if (Engine::Text* l = m_ShowNumberLabel.Get()) l->text(m_Unit + m_Number.ToString());
}

void NumberUpdateAnim::InitLabel(const BigInteger& number, const std::string& unit) {
    m_Number = number;
    m_Unit = unit;
    Show();
}

void NumberUpdateAnim::SetTargetValue(const BigInteger& num, float dur) {
    if (num == m_Number) return;
    if (m_IsChange) {
        m_TargetNumber = num;
        return;
    }
    m_Duration = dur;
    m_TargetNumber = num;
    m_StepValue = num - m_Number;
    m_Passtime = 0;
    m_IsChange = true;
}

void NumberUpdateAnim::Update() {
    if (!m_IsChange) return;
    float dt = Engine::Time::deltaTime();
    // A frame of no time (paused game time) neither steps nor divides by it.
    if (!(dt > 0)) return;
    m_Passtime += dt;
    float steps = m_Duration / dt;
    // A 1 s duration and a 0.25 s frame give 4, so a difference of 100 adds 25; the bound keeps
    // the cast within int.
    m_StepCount = steps >= 2147483647.0f ? 2147483647 : static_cast<int>(std::trunc(steps));
    // A frame longer than the duration gives 0; skipping it avoids a division by zero, and the
    // block below sets the target.
    if (m_StepCount > 0) {
        m_Number = m_Number + m_StepValue / BigInteger(m_StepCount);
        Show();
    }
    if (m_Passtime >= m_Duration) {
        m_Number = m_TargetNumber;
        Show();
        m_Passtime = 0;
        m_IsChange = false;
    }
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::NumberUpdateAnim)
ENGINE_REGISTER_FIELDS(Ostrel::NumberUpdateAnim)
