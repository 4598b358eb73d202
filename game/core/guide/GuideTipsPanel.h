// The guide's text panel: a character and a speech box fade in, then the
// texts type out one after another; the continue button steps through them
// and closes the panel after the last.
//
//   args[0] the texts (std::vector<std::string>)
//   args[1] optional: an action run after the panel closed (Ostrel::Run<> or std::function<void()>)
//   args[2] optional: an offset (Engine::Vector3) for the root holder
//
// No panel id of the game names it; screens register and open it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/ui/AbstractPanel.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class MyGuideTipsPanel : public Ostrel::AbstractPanel {
public:
    static constexpr float kCharSeconds = 0.03f;  // typing speed
    static constexpr float kContinueDelay = 0.5f; // real seconds before continue is accepted

    MyGuideTipsPanel() = default;
    MyGuideTipsPanel(const MyGuideTipsPanel& other)
        : Ostrel::AbstractPanel(other), m_GuideTips(other.m_GuideTips), m_Root(other.m_Root),
          m_ContinueBtn(other.m_ContinueBtn), m_GuideManImg(other.m_GuideManImg),
          m_GuideTextBgImg(other.m_GuideTextBgImg), m_NextImg(other.m_NextImg) {}
    static void DeclareFields(Engine::FieldList<MyGuideTipsPanel>& f);
    using Ostrel::AbstractPanel::OnPanelOpen;

    void TapContinue();
    void ToNextStep();
    void OnEndBtnClick();
    void DoTypeWritingText(const std::string& text);
    void CompleteTextImmediately();
    void ShowGuideImgByAnimate();

    int textIndex() const { return m_TextIndex; }
    bool isTypewriting() const { return m_IsTypewriting; }
    bool canContinue() const { return m_IsEndTypeWriting && m_IsCanContinueNext; }
    Engine::Text* tipsText() const { return m_GuideTips.Get(); }
    Engine::Button* continueButton() const { return m_ContinueBtn.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void BeforDestroy() override;

private:
    void OnTyped();

    Engine::Handle<Engine::Text> m_GuideTips;
    Engine::Handle<Engine::Transform> m_Root;
    Engine::Handle<Engine::Button> m_ContinueBtn;
    Engine::Handle<Engine::Image> m_GuideManImg;
    Engine::Handle<Engine::Image> m_GuideTextBgImg;
    Engine::Handle<Engine::Transform> m_NextImg;
    Engine::Vector3 m_Offset{0, 0, 0};
    std::vector<std::string> m_StringArray;
    int m_TextIndex = 0;
    std::function<void()> m_EndCallBack;
    Engine::Tween m_TextTween;
    Engine::Tween m_NextTween;
    Engine::Tween m_ContinueDelay;
    Engine::Sequence m_ShowAnimeSequence;
    bool m_IsTypewriting = false;
    bool m_IsEndTypeWriting = false;
    bool m_IsCanContinueNext = false;
};

} // namespace Corbell::Game
