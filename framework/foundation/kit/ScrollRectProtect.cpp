/*
 * Checks a scroll view's position in each Update and writes it back only when an axis is out of
 * range, so a view within its limits is left alone.
 */
#include "framework/foundation/kit/ScrollRectProtect.h"

#include "platform/engine/ClassRegistry.h"

namespace Ostrel {

void ScrollRectProtect::DeclareFields(Engine::FieldList<ScrollRectProtect>& f) { f.Add("m_Rect", &ScrollRectProtect::m_Rect); }

void ScrollRectProtect::Awake() {
    if (!m_Rect) m_Rect = GetComponent<Engine::ScrollRect>();
}

void ScrollRectProtect::Update() {
    Engine::ScrollRect* rect = m_Rect.Get();
    if (rect == nullptr) return;
    const Engine::Vector2 p = rect->normalizedPosition();
    const auto outside = [](float v) { return v < 0.0f || v > 1.0f; };
    // Exactly 0 and 1 count as inside, so a clamped position is not written again. From (1.2, 0.4)
    // the view goes to (1, 0.4).
    if (!outside(p.x) && !outside(p.y)) return;
    const auto clamp = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    rect->normalizedPosition(Engine::Vector2(clamp(p.x), clamp(p.y)));
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::ScrollRectProtect)
ENGINE_REGISTER_FIELDS(Ostrel::ScrollRectProtect)
