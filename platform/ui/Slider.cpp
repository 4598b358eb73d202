/*
 * Converts a pointer position into a value and the value into anchors. A press or drag becomes a
 * fraction along an area rect, which normalizedValue maps onto the range; Set then clamps, stores,
 * redraws and notifies. Changes to the range or to rounding pass through Set as well, so the
 * stored value is adjusted at once.
 */
#include "platform/ui/Slider.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/engine/serialize/Fields.h"

#include <cmath>

namespace Engine {
namespace {
void SetAxis(Vector2& v, int axis, float f) { (axis == 0 ? v.x : v.y) = f; }
} // namespace

ENGINE_ENUM_NAMES(Slider::Direction, {Slider::Direction::LeftToRight, "LeftToRight"},
                  {Slider::Direction::RightToLeft, "RightToLeft"}, {Slider::Direction::BottomToTop, "BottomToTop"},
                  {Slider::Direction::TopToBottom, "TopToBottom"})

void Slider::DeclareFields(FieldList<Slider>& f) {
    f.Inherit<Selectable>()
        .Add("minValue", &Slider::m_Min)
        .Add("maxValue", &Slider::m_Max)
        .Add("wholeNumbers", &Slider::m_WholeNumbers)
        .Add("value", &Slider::m_Value)
        .Add("direction", &Slider::m_Direction)
        .Add("fillRect", &Slider::m_FillRect)
        .Add("handleRect", &Slider::m_HandleRect);
}

float Slider::ClampValue(float v) const {
    if (std::isnan(v)) v = m_Min;
    // Accepts a minimum above the maximum by ordering the two for the clamp only; the normalised
    // mapping keeps them as given.
    float lo = m_Min < m_Max ? m_Min : m_Max;
    float hi = m_Min < m_Max ? m_Max : m_Min;
    v = MathF::Clamp(v, lo, hi);
    if (m_WholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool sendCallback) {
    float next = ClampValue(v);
    // An unchanged value can still need new anchors: 5 sits at 0.5 in 0..10 but at 0.25 once the
    // maximum is 20.
    if (next == m_Value) {
        UpdateVisuals();
        return;
    }
    m_Value = next;
    // Value and anchors are both current before the callback, so a listener sees the finished
    // state.
    UpdateVisuals();
    if (sendCallback) m_OnValueChanged.Invoke(m_Value);
}

float Slider::normalizedValue() const {
    if (m_Min == m_Max) return 0;
    return MathF::InverseLerp(m_Min, m_Max, m_Value);
}

void Slider::normalizedValue(float v) { value(MathF::Lerp(m_Min, m_Max, v)); }

void Slider::UpdateVisuals() {
    int a = axis();
    float n = normalizedValue();
    if (RectTransform* fill = m_FillRect.Get()) {
        Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
        // A reversed fill grows from the far end: at 0.3 it covers 0.7..1 and the handle sits at
        // 0.7. The other axis keeps its anchors.
        if (reversed()) { SetAxis(mn, a, 1 - n); SetAxis(mx, a, 1); }
        else { SetAxis(mn, a, 0); SetAxis(mx, a, n); }
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        float p = reversed() ? 1 - n : n;
        Vector2 mn = handle->anchorMin(), mx = handle->anchorMax();
        SetAxis(mn, a, p);
        SetAxis(mx, a, p);
        handle->SetAnchors(mn, mx);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    if (RectTransform* h = m_HandleRect.Get()) area = h->parentRect();
    if (!area) {
        if (RectTransform* f = m_FillRect.Get()) area = f->parentRect();
    }
    if (!area) area = RectTransform::Of(sceneObject());
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera(), local)) return;
    Rect r = area->rect();
    float size = axis() == 0 ? r.width : r.height;
    // A rect without extent has no usable fraction, so the value stays as it is.
    if (size <= 0) return;
    // For an area starting at -50 with a size of 100, a pointer at -20 gives 0.3, or 0.7 after
    // reversal. Pointers beyond the ends stick to 0 or 1.
    float t = MathF::Clamp01(((axis() == 0 ? local.x - r.xMin() : local.y - r.yMin())) / size);
    normalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base runs first, so the pressed flag follows the pointer even while the slider refuses
    // input.
    Selectable::OnPointerDown(e);
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Slider)
ENGINE_REGISTER_FIELDS(Engine::Slider)
