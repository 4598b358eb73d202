/*
 * Sends each snap, whether from a drag's end, a step or a direct call, through Move2Target, which
 * clamps a position, rounds it to the nearest cell and tweens there. EnableAutoAdjust has to run
 * first, since m_Count starts at 0 and Move2Target then does nothing. m_AdjustTween holds the
 * running snap, and a new snap, a new drag or disabling kills it.
 */
#include "framework/foundation/kit/ScrollRectAutoAdjustPosition.h"

#include "framework/foundation/core/Log.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/tween/TransformTweens.h"

#include <cmath>

namespace Ostrel {

void ScrollRectAutoAdjustPosition::DeclareFields(Engine::FieldList<ScrollRectAutoAdjustPosition>& f) {
    f.Add("m_Layout", &ScrollRectAutoAdjustPosition::m_Layout).Add("m_ScrollRect", &ScrollRectAutoAdjustPosition::m_ScrollRect);
}

void ScrollRectAutoAdjustPosition::Awake() {
    if (!m_ScrollRect) m_ScrollRect = GetComponent<Engine::ScrollRect>();
}

void ScrollRectAutoAdjustPosition::OnDisable() { m_AdjustTween.Kill(); }

void ScrollRectAutoAdjustPosition::EnableAutoAdjust(int count) {
    if (count < 2) {
        // One cell (or none): everything snaps to the start.
        Log::w("EnableAutoAdjust needs two cells or more:" + std::to_string(count));
        m_Count = 1;
        m_CellPrecent = 0.0f;
        return;
    }
    m_Count = count;
    // The first and last cells sit at 0 and 1, so there is one gap less than cells: 5 cells lie
    // 0.25 apart.
    m_CellPrecent = 1.0f / static_cast<float>(count - 1);
}

float ScrollRectAutoAdjustPosition::CurrentPosition() const {
    Engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (scroll == nullptr) return 0.0f;
    return m_Layout == Layout::Vertical ? scroll->verticalNormalizedPosition() : scroll->horizontalNormalizedPosition();
}

void ScrollRectAutoAdjustPosition::Move2Target(float precent) {
    Engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (scroll == nullptr || m_Count < 1) return;
    const float p = precent < 0.0f ? 0.0f : (precent > 1.0f ? 1.0f : precent);
    // With 5 cells, 0.6 becomes 2.4, rounds to cell 2 and gives the target 0.5.
    const float index = std::nearbyint(p * static_cast<float>(m_Count - 1)); // halves to even
    const float target = index * m_CellPrecent;
    m_AdjustTween.Kill();
    // The lambdas keep a handle and test it on each call, because the view may be gone before the
    // tween ends.
    Engine::Handle<Engine::ScrollRect> handle = scroll;
    const bool vertical = m_Layout == Layout::Vertical;
    m_AdjustTween = Engine::Tweens::Bind(
        Engine::TweenManager::Main().To<float>(
            [handle, vertical] {
                Engine::ScrollRect* s = handle.Get();
                return s == nullptr ? 0.0f : (vertical ? s->verticalNormalizedPosition() : s->horizontalNormalizedPosition());
            },
            [handle, vertical](const float& v) {
                if (Engine::ScrollRect* s = handle.Get()) {
                    if (vertical) {
                        s->verticalNormalizedPosition(v);
                    } else {
                        s->horizontalNormalizedPosition(v);
                    }
                }
            },
            target, 0.25f),
        scroll);
}

// Counts from the present position, not from the running snap's target. With 5 cells, a call at
// 0.1 on the way to 0.25 asks for 0.35, which rounds to 0.25 again.
void ScrollRectAutoAdjustPosition::Move2Next() { Move2Target(CurrentPosition() + m_CellPrecent); }
void ScrollRectAutoAdjustPosition::Move2Pre() { Move2Target(CurrentPosition() - m_CellPrecent); }

void ScrollRectAutoAdjustPosition::OnBeginDrag(Engine::PointerEventData& e) {
    m_AdjustTween.Kill();
    m_BeginPosition = e.position;
}

void ScrollRectAutoAdjustPosition::OnEndDrag(Engine::PointerEventData& e) {
    if (m_Layout == Layout::Vertical) {
        // The drag's length is added to the position at its end. With 5 cells at 0.5, a begin y
        // 200 above the end y adds 0.2, and 0.7 snaps to 0.75.
        Move2Target(CurrentPosition() + (m_BeginPosition.y - e.position.y) * 0.001f);
    } else {
        Move2Target(CurrentPosition() + (m_BeginPosition.x - e.position.x) * 0.002f);
    }
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::ScrollRectAutoAdjustPosition)
ENGINE_REGISTER_FIELDS(Ostrel::ScrollRectAutoAdjustPosition)
