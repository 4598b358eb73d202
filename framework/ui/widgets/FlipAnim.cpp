/*
 * Plays a page turn as two x scale tweens, one after the other, and swaps the page handles at
 * once, not when the tweens end. A flip called midway therefore already runs the other way, after
 * both scales are reset.
 */
#include "framework/ui/widgets/FlipAnim.h"

#include <utility>

#include "platform/tween/TransformTweens.h"

namespace Ostrel {

void FlipAnim::DeclareFields(Engine::FieldList<FlipAnim>& f) {
    f.Add("m_FrontPage", &FlipAnim::m_FrontPage).Add("m_BackPage", &FlipAnim::m_BackPage);
}

void FlipAnim::FlipPage() { FlipPage(Engine::Ease::Unset, 0.3f); }

void FlipAnim::FlipPage(Engine::Ease ease, float duration) {
    Engine::Transform* front = m_FrontPage.Get();
    Engine::Transform* back = m_BackPage.Get();
    if (front) {
        Engine::Tweens::Kill(front);
        front->localScale({1, 1, 1});
        Engine::Tween t = Engine::Tweens::ScaleAxis(front, Engine::Axis::X, 0.0f, duration);
        if (ease != Engine::Ease::Unset) t.SetEase(ease);
    }
    if (back) {
        Engine::Tweens::Kill(back);
        back->localScale({0, 1, 1});
        // The delay equals the front's folding time, so the back opens only once the front is
        // closed; a duration of 0.3 makes a flip of 0.6.
        Engine::Tween t = Engine::Tweens::ScaleAxis(back, Engine::Axis::X, 1.0f, duration).SetDelay(duration);
        if (ease != Engine::Ease::Unset) t.SetEase(ease);
    }
    std::swap(m_FrontPage, m_BackPage);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::FlipAnim)
ENGINE_REGISTER_FIELDS(Ostrel::FlipAnim)
