// Slider: a value between minValue and maxValue set by pressing and
// dragging along its rect.
//
// The value is clamped to the range (and rounded with wholeNumbers);
// onValueChanged runs when it changes. The fill rect's anchors cover the
// range from the start up to the value and the handle's anchors sit at the
// value, along the slider's direction. A press or drag puts the value at
// the pointer's place along the handle's parent rect (else the fill's
// parent, else the slider's own rect).
#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    // Fields: the selectable's, minValue, maxValue, wholeNumbers, value,
    // direction, fillRect, handleRect.
    static void DeclareFields(FieldList<Slider>& f);

    float minValue() const { return m_Min; }
    void minValue(float v) { m_Min = v; Set(m_Value, true); }
    float maxValue() const { return m_Max; }
    void maxValue(float v) { m_Max = v; Set(m_Value, true); }
    bool wholeNumbers() const { return m_WholeNumbers; }
    void wholeNumbers(bool v) { m_WholeNumbers = v; Set(m_Value, true); }
    float value() const { return m_Value; }
    void value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void normalizedValue(float v);
    Direction direction() const { return m_Direction; }
    void direction(Direction d) { m_Direction = d; UpdateVisuals(); }
    RectTransform* fillRect() const { return m_FillRect.Get(); }
    void fillRect(RectTransform* rt) { m_FillRect = rt; UpdateVisuals(); }
    RectTransform* handleRect() const { return m_HandleRect.Get(); }
    void handleRect(RectTransform* rt) { m_HandleRect = rt; UpdateVisuals(); }
    UIEvent<float>& onValueChanged() { return m_OnValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool sendCallback);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    int axis() const { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }

    float m_Min = 0;
    float m_Max = 1;
    bool m_WholeNumbers = false;
    float m_Value = 0;
    Direction m_Direction = Direction::LeftToRight;
    Handle<RectTransform> m_FillRect;
    Handle<RectTransform> m_HandleRect;
    UIEvent<float> m_OnValueChanged;
};

} // namespace Engine
