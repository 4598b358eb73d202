/*
 * Sets an orthographic camera's size, which is half the visible height, and moves a target along a
 * straight line between two local points. Adjust runs on Awake and works from the screen size at
 * that moment, so a later change needs another call. ProgressPositionSetter shares no state with
 * it and acts when progress is written.
 */
#include "framework/ui/widgets/CameraSizeAdjuster.h"

#include "framework/ui/widgets/ProgressPositionSetter.h"

namespace Ostrel {

void CameraSizeAdjuster::DeclareFields(Engine::FieldList<CameraSizeAdjuster>& f) {
    f.Add("m_ReferenceResolution", &CameraSizeAdjuster::m_ReferenceResolution)
        .Add("m_MatchMode", &CameraSizeAdjuster::m_MatchMode)
        .Add("m_NeedFit", &CameraSizeAdjuster::m_NeedFit)
        .Add("m_ReferencePixelsPerUnit", &CameraSizeAdjuster::m_ReferencePixelsPerUnit)
        .Add("m_Camera", &CameraSizeAdjuster::m_Camera);
}

void CameraSizeAdjuster::Awake() { Adjust(); }

void CameraSizeAdjuster::Adjust() {
    if (!m_Camera) m_Camera = GetComponent<Engine::Camera>();
    Engine::Camera* cam = m_Camera.Get();
    float sw = static_cast<float>(Engine::Screen::width());
    float sh = static_cast<float>(Engine::Screen::height());
    // Screen height, aspect and pixels per unit are divisors here, so a zero leaves the camera as
    // it was.
    if (!cam || sw <= 0 || sh <= 0 || m_ReferencePixelsPerUnit <= 0) return;
    Engine::Vector2 r = m_ReferenceResolution * (1.0f / m_ReferencePixelsPerUnit);
    float aspect = sw / sh;
    float size;
    if (m_MatchMode == MatchMode::Height) {
        size = r.y / 2;
        // The default 1080 x 1920 at 100 pixels per unit gives r = 10.8 x 19.2 and size 9.6. On a
        // 1080 x 2400 screen the aspect is 0.45 and only 8.64 units fit across, so size grows to
        // 10.8 / 0.9 = 12.
        if (m_NeedFit && r.x > 2 * size * aspect) size = r.x / (2 * aspect);
    } else {
        size = sw / (2 * aspect * m_ReferencePixelsPerUnit);
        if (m_NeedFit && 2 * size < r.y) size = r.y / 2;
    }
    cam->orthographicSize(size);
}

void ProgressPositionSetter::DeclareFields(Engine::FieldList<ProgressPositionSetter>& f) {
    f.Add("m_Progress", &ProgressPositionSetter::m_Progress)
        .Add("m_Target", &ProgressPositionSetter::m_Target)
        .Add("m_StartLocalPosition", &ProgressPositionSetter::m_StartLocalPosition)
        .Add("m_EndLocalPosition", &ProgressPositionSetter::m_EndLocalPosition);
}

// The value is not clamped: 0.25 is a quarter of the way, and 1.5 lands beyond the end point.
void ProgressPositionSetter::progress(float value) {
    m_Progress = value;
    Engine::Transform* t = m_Target.Get();
    if (!t) return;
    t->localPosition(m_StartLocalPosition + (m_EndLocalPosition - m_StartLocalPosition) * value);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::CameraSizeAdjuster)
ENGINE_REGISTER_FIELDS(Ostrel::CameraSizeAdjuster)
ENGINE_REGISTER_COMPONENT(Ostrel::ProgressPositionSetter)
ENGINE_REGISTER_FIELDS(Ostrel::ProgressPositionSetter)
