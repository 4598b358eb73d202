/*
 * Scrolls a content rect inside a view rect by writing the content's anchored position. Both rects
 * are measured in the view's local space, and CalculateOffset turns their bounds into the
 * correction that closes a gap at an edge; drag, scroll and LateUpdate apply it according to the
 * movement type. Position writes end in NotifyIfMoved, which compares with the last reported
 * position, so a move is reported once. LateUpdate runs the spring and the glide, then stores the
 * position from which the next frame derives the drag velocity.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/engine/serialize/Fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(Vector2& v, int axis, float f) { (axis == 0 ? v.x : v.y) = f; }

// Turns an overshoot into the smaller distance shown past the edge. The result keeps the sign and
// approaches viewSize without reaching it: an overshoot of 100 in a view of 100 gives (1 - 1 /
// 1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x), the decay over this step, and stays stable for long frames.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True once the step has reached or passed the target; landing exactly on it leaves a velocity
    // of zero and prevents oscillation. The division needs a dt above zero, which LateUpdate
    // ensures.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

} // namespace

ENGINE_ENUM_NAMES(ScrollRect::MovementType, {ScrollRect::MovementType::Unrestricted, "Unrestricted"},
                  {ScrollRect::MovementType::Elastic, "Elastic"}, {ScrollRect::MovementType::Clamped, "Clamped"})

void ScrollRect::DeclareFields(FieldList<ScrollRect>& f) {
    f.Add("content", &ScrollRect::m_Content)
        .Add("viewport", &ScrollRect::m_Viewport)
        .Add("horizontal", &ScrollRect::m_Horizontal)
        .Add("vertical", &ScrollRect::m_Vertical)
        .Add("movementType", &ScrollRect::m_MovementType)
        .Add("elasticity", &ScrollRect::m_Elasticity)
        .Add("inertia", &ScrollRect::m_Inertia)
        .Add("decelerationRate", &ScrollRect::m_DecelerationRate)
        .Add("scrollSensitivity", &ScrollRect::m_ScrollSensitivity);
}


RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = m_Viewport.Get()) return v;
    return RectTransform::Of(sceneObject());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = viewRect();
    Rect r = v ? v->rect() : Rect();
    return {r.min(), r.max()};
}

// The corners go through world space into the view's local space, so the content's own scale and
// rotation are included and the result is the axis-aligned box around them.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    auto corners = c->GetWorldCorners();
    Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 mx{-mn.x, -mn.y};
    for (const Vector3& w : corners) {
        Vector3 l = v->WorldToLocal(w);
        mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
        mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
    }
    // Content smaller than the view counts as the view's size around its pivot.
    Bounds view = ViewBounds();
    Vector2 size = mx - mn;
    Vector2 centre = (mn + mx) * 0.5f;
    Vector2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = Get(view.size(), axis) - Get(size, axis);
        if (excess > 0) {
            // Pads around the pivot. For content 0..40 in a view 100 wide the excess is 60: pivot
            // 0 moves the centre from 20 to 50 and gives 0..100, while pivot 1 moves it to -10 and
            // gives -60..40.
            Set(centre, axis, Get(centre, axis) - excess * (Get(pivot, axis) - 0.5f));
            Set(size, axis, Get(view.size(), axis));
        }
    }
    return {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns what must be added once the content has moved by delta. Since ContentBounds is at least
// as large as the view, only one side of an axis can show a gap, so the order of the two tests
// does not matter.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (m_MovementType == MovementType::Unrestricted) return offset;
    Bounds view = ViewBounds();
    Bounds b = ContentBounds();
    if (m_Horizontal) {
        // With a view of 0..100, content of -50..150 and a delta of 70, the left edge would land
        // at 20, so the offset is -20. The 0.001 margin ignores rounding noise.
        float minOffset = view.min.x - (b.min.x + delta.x);
        float maxOffset = view.max.x - (b.max.x + delta.x);
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (m_Vertical) {
        float minOffset = view.min.y - (b.min.y + delta.y);
        float maxOffset = view.max.y - (b.max.y + delta.y);
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

// Callers may pass movement on both axes; a disabled axis falls back to its current value here.
void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!m_Horizontal) p.x = cur.x;
    if (!m_Vertical) p.y = cur.y;
    if (p != cur) c->anchoredPosition(p);
    NotifyIfMoved();
}

float ScrollRect::NormalizedPosition(int axis) const {
    Bounds view = ViewBounds();
    Bounds b = ContentBounds();
    float hidden = Get(b.size(), axis) - Get(view.size(), axis);
    // With nothing hidden the ratio below would divide by about zero, so the answer is just one
    // end or the other.
    if (hidden <= 0.001f) return Get(view.min, axis) > Get(b.min, axis) + 0.001f ? 1.0f : 0.0f;
    return (Get(view.min, axis) - Get(b.min, axis)) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPosition(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedPosition(1); }

// Inverse of NormalizedPosition. The value is not clamped, and the horizontal and vertical
// switches are not consulted.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content();
    if (!c || std::isnan(value)) return;
    Bounds view = ViewBounds();
    Bounds b = ContentBounds();
    float hidden = Get(b.size(), axis) - Get(view.size(), axis);
    // For value 0.25, a view starting at 0 and 100 hidden, the content's edge belongs at -25; if
    // it is now at -50, the anchored position rises by 25.
    float contentMin = Get(view.min, axis) - value * hidden;
    Vector2 p = c->anchoredPosition();
    float next = Get(p, axis) + contentMin - Get(b.min, axis);
    if (std::fabs(next - Get(p, axis)) > 0.01f) {
        Set(p, axis, next);
        c->anchoredPosition(p);
        // Stops the glide on this axis, which would otherwise carry the content away from the
        // position just set.
        Set(m_Velocity, axis, 0);
    }
    NotifyIfMoved();
}

void ScrollRect::UpdatePrevData() {
    if (RectTransform* c = content()) {
        m_PrevPosition = c->anchoredPosition();
        m_HasPrev = true;
        // The first position becomes the baseline without an event. Assigning new content clears
        // m_HasNotified, so it gets a fresh baseline too.
        if (!m_HasNotified) {
            m_LastNotified = m_PrevPosition;
            m_HasNotified = true;
        }
    }
}

void ScrollRect::NotifyIfMoved() {
    RectTransform* c = content();
    if (!c) return;
    Vector2 p = c->anchoredPosition();
    if (m_HasNotified && p == m_LastNotified) return;
    // Recorded before the event runs, so a listener that calls back in without moving the content
    // does not trigger it again.
    m_LastNotified = p;
    m_HasNotified = true;
    m_OnValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEnable() { UpdatePrevData(); }
void ScrollRect::OnDisable() {
    m_Dragging = false;
    m_Velocity = Vector2::zero();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // Halts a glide before OnBeginDrag, even if no drag follows.
    m_Velocity = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content()) return;
    m_PointerStartLocalCursor = Vector2::zero();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                             m_PointerStartLocalCursor);
    // OnDrag works from these two start points rather than adding up single steps, so the
    // rubber-banding of one event does not feed into the next.
    m_ContentStartPosition = content()->anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_Dragging || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), local)) return;
    Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
    // The bounds are measured with the content where it is now, so the delta must be relative to
    // the current position, not to the start of the drag.
    Vector2 offset = CalculateOffset(position - content()->anchoredPosition());
    position += offset;
    if (m_MovementType == MovementType::Elastic) {
        Bounds view = ViewBounds();
        // The offset has already put the content at the edge; this lets it out again by the damped
        // amount. An offset of -20 in a view of 100 leaves it about 9.9 past the edge.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content()) return;
    Vector2 delta = e.scrollDelta;
    // With a positive sensitivity, an upward delta lowers the content and brings its upper part
    // into view.
    delta.y *= -1;
    if (m_Vertical && !m_Horizontal) {
        // On a single-axis view the stronger component drives the scroll, so a sideways delta
        // still moves a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (m_Horizontal && !m_Vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content()->anchoredPosition() + delta * m_ScrollSensitivity;
    // Only Clamped corrects here; in Elastic mode the content may overshoot and LateUpdate springs
    // it back.
    if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - content()->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    // The spring and the drag velocity both divide by dt, so a frame without time only reports and
    // records.
    if (dt <= 0) {
        NotifyIfMoved();
        UpdatePrevData();
        return;
    }
    Vector2 offset = CalculateOffset(Vector2::zero());
    if (!m_Dragging && (offset != Vector2::zero() || m_Velocity != Vector2::zero())) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (m_MovementType == MovementType::Elastic && Get(offset, axis) != 0) {
                float speed = Get(m_Velocity, axis);
                float cur = Get(position, axis);
                // The target is the edge itself, the current position plus its offset. The glide's
                // velocity feeds the spring, so the handover is smooth.
                Set(position, axis, SmoothDamp(cur, cur + Get(offset, axis), speed, m_Elasticity, dt));
                if (std::fabs(speed) < 1) speed = 0;
                Set(m_Velocity, axis, speed);
            } else if (m_Inertia) {
                // The rate is the share of velocity left after one second, whatever the frame
                // rate: at 0.135, a speed of 1000 drops to 135.
                float v = Get(m_Velocity, axis) * std::pow(m_DecelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                Set(m_Velocity, axis, v);
                Set(position, axis, Get(position, axis) + v * dt);
            } else {
                Set(m_Velocity, axis, 0);
            }
        }
        if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (m_Dragging && m_Inertia && m_HasPrev) {
        Vector2 newVelocity = (c->anchoredPosition() - m_PrevPosition) / dt;
        // Blending evens out jerky input: a 0.02 second frame takes over 20% of the new speed.
        // Holding still lets the old speed fade before release.
        m_Velocity = Vector2::Lerp(m_Velocity, newVelocity, dt * 10);
    }
    NotifyIfMoved();
    // Must come after the velocity step, which still needs the previous frame's position.
    UpdatePrevData();
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::ScrollRect)
ENGINE_REGISTER_FIELDS(Engine::ScrollRect)
