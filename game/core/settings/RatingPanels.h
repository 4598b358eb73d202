// The three five-star prompts.
//
//   ReviewPanel    (UIID::ReviewPanel) the chat panel's prompt at level 3:
//                  submit reports the stars ("RateStar", then "RateStarWin"
//                  from three on with the store page, else "RateStarFail");
//                  every close writes "HasRate" = 1.
//   GameRatePanel  a simpler prompt without a panel id: a star tap writes
//                  "HasRate", and 0.3 s later five stars open the store page
//                  and the panel closes once.
//   RatePanel      (EngineUI::RatePanel, "Common/RatePanel") the platform
//                  services' prompt: a star reports "RateStar" with its index,
//                  the fourth and fifth open the store page, then it hides;
//                  the back key hides it too.
//
// Lower stars are turned on without their change notice, so one tap is one
// rating. Main thread only.
#pragma once

#include <vector>

#include "framework/ui/AbstractAnimPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Corbell::Game {

inline constexpr const char* kHasRateKey = "HasRate";

class ReviewPanel : public Ostrel::AbstractPanel {
public:
    ReviewPanel() = default;
    ReviewPanel(const ReviewPanel& other) : AbstractPanel(other) {}
    static void DeclareFields(Engine::FieldList<ReviewPanel>& f);

    void ShowStar(int index);
    void ClickOk();
    // Stars on from the first up to the first that is off.
    int Rating() const;
    Engine::Toggle* star(int i) const;
    Engine::Button* closeBtn() const { return m_BtnClose.Get(); }
    Engine::Button* sureBtn() const { return m_BtnSure.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;

private:
    std::vector<Engine::Handle<Engine::Toggle>> m_StarToggles;
    Engine::Handle<Engine::Button> m_BtnClose;
    Engine::Handle<Engine::Button> m_BtnSure;
};

class GameRatePanel : public Ostrel::AbstractPanel {
public:
    GameRatePanel() = default;
    GameRatePanel(const GameRatePanel& other) : AbstractPanel(other) {}
    static void DeclareFields(Engine::FieldList<GameRatePanel>& f);

    void ShowStar(int index);
    void OnSubmitButtonClick();
    Engine::Toggle* star(int i) const;
    Engine::Text* titleText() const { return m_TitleText.Get(); }
    Engine::Text* describeLabel() const { return m_DescribeLabel.Get(); }
    int starIndex() const { return m_StarIndex; }
    bool isClose() const { return IsClose; }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    void OnStarTimer();

    std::vector<Engine::Handle<Engine::Toggle>> m_StarToggles;
    Engine::Handle<Engine::Text> m_TitleText;
    Engine::Handle<Engine::Text> m_DescribeLabel;
    int m_StarIndex = 0;
    bool IsClose = false;
    bool m_IsRating = false;
};

} // namespace Corbell::Game

// The platform services' rating prompt.
class RatePanel : public Ostrel::AbstractAnimPanel {
public:
    RatePanel() = default;
    RatePanel(const RatePanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<RatePanel>& f);

    void ShowStar(int index);
    Ostrel::BackKeyCodeResult OnBackKeyDown() override;
    Engine::Toggle* star(int i) const;
    Engine::Text* describText() const { return m_DescribText.Get(); }
    Engine::Text* rateTipText() const { return m_RateTipText.Get(); }
    Engine::Button* closeBtn() const { return m_CloseBtn.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnPanelHideComplete() override;

private:
    std::vector<Engine::Handle<Engine::Toggle>> m_StarToggles;
    Engine::Handle<Engine::Text> m_TitleText;
    Engine::Handle<Engine::Text> m_DescribText;
    Engine::Handle<Engine::Text> m_RateTipText;
    Engine::Handle<Engine::Button> m_CloseBtn;
};
