/*
 * Shows a one-time hint and remembers in the preferences that it was completed. StartGuide builds
 * the key, shows the object, starts the swing and listens to the button; a press goes through
 * ClickBtnCallBack to StopGuide, which stores 1. HideGuide ends the same tween and listener but
 * stores nothing, so a later StartGuide can run again.
 */
#include "game/minigames/hands/OptionalGuide.h"

#include <fmt/format.h>

#include "framework/tables/TDLanguageTable.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

void OptionalGuide::DeclareFields(Engine::FieldList<OptionalGuide>& f) {
    f.Add("m_GuideHand", &OptionalGuide::m_GuideHand)
        .Add("m_GuideTarget", &OptionalGuide::m_GuideTarget)
        .Add("m_GuideText", &OptionalGuide::m_GuideText)
        .Add("m_GuideStr", &OptionalGuide::m_GuideStr)
        .Add("m_TargetBtn", &OptionalGuide::m_TargetBtn);
}

bool OptionalGuide::StartGuide(const std::string& Guidestring, Engine::Button* button) {
    if (IsGuideOver || IsInit) return false;
    // "Hint_Shop" gives the key "OptionalGuideHint_Shop". StopGuide writes to this same string, so
    // it must be set before the button can fire.
    m_GuideferbsString = fmt::format(fmt::runtime(kKeyFormat), Guidestring);
    IsInit = true;
    IsGuideOver = Engine::Prefs::GetInt(m_GuideferbsString, 0) == 1;
    // The resting place is read before the tween moves the hand, because HideGuide puts the hand
    // back here; otherwise a later swing would start wherever the last one stopped.
    if (Engine::Image* hand = m_GuideHand.Get()) StartVector3 = hand->transform()->position();
    if (IsGuideOver) return false;
    sceneObject()->SetActive(true);
    m_GuideStr = Guidestring;
    m_TargetBtn = button;
    if (Engine::Image* hand = m_GuideHand.Get(); hand != nullptr && m_GuideTarget) {
        m_Tweener = Engine::Tweens::Move(hand->transform(), m_GuideTarget->transform()->position(), 0.7f)
                        .SetLoops(-1, Engine::LoopType::Yoyo);
    }
    if (Engine::Text* t = m_GuideText.Get()) t->text(Ostrel::TDLanguageTable::Get(Guidestring));
    if (button != nullptr) button->onClick().AddListener(this, &OptionalGuide::ClickBtnCallBack);
    return true;
}

void OptionalGuide::StopSwingAndListener() {
    m_Tweener.Kill();
    if (Engine::Button* b = m_TargetBtn.Get()) b->onClick().RemoveListener(this, &OptionalGuide::ClickBtnCallBack);
}

void OptionalGuide::StopGuide() {
    StopSwingAndListener();
    Engine::Prefs::SetInt(m_GuideferbsString, 1);
    sceneObject()->SetActive(false);
}

void OptionalGuide::HideGuide() {
    if (!sceneObject()->activeInTree()) return;
    StopSwingAndListener();
    if (Engine::Image* hand = m_GuideHand.Get()) hand->transform()->position(StartVector3);
    sceneObject()->SetActive(false);
    // Reopens the guard at the top of StartGuide.
    IsInit = false;
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::OptionalGuide, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::OptionalGuide)
