/*
 * Runs four animated panels that share one pattern: OnUIInit wires the buttons once the base is
 * set up, OnPanelOpen reads the arguments, and a click ends in closing the panel. Follow-up work
 * sits either in OnClose, where it happens for each way of closing, or in callbacks passed in by
 * the opener. The two panels that offer a rewarded video hold themselves through a handle while it
 * plays, since the panel may be gone when the answer comes. IsCheating skips the video in both.
 */
#include "game/core/settings/OfferPanels.h"

#include <string>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/startup/GameMgr.h"
#include "game/core/base/UIID.h"
#include "game/core/assets/BackgroundData.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/levels/BetweenLevels.h"
#include "game/core/settings/PolicyConfig.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/NetInfo.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"

namespace Corbell::Game {

namespace {
// Does nothing when no GameplayMgr exists. The flag goes up in OnUIInit and OnPanelOpen and comes
// down in OnClose.
void SetNetworkPanelShowing(bool value) {
    if (GameplayMgr* gameplay = GameplayMgr::S()) gameplay->isNetworkPanelShowing = value;
}
} // namespace

// ---- CheckNetWorkPanel --------------------------------------------------------------------

void CheckNetWorkPanel::DeclareFields(Engine::FieldList<CheckNetWorkPanel>& f) {
    // Inherit takes in the base panel's fields; without it only the field added here would be
    // declared.
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("m_BtnCloses", &CheckNetWorkPanel::m_BtnCloses);
}

void CheckNetWorkPanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    SetNetworkPanelShowing(true);
    if (auto* b = m_BtnCloses.Get()) b->onClick().AddListener(this, &CheckNetWorkPanel::OnCloseBtnClick);
}

void CheckNetWorkPanel::OnPanelOpen(const Ostrel::Args& /*args*/) {
    // Set again here because OnClose clears the flag, so a panel that is reopened without a new
    // OnUIInit still raises it.
    SetNetworkPanelShowing(true);
    OpenDependPanel(Ostrel::EngineUI::MaskPanel, -1, Ostrel::EmptyArgs);
    // The count is kept in the preferences, so it runs on across sessions; the first opening ever
    // stores and sends 1.
    const int times = Engine::Prefs::GetInt(kTimesKey, 0) + 1;
    Engine::Prefs::SetInt(kTimesKey, times);
    BetweenLevels::SendEventDic("network_error_times", {{"times", std::to_string(times)}});
}

void CheckNetWorkPanel::OnCloseBtnClick() {
    // A passing outage should not end the game: only quit while still offline.
    if (Engine::NetInfo::internetReachability() != Engine::NetworkReachability::NotReachable) {
        CloseSelfPanel();
        return;
    }
    Engine::Application::Quit();
}

// Once the hide animation has ended the panel also closes itself, which leads to OnClose and so
// lowers the flag.
void CheckNetWorkPanel::OnPanelHideComplete() {
    AbstractAnimPanel::OnPanelHideComplete();
    CloseSelfPanel();
}

void CheckNetWorkPanel::OnClose() { SetNetworkPanelShowing(false); }

// ---- CheatPlayVideoPanel ------------------------------------------------------------------

void CheatPlayVideoPanel::DeclareFields(Engine::FieldList<CheatPlayVideoPanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("m_BtnPlay", &CheatPlayVideoPanel::m_BtnPlay).Add("m_BtnCloses", &CheatPlayVideoPanel::m_BtnCloses);
}

void CheatPlayVideoPanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    if (auto* b = m_BtnPlay.Get()) b->onClick().AddListener(this, &CheatPlayVideoPanel::OnPlayBtnClick);
    if (auto* b = m_BtnCloses.Get()) b->onClick().AddListener(this, &CheatPlayVideoPanel::OnDeclineBtnClick);
}

void CheatPlayVideoPanel::OnPanelOpen(const Ostrel::Args& /*args*/) {
    OpenDependPanel(Ostrel::EngineUI::MaskPanel, -1, Ostrel::EmptyArgs);
}

// The choice is reported before the video starts, so the event counts clicks on play and not
// finished videos.
void CheatPlayVideoPanel::OnPlayBtnClick() {
    BetweenLevels::SendEventDic("game_special",
                                {{"is_start", "true"}, {"game_id", std::to_string(BetweenLevels::CurLevel())}});
    if (BetweenLevels::IsCheating()) {
        CloseSelfPanel();
        return;
    }
    // The callback may run after the panel was destroyed; the handle then tests false and nothing
    // is touched. The answer itself is ignored: the panel closes with either value.
    Engine::Handle<CheatPlayVideoPanel> self(this);
    Ostrel::AdsMgr::S().PlayRewardAd("CheatPlayVideo", Ostrel::Run<bool>([self](bool) {
                                         if (self) self->CloseSelfPanel();
                                     }),
                                     Ostrel::Run<>(), "Reward0");
}

void CheatPlayVideoPanel::OnDeclineBtnClick() {
    BetweenLevels::SendEventDic("game_special",
                                {{"is_start", "false"}, {"game_id", std::to_string(BetweenLevels::CurLevel())}});
    CloseSelfPanel();
}

// Play and decline both end here through CloseSelfPanel, so the move to the mini-game is written
// once. The level panel is closed and the data update sent before the mini-game panel opens.
void CheatPlayVideoPanel::OnClose() {
    BetweenLevels::ClosePanel(UIID::LevelPanelABTest);
    Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameData);
    BetweenLevels::OpenTopPanel(UIID::SmallGamePanel);
}

// ---- GetBackgroundPanel -------------------------------------------------------------------

void GetBackgroundPanel::DeclareFields(Engine::FieldList<GetBackgroundPanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("m_ContinueBtn", &GetBackgroundPanel::m_ContinueBtn)
        .Add("m_BackBtn", &GetBackgroundPanel::m_BackBtn)
        .Add("m_BackGroudImg", &GetBackgroundPanel::m_BackGroudImg)
        .Add("m_Panel", &GetBackgroundPanel::m_Panel)
        .Add("m_Mask", &GetBackgroundPanel::m_Mask);
}

void GetBackgroundPanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    if (auto* b = m_ContinueBtn.Get()) b->onClick().AddListener(this, &GetBackgroundPanel::OnTakeBtnClick);
    if (auto* b = m_BackBtn.Get()) b->onClick().AddListener(this, &GetBackgroundPanel::OnBackClick);
}

// The button is fetched again after the wait, because it may have been destroyed during those
// three seconds.
Engine::Routine GetBackgroundPanel::BackBtnDelayShow() {
    if (auto* b = m_BackBtn.Get()) b->sceneObject()->SetActive(false);
    co_await Engine::WaitGameSeconds{3};
    if (auto* b = m_BackBtn.Get()) b->sceneObject()->SetActive(true);
}

void GetBackgroundPanel::OnPanelOpen(const Ostrel::Args& args) {
    m_BackBtnCoroutine = StartRoutine(BackBtnDelayShow());
    // An argument that is missing or of another type comes back as null. The callbacks then become
    // empty and are skipped later, while the number becomes 0 and fails the range test below.
    // Assigning all three on each opening also drops the values of an earlier one.
    const int* number = Ostrel::ArgAs<int>(args, 0);
    m_BackgroundNum = number != nullptr ? *number : 0;
    const auto* onContinue = Ostrel::ArgAs<std::function<void()>>(args, 1);
    m_ContinueBtnCallBack = onContinue != nullptr ? *onContinue : std::function<void()>();
    const auto* onBack = Ostrel::ArgAs<std::function<void()>>(args, 2);
    m_BackBtnCallBack = onBack != nullptr ? *onBack : std::function<void()>();

    std::shared_ptr<const BackgroundData> data = BackgroundData::Load();
    const int icons = data != nullptr ? static_cast<int>(data->m_BackGroundIcons.size()) : 0;
    // Background numbers start at 1: with 8 icons, 1 to 8 pass. Data that failed to load counts as
    // 0 icons, so every number is refused and data is not null past this point.
    if (m_BackgroundNum < 1 || m_BackgroundNum > icons) {
        Ostrel::Log::e("GetBackgroundPanel: background {0} is not among the {1} background icons", m_BackgroundNum,
                       icons);
        CloseSelfPanel();
        return;
    }
    if (auto* img = m_BackGroudImg.Get()) img->sprite(data->GetBackgroundIcon(m_BackgroundNum));

    Engine::Transform* box = m_Panel.Get();
    Engine::Image* mask = m_Mask.Get();
    // Box and mask start invisible, so nothing flashes up during the 0.3 s pause. Then the mask
    // fades to half opacity while the box grows to full size with a slight overshoot, both over
    // 0.5 s, which ends the entrance after 0.8 s.
    if (box != nullptr) box->localScale(Engine::Vector3(0, 0, 0));
    if (mask != nullptr) mask->color(Engine::Color(0, 0, 0, 0));
    m_Entrance = Engine::TweenManager::Main().NewSequence();
    m_Entrance.AppendInterval(0.3f);
    if (mask != nullptr) m_Entrance.Append(Engine::Tweens::Fade(mask, 0.5f, 0.5f));
    if (box != nullptr) m_Entrance.Join(Engine::Tweens::Scale(box, 1.0f, 0.5f).SetEase(Engine::Ease::OutBack));
}

void GetBackgroundPanel::OnTakeBtnClick() {
    // Cheating goes straight to the reward. The false passed here has no effect, as
    // LookRewardADCallBack does not read its argument.
    if (BetweenLevels::IsCheating()) {
        LookRewardADCallBack(false);
        return;
    }
    Engine::Handle<GetBackgroundPanel> self(this);
    Ostrel::AdsMgr::S().PlayRewardAd("FaildPanel_Again", Ostrel::Run<bool>([self](bool clicked) {
                                         if (self) self->LookRewardADCallBack(clicked);
                                     }),
                                     Ostrel::Run<>(), "Reward0");
}

// The background is set before OnContinueClick, so the opener's continue callback already finds
// the new one in the player data.
void GetBackgroundPanel::LookRewardADCallBack(bool /*obj*/) {
    Engine::LogSink::Error("观看激励视频成功");
    GetNewBackground();
    OnContinueClick();
}

void GetBackgroundPanel::GetNewBackground() {
    // Without player data nothing is stored, yet the panel still closes and the continue callback
    // still runs.
    if (PlayerInfoData* player = BetweenLevels::Player()) player->SetCurrentBackground(m_BackgroundNum);
}

void GetBackgroundPanel::OnContinueClick() {
    // The local copy stays callable whatever closing does to the panel and its members. The
    // callback runs last, so it may open another panel after this one has been told to close.
    std::function<void()> callback = m_ContinueBtnCallBack;
    CloseSelfPanel();
    if (callback) callback();
}

void GetBackgroundPanel::OnBackClick() {
    std::function<void()> callback = m_BackBtnCallBack;
    CloseSelfPanel();
    if (callback) callback();
}

void GetBackgroundPanel::OnClose() {
    // A panel can close within the three seconds or during the entrance, also by the early exit
    // for a bad number. Stopping both keeps them from changing the button, box or mask of a closed
    // panel.
    if (m_BackBtnCoroutine) StopRoutine(m_BackBtnCoroutine);
    m_BackBtnCoroutine = {};
    if (m_Entrance) m_Entrance.Kill();
}

// ---- PrivacyAgreementPanel ----------------------------------------------------------------

void PrivacyAgreementPanel::DeclareFields(Engine::FieldList<PrivacyAgreementPanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("m_AgreeBtn", &PrivacyAgreementPanel::m_AgreeBtn)
        .Add("m_DisAgreeBtn", &PrivacyAgreementPanel::m_DisAgreeBtn)
        .Add("m_PrivacyPolicyBtn", &PrivacyAgreementPanel::m_PrivacyPolicyBtn)
        .Add("m_UserPolicyBtn", &PrivacyAgreementPanel::m_UserPolicyBtn);
}

void PrivacyAgreementPanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    if (auto* b = m_AgreeBtn.Get()) b->onClick().AddListener(this, &PrivacyAgreementPanel::OnAgreeBtnClick);
    // Refusing quits the game and writes no key.
    if (auto* b = m_DisAgreeBtn.Get()) b->onClick().AddListener([] { Engine::Application::Quit(); });
    if (auto* b = m_PrivacyPolicyBtn.Get()) {
        // The address is built at the click and not when the panel is set up, so the settings
        // asset is looked up on each click.
        b->onClick().AddListener([] { Engine::Application::OpenURL(PolicyConfig::PrivacyUrl()); });
    }
    if (auto* b = m_UserPolicyBtn.Get()) {
        b->onClick().AddListener([] { Engine::Application::OpenURL(PolicyConfig::UserUrl()); });
    }
}

void PrivacyAgreementPanel::OnPanelOpen(const Ostrel::Args& args) {
    const auto* factory = Ostrel::ArgAs<RoutineFactory>(args, 0);
    // With no factory given, agreeing only writes the key and closes the panel.
    m_OnAgree = factory != nullptr ? *factory : RoutineFactory();
}

void PrivacyAgreementPanel::OnAgreeBtnClick() {
    // The routine belongs to the game, not to this panel, which closes now.
    if (m_OnAgree) {
        // Without a GameMgr the routine is dropped with an error, but the agreement is still
        // recorded and the panel still closes.
        if (GameMgr* root = GameMgr::S()) root->StartRoutine(m_OnAgree());
        else Ostrel::Log::e("PrivacyAgreementPanel: no root actor to run the agreed routine on");
    }
    Engine::Prefs::SetInt(kShowedKey, 1);
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->ClosePanel(this);
}

} // namespace Corbell::Game

// Each panel needs both entries: the class with AbstractPanel as its base, and the fields listed
// in its DeclareFields.
ENGINE_REGISTER_CLASS(Corbell::Game::CheckNetWorkPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::CheckNetWorkPanel)
ENGINE_REGISTER_CLASS(Corbell::Game::CheatPlayVideoPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::CheatPlayVideoPanel)
ENGINE_REGISTER_CLASS(Corbell::Game::GetBackgroundPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::GetBackgroundPanel)
ENGINE_REGISTER_CLASS(Corbell::Game::PrivacyAgreementPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::PrivacyAgreementPanel)
