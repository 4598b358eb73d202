// Notices and offers around the chat levels.
//
//   CheckNetWorkPanel    (UIID::CheckNetWorkPanel) no network: counts its
//                        openings ("CheckNetWorkTimes", "network_error_times").
//                        Its button checks again: back online it closes, still
//                        offline it quits the game.
//   CheatPlayVideoPanel  (UIID::CheatPlayVideoPanel) a rewarded video before
//                        the level's mini-game ("CheatPlayVideo"); however it
//                        closes, the level map goes and the mini-game panel
//                        opens.
//   GetBackgroundPanel   (UIID::GetBackgroundPanel) args [background number,
//                        continue callback, back callback]: a rewarded video
//                        takes the background; the back button shows after 3 s.
//                        A number outside the icon list logs an error and the
//                        panel closes.
//   PrivacyAgreementPanel (UIID::PrivacyAgreementPanel) args [a routine
//                        factory, std::function<Engine::Routine()>]: agree runs
//                        the routine on the game's root actor, so it outlives
//                        the panel, and writes "PrivacyAgreementPanelShowed".
//                        The factory is not kept: it should return a routine
//                        whose parameters hold what it needs (a lambda that
//                        is itself a coroutine would lose its captures).
//
// Main thread only.
#pragma once

#include <functional>

#include "framework/ui/AbstractAnimPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

namespace Corbell::Game {

class CheckNetWorkPanel : public Ostrel::AbstractAnimPanel {
public:
    static constexpr const char* kTimesKey = "CheckNetWorkTimes";

    CheckNetWorkPanel() = default;
    CheckNetWorkPanel(const CheckNetWorkPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<CheckNetWorkPanel>& f);

    void OnCloseBtnClick();
    Engine::Button* closeBtn() const { return m_BtnCloses.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnPanelHideComplete() override;
    void OnClose() override;

private:
    Engine::Handle<Engine::Button> m_BtnCloses;
};

class CheatPlayVideoPanel : public Ostrel::AbstractAnimPanel {
public:
    CheatPlayVideoPanel() = default;
    CheatPlayVideoPanel(const CheatPlayVideoPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<CheatPlayVideoPanel>& f);

    void OnPlayBtnClick();
    void OnDeclineBtnClick();
    Engine::Button* playBtn() const { return m_BtnPlay.Get(); }
    Engine::Button* closeBtn() const { return m_BtnCloses.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;

private:
    Engine::Handle<Engine::Button> m_BtnPlay;
    Engine::Handle<Engine::Button> m_BtnCloses;
};

class GetBackgroundPanel : public Ostrel::AbstractAnimPanel {
public:
    GetBackgroundPanel() = default;
    GetBackgroundPanel(const GetBackgroundPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<GetBackgroundPanel>& f);

    void OnTakeBtnClick();
    void LookRewardADCallBack(bool obj);
    void GetNewBackground();
    void OnContinueClick();
    void OnBackClick();

    int backgroundNum() const { return m_BackgroundNum; }
    Engine::Button* continueBtn() const { return m_ContinueBtn.Get(); }
    Engine::Button* backBtn() const { return m_BackBtn.Get(); }
    Engine::Image* backGroudImg() const { return m_BackGroudImg.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;

private:
    Engine::Routine BackBtnDelayShow();

    Engine::Handle<Engine::Button> m_ContinueBtn;
    Engine::Handle<Engine::Button> m_BackBtn;
    Engine::Handle<Engine::Image> m_BackGroudImg;
    Engine::Handle<Engine::Transform> m_Panel;
    Engine::Handle<Engine::Image> m_Mask;
    std::function<void()> m_ContinueBtnCallBack;
    std::function<void()> m_BackBtnCallBack;
    int m_BackgroundNum = 0;
    Engine::RoutineHandle m_BackBtnCoroutine;
    Engine::Sequence m_Entrance;
};

class PrivacyAgreementPanel : public Ostrel::AbstractAnimPanel {
public:
    static constexpr const char* kShowedKey = "PrivacyAgreementPanelShowed";
    using RoutineFactory = std::function<Engine::Routine()>;

    PrivacyAgreementPanel() = default;
    PrivacyAgreementPanel(const PrivacyAgreementPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<PrivacyAgreementPanel>& f);

    void OnAgreeBtnClick();
    Engine::Button* agreeBtn() const { return m_AgreeBtn.Get(); }
    Engine::Button* disAgreeBtn() const { return m_DisAgreeBtn.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    Engine::Handle<Engine::Button> m_AgreeBtn;
    Engine::Handle<Engine::Button> m_DisAgreeBtn;
    Engine::Handle<Engine::Button> m_PrivacyPolicyBtn;
    Engine::Handle<Engine::Button> m_UserPolicyBtn;
    RoutineFactory m_OnAgree;
};

} // namespace Corbell::Game
