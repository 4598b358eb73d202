/*
 * Plays the answer hint as one tween sequence, built anew on each enable and dropped on disable,
 * with m_Sequence as the only running state.
 */
#include "game/core/guide/GuideClickAnswerItem.h"

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

void GuideClickAnswerItem::DeclareFields(Engine::FieldList<GuideClickAnswerItem>& f) {
    f.Add("GuideImg", &GuideClickAnswerItem::GuideImg)
        .Add("topLocalPos", &GuideClickAnswerItem::topLocalPos)
        .Add("bottomLocalPos", &GuideClickAnswerItem::bottomLocalPos)
        .Add("ShowTime", &GuideClickAnswerItem::ShowTime);
}

void GuideClickAnswerItem::OnEnable() {
    Stop();
    Engine::RectTransform* img = GuideImg.Get();
    if (img == nullptr) return;
    img->anchoredPosition({topLocalPos.x, topLocalPos.y});
    // The callback holds a handle, not a raw this, so it can tell when the component is gone.
    Engine::Handle<GuideClickAnswerItem> self(this);
    m_Sequence = Engine::TweenManager::Main().NewSequence();
    // With the default ShowTime of 1 the object hides after 1 + 0.5 + 1 = 2.5 s.
    m_Sequence.SetTarget(Engine::Tweens::TargetOf(this))
        .AppendInterval(ShowTime)
        .Append(Engine::Tweens::LocalMoveAxis(img->transform(), Engine::Axis::Y, bottomLocalPos.y, 0.5f))
        .AppendInterval(1.0f)
        .AppendCallback([self] {
            GuideClickAnswerItem* item = self.Get();
            if (item == nullptr) return;
            item->m_Sequence = {}; // ends by itself; hiding must not kill it from inside
            item->sceneObject()->SetActive(false);
            Ostrel::EventSystem::S().Send(EventID::OnGuideClickAnswerItemHiddle);
        });
}

void GuideClickAnswerItem::OnDisable() { Stop(); }

// Harmless without a running sequence, so OnEnable, OnDisable and the callback's own hiding can
// all reach it. The reset also drops a finished sequence.
void GuideClickAnswerItem::Stop() {
    if (m_Sequence.IsActive()) m_Sequence.Kill();
    m_Sequence = {};
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::GuideClickAnswerItem)
ENGINE_REGISTER_FIELDS(Corbell::Game::GuideClickAnswerItem)
