// A one-time hint next to a button: a hand swinging towards a target and a
// localised text, shown until the player presses that button once. The
// preference key "OptionalGuide" + the language key holds 1 once done.
//
//   if (hint->StartGuide("Hint_Shop", shopButton)) { /* showing */ }
//
// Placed in templates; nothing in the game opens it. Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class OptionalGuide : public Engine::Component {
public:
    static constexpr const char* kKeyFormat = "OptionalGuide{0}";

    OptionalGuide() = default;
    OptionalGuide(const OptionalGuide& other)
        : Engine::Component(other), m_GuideHand(other.m_GuideHand), m_GuideTarget(other.m_GuideTarget),
          m_GuideText(other.m_GuideText), m_GuideStr(other.m_GuideStr), m_TargetBtn(other.m_TargetBtn) {}
    static void DeclareFields(Engine::FieldList<OptionalGuide>& f);

    // True when the hint is now showing.
    bool StartGuide(const std::string& Guidestring, Engine::Button* button);
    // Neither done (as far as this object knows) nor started.
    bool IsNeedGuide() const { return !IsGuideOver && !IsInit; }
    void ClickBtnCallBack() { StopGuide(); }
    // Ends the hint for good (key 1).
    void StopGuide();
    // Hides it for now; StartGuide may show it again.
    void HideGuide();

    Engine::Handle<Engine::Image> m_GuideHand;
    Engine::Handle<Engine::SceneObject> m_GuideTarget;
    Engine::Handle<Engine::Text> m_GuideText;
    std::string m_GuideStr;
    Engine::Tween m_Tweener;
    Engine::Handle<Engine::Button> m_TargetBtn;
    std::string m_GuideferbsString;
    bool IsInit = false;
    bool IsGuideOver = false;
    Engine::Vector3 StartVector3;

private:
    void StopSwingAndListener();
};

} // namespace Corbell::Game
