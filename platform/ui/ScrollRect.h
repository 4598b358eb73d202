// ScrollRect: a scroll view that moves its content inside a viewport.
//
// Normalised positions: 0 shows the content's left / bottom edge at the
// viewport's, 1 its right / top edge; content no larger than the viewport
// reads 0 (or 1 when it sits above / right of the viewport's start). The
// content follows drags one to one (with rubber-banding past the edges in
// Elastic mode, none past them in Clamped mode) and scroll deltas times
// scrollSensitivity. After a drag it glides on with inertia and, in
// Elastic mode, springs back inside; both run in LateUpdate on real time.
// onValueChanged receives the normalised position whenever the content
// moved, at the move when the scroll rect made it, else in LateUpdate.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDefs.h"
#include "platform/ui/UIEvent.h"

namespace Engine {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    // Fields: content, viewport, horizontal, vertical, movementType,
    // elasticity, inertia, decelerationRate, scrollSensitivity.
    static void DeclareFields(FieldList<ScrollRect>& f);

    RectTransform* content() const { return m_Content.Get(); }
    void content(RectTransform* rt) { m_Content = rt; m_HasNotified = false; UpdatePrevData(); }
    // The viewport; its own rect when unset.
    RectTransform* viewport() const { return m_Viewport.Get(); }
    void viewport(RectTransform* rt) { m_Viewport = rt; }
    RectTransform* viewRect() const;
    bool horizontal() const { return m_Horizontal; }
    void horizontal(bool v) { m_Horizontal = v; }
    bool vertical() const { return m_Vertical; }
    void vertical(bool v) { m_Vertical = v; }
    MovementType movementType() const { return m_MovementType; }
    void movementType(MovementType m) { m_MovementType = m; }
    float elasticity() const { return m_Elasticity; }
    void elasticity(float v) { m_Elasticity = v; }
    bool inertia() const { return m_Inertia; }
    void inertia(bool v) { m_Inertia = v; }
    float decelerationRate() const { return m_DecelerationRate; }
    void decelerationRate(float v) { m_DecelerationRate = v; }
    float scrollSensitivity() const { return m_ScrollSensitivity; }
    void scrollSensitivity(float v) { m_ScrollSensitivity = v; }
    Vector2 velocity() const { return m_Velocity; }
    void velocity(Vector2 v) { m_Velocity = v; }
    bool isDragging() const { return m_Dragging; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void normalizedPosition(Vector2 v) { SetNormalizedPosition(v.x, 0); SetNormalizedPosition(v.y, 1); }
    float horizontalNormalizedPosition() const;
    void horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    UIEvent<Vector2>& onValueChanged() { return m_OnValueChanged; }
    void StopMovement() { m_Velocity = Vector2::zero(); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds { Vector2 min, max; Vector2 size() const { return max - min; } };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void SetNormalizedPosition(float value, int axis);
    float NormalizedPosition(int axis) const;
    void UpdatePrevData();
    void NotifyIfMoved();

    Handle<RectTransform> m_Content;
    Handle<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1.0f;
    Vector2 m_Velocity;
    bool m_Dragging = false;
    Vector2 m_PointerStartLocalCursor;
    Vector2 m_ContentStartPosition;
    Vector2 m_PrevPosition; // at the last LateUpdate (for the drag velocity)
    bool m_HasPrev = false;
    Vector2 m_LastNotified; // at the last onValueChanged
    bool m_HasNotified = false;
    UIEvent<Vector2> m_OnValueChanged;
};

} // namespace Engine
