/*
 * Runs two panels over the wood board. The hourglass panel picks an offer when it opens, works out
 * how many seconds of chest wait each button is worth, and sends the chosen number with
 * OnReduceTimeCountDown; when it closes, the board controller is put back into its Game state. Its
 * timers and its advertisement callback hold a handle instead of a pointer, so a call that comes
 * after the panel is gone does nothing. The board editor fills its grids with copies of one
 * toggle, and on confirm reads them into a WoodenblockSettingData that goes out with
 * OnMapSettings.
 */
#include "game/woodblock/WoodToolPanels.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/UpEventMgr.h"
#include "framework/sdk/core/SDKEventID.h"
#include "game/core/base/DeveloperKeys.h"
#include "game/core/base/EventID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/woodblock/WoodChest.h"
#include "game/woodblock/WoodServices.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Corbell::Game {

namespace {

PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }

void Show(const Engine::Handle<Engine::SceneObject>& h, bool on) {
    if (Engine::SceneObject* o = h.Get()) o->SetActive(on);
}

void ShowButton(const Engine::Handle<Engine::Button>& h, bool on) {
    if (Engine::Button* b = h.Get()) b->sceneObject()->SetActive(on);
}

void SetText(const Engine::Handle<Engine::Text>& h, const std::string& v) {
    if (Engine::Text* t = h.Get()) t->text(v);
}

int ChestLeft() { return TreasureChestDataMgr::S().m_LeftCountDown; }

} // namespace

// ---- SandglassPanel ----

void SandglassPanel::DeclareFields(Engine::FieldList<SandglassPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_QuitButton", &SandglassPanel::m_QuitButton)
        .Add("m_ChangePuzzleButton", &SandglassPanel::m_ChangePuzzleButton)
        .Add("m_TimeText", &SandglassPanel::m_TimeText)
        .Add("m_RewoardTimeText", &SandglassPanel::m_RewoardTimeText)
        .Add("m_QuitTimeText", &SandglassPanel::m_QuitTimeText)
        .Add("m_MainObj", &SandglassPanel::m_MainObj)
        .Add("m_BackGround", &SandglassPanel::m_BackGround)
        .Add("m_SandFx", &SandglassPanel::m_SandFx)
        .Add("m_GuidADImg", &SandglassPanel::m_GuidADImg)
        .Add("m_Adpanel_A", &SandglassPanel::m_Adpanel_A)
        .Add("m_AdBtn_A", &SandglassPanel::m_AdBtn_A)
        .Add("m_QuitBtn_A", &SandglassPanel::m_QuitBtn_A)
        .Add("m_Text_A", &SandglassPanel::m_Text_A);
}

std::string SandglassPanel::CutLabel(int seconds) {
    // Minutes rounded up: 1800 s is 30 minutes, 59 s one minute, 0 s none.
    const int minutes = seconds <= 0 ? 0 : (seconds + 59) / 60;
    return "-" + std::to_string(minutes) + "m";
}

void SandglassPanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractPanel::OnPanelOpen(args);
    m_IsOpen = true;
    int d = 0;
    // Argument 0, when it is an int, picks which sand effect to show; no argument or another type
    // leaves effect 0.
    if (!args.empty())
        if (const int* v = std::any_cast<int>(&args[0])) d = *v;
    isOpenedTips = false;
    Show(m_BackGround, false);
    // The card starts at zero size. The first timer below grows it at 0.7 s and the second shows
    // the background at 1.2 s.
    if (Engine::RectTransform* card = m_MainObj.Get()) card->transform()->localScale(Engine::Vector3(0, 0, 0));
    if (d >= 0 && static_cast<std::size_t>(d) < m_SandFx.size()) Show(m_SandFx[static_cast<std::size_t>(d)], true);
    Engine::Handle<SandglassPanel> self(this);
    if (Ostrel::Timer* timer = Ostrel::Timer::S()) {
        // The ids are kept so that BeforDestroy can cancel whatever has not fired yet.
        m_Timers.push_back(timer->Post2Scale(
            Ostrel::Run<int>([self](int) {
                SandglassPanel* me = self.Get();
                if (!me) return;
                if (Engine::RectTransform* card = me->m_MainObj.Get())
                    Engine::Tweens::Scale(card->transform(), 1.0f, 0.5f).SetEase(Engine::Ease::OutBack);
                GameAudioMgr::S().PlayOneShot(GameAudioClips::OpenPanel);
            }),
            0.7f, 1));
        m_Timers.push_back(timer->Post2Scale(Ostrel::Run<int>([self](int) {
                                                 if (SandglassPanel* me = self.Get()) Show(me->m_BackGround, true);
                                             }),
                                             1.2f, 1));
    }
    SetLeftTime();
    PlayerInfoData* p = Player();
    if (p) {
        p->SetSandCount(1);
        p->AddTotalSandtime(1);
        countInOneGame = p->sandCount;
    }
    for (const auto& b : m_ChangePuzzleButton) ShowButton(b, false);
    // Range ends before its upper bound, so the draw is 0 to 99: 0 to 20 gives the small offer (21
    // draws in 100), 21 to 99 the large one.
    const int b = m_OfferDraw >= 0 ? m_OfferDraw : Engine::EngineRandom::Range(0, 100);
    // Both amounts are worked out before the branches, because the tutorial branch then replaces
    // reduceTime_AD and its label with the whole wait.
    GetSandGlassQuitTime();
    GetSandGlassAdTime();
    // Without player data the tutorial counts as finished.
    const int step = p ? p->guidNum : 8;
    // Steps below 8 belong to the tutorial, the same limit as guidNum <= 7 in OnClickAdBtn. The
    // two must change together, or the whole wait would be offered here and an advertisement
    // played there.
    if (step < 8) {
        reduceTime_AD = ChestLeft();
        ShowButton(m_QuitButton, false);
        SetText(m_RewoardTimeText, CutLabel(reduceTime_AD));
        if (m_ChangePuzzleButton.size() > 1) ShowButton(m_ChangePuzzleButton[1], true);
        Show(m_GuidADImg, false);
    } else if (b >= kSmallOfferBelow) {
        if (m_ChangePuzzleButton.size() > 1) ShowButton(m_ChangePuzzleButton[1], true);
        ShowButton(m_QuitButton, false);
        // The quit button comes 3 s late, so the rewarded offer stands alone first.
        if (Ostrel::Timer* timer = Ostrel::Timer::S())
            m_Timers.push_back(timer->Post2Scale(Ostrel::Run<int>([self](int) {
                                                     if (SandglassPanel* me = self.Get())
                                                         ShowButton(me->m_QuitButton, true);
                                                 }),
                                                 3.0f, 1));
    } else {
        // In the small offer only button 0 shows. Its first press opens a second card that carries
        // the rewarded offer.
        if (!m_ChangePuzzleButton.empty()) ShowButton(m_ChangePuzzleButton[0], true);
        ShowButton(m_QuitButton, false);
    }
    if (!m_ChangePuzzleButton.empty())
        if (Engine::Button* e = m_ChangePuzzleButton[0].Get())
            e->onClick().AddListener(this, &SandglassPanel::OnClickFreeAdBtn);
    if (m_ChangePuzzleButton.size() > 1)
        if (Engine::Button* e = m_ChangePuzzleButton[1].Get())
            e->onClick().AddListener(this, &SandglassPanel::OnClickAdBtn);
    if (Engine::Button* e = m_AdBtn_A.Get()) e->onClick().AddListener(this, &SandglassPanel::OnClickAdBtn);
    if (Engine::Button* e = m_QuitButton.Get()) e->onClick().AddListener(this, &SandglassPanel::OnClickAdQuitBtn);
    if (Engine::Button* e = m_QuitBtn_A.Get()) e->onClick().AddListener(this, &SandglassPanel::OnClickQuitBtnA);
}

// The minutes become seconds, capped at what the chest still needs: 5 minutes with 200 s left
// gives 200 s, and the label reads -4m.
void SandglassPanel::GetSandGlassQuitTime() {
    getReduceTime_ADQuit = DoPemvickMisionMgr::S().GetHg_Ad_f();
    reduceTime_ADQuit = std::min(getReduceTime_ADQuit * 60, ChestLeft());
    SetText(m_QuitTimeText, CutLabel(reduceTime_ADQuit));
}

// Capped like the quit amount. It is written on the main card and on the second card, since
// OnClickAdBtn serves a button on each of them.
void SandglassPanel::GetSandGlassAdTime() {
    getReduceTime_AD = DoPemvickMisionMgr::S().GetHg_Ad();
    reduceTime_AD = std::min(getReduceTime_AD * 60, ChestLeft());
    SetText(m_RewoardTimeText, CutLabel(reduceTime_AD));
    SetText(m_Text_A, CutLabel(reduceTime_AD));
}

// Text 0 takes the minutes and text 1 the seconds, both padded to two digits: 125 s shows 02 and
// 05. With fewer than two texts nothing is written.
void SandglassPanel::SetLeftTime() {
    if (m_TimeText.size() < 2) return;
    const int t = ChestLeft();
    if (t <= 0) {
        SetText(m_TimeText[0], "00");
        SetText(m_TimeText[1], "00");
        return;
    }
    SetText(m_TimeText[0], (t < 600 ? "0" : "") + std::to_string(t / 60));
    SetText(m_TimeText[1], (t % 60 < 10 ? "0" : "") + std::to_string(t % 60));
}

void SandglassPanel::Update() {
    AbstractPanel::Update();
    if (m_IsOpen) SetLeftTime();
}

// The type tells which way was chosen: 1 the free offer, 2 the rewarded button, 3 the quit button.
// Type 2 is reported at the press, before the outcome of the video is known.
void SandglassPanel::Report(int type) {
    PlayerInfoData* p = Player();
    Ostrel::UpEventMgr::S().w_hourglass_trig(countInOneGame, type, 0, reduceTime_AD, reduceTime_ADQuit,
                                             p ? p->totalSandtime : 0);
}

// The flag goes down first, so another press or a late reward finds the panel closed and cuts
// nothing more.
void SandglassPanel::CloseSelf() {
    m_IsOpen = false;
    CloseSelfPanel();
}

void SandglassPanel::OnClickAdBtn() {
    if (!m_IsOpen) return;
    PlayerInfoData* p = Player();
    if (p && p->guidNum <= 7) {
        // The tutorial's offer: the whole wait, without an advertisement.
        p->AddGuidNumber();
        Ostrel::EventSystem::S().Send(EventID::OnGuidPuss);
        Ostrel::EventSystem::S().Send(EventID::OnReduceTimeCountDown, Ostrel::MakeArgs(reduceTime_AD));
        CloseSelf();
    } else {
        Engine::Handle<SandglassPanel> self(this);
        Ostrel::AdsMgr::S().PlayRewardAd("SandglassPanelReward", Ostrel::Run<bool>([self](bool) {
                                             if (SandglassPanel* me = self.Get()) me->OnRewardSuccess();
                                         }),
                                         Ostrel::Run<>(), "Reward0");
    }
    Report(2);
}

void SandglassPanel::OnRewardSuccess() {
    // The panel may have been closed while the video ran; the check keeps one opening from cutting
    // the wait twice.
    if (!m_IsOpen) return;
    Ostrel::EventSystem::S().Send(EventID::OnReduceTimeCountDown, Ostrel::MakeArgs(reduceTime_AD));
    CloseSelf();
}

void SandglassPanel::RequestInterstitial() {
    PlayerInfoData* p = Player();
    Ostrel::AdsMgr::S().PlayInterAd("SandglassPanelInter", Ostrel::Run<bool>(), p ? p->curLevel : 1, "Inter0",
                                    "MainInter");
}

void SandglassPanel::OnClickFreeAdBtn() {
    if (!m_IsOpen) return;
    // The first press only opens the second card. OnClickQuitBtnA hides that card but leaves
    // isOpenedTips set, so the next press on button 0 takes the cut.
    if (!isOpenedTips) {
        isOpenedTips = true;
        Show(m_Adpanel_A, true);
        return;
    }
    Ostrel::EventSystem::S().Send(EventID::OnReduceTimeCountDown, Ostrel::MakeArgs(reduceTime_ADQuit));
    RequestInterstitial();
    Report(1);
    CloseSelf();
}

// Gives the same cut as the free offer, but at the first press and without the second card.
void SandglassPanel::OnClickAdQuitBtn() {
    if (!m_IsOpen) return;
    Ostrel::EventSystem::S().Send(EventID::OnReduceTimeCountDown, Ostrel::MakeArgs(reduceTime_ADQuit));
    RequestInterstitial();
    CloseSelf();
    Report(3);
}

void SandglassPanel::OnClickQuitBtnA() { Show(m_Adpanel_A, false); }

// Puts the board back into play. A controller that no longer exists, as when the scene is going
// away, is skipped.
void SandglassPanel::OnClose() {
    AbstractPanel::OnClose();
    m_IsOpen = false;
    if (WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S()) ctrl->ChangeFsmState(WoodenCtrlFsmState::Game);
}

void SandglassPanel::BeforDestroy() {
    m_IsOpen = false;
    if (Ostrel::Timer* timer = Ostrel::Timer::S())
        for (int id : m_Timers) timer->Cancel(id);
    m_Timers.clear();
    AbstractPanel::BeforDestroy();
}

// ---- CheatingPanel ----

void CheatingPanel::DeclareFields(Engine::FieldList<CheatingPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_ConfirmButton", &CheatingPanel::m_ConfirmButton)
        .Add("m_SuccessWithDraw", &CheatingPanel::m_SuccessWithDraw)
        .Add("m_Toggle", &CheatingPanel::m_Toggle)
        .Add("m_MapToggleC", &CheatingPanel::m_MapToggleC)
        .Add("m_Puzzle_C", &CheatingPanel::m_Puzzle_C);
}

void CheatingPanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractPanel::OnPanelOpen(args);
    BuildUI();
    if (Engine::Button* b = m_ConfirmButton.Get()) b->onClick().AddListener(this, &CheatingPanel::OnClickConfirmButton);
    if (Engine::Button* b = m_SuccessWithDraw.Get())
        b->onClick().AddListener(this, &CheatingPanel::OnClickSuccessWithDraw);
}

void CheatingPanel::BuildUI() {
    Engine::SceneObject* toggle = m_Toggle.Get();
    // The grid of empty handles is made before the template is checked, so MapToggle stays in
    // range and answers null when there is no template.
    m_MapToggles.assign(10, std::vector<Engine::Handle<Engine::Toggle>>(10));
    m_PuzzleToggles.clear();
    if (!toggle) return;
    auto copyUnder = [toggle](Engine::SceneObject* holder) -> Engine::Toggle* {
        if (!holder) return nullptr;
        Engine::SceneObject* copy = Engine::Object::Instantiate(toggle, holder->transform(), false);
        // Switched on explicitly, so the template itself may stay hidden in the scene.
        copy->SetActive(true);
        return copy->GetComponent<Engine::Toggle>();
    };
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) m_MapToggles[i][j] = copyUnder(m_MapToggleC.Get());
    for (int p = 0; p < 3; ++p) {
        m_PuzzleToggles.emplace_back(5, std::vector<Engine::Handle<Engine::Toggle>>(5));
        // A missing holder gives null handles in a full grid, not a shorter grid, so [p][k][l]
        // keeps its meaning for the other pieces.
        Engine::SceneObject* holder = static_cast<std::size_t>(p) < m_Puzzle_C.size() ? m_Puzzle_C[p].Get() : nullptr;
        for (int k = 0; k < 5; ++k)
            for (int l = 0; l < 5; ++l) m_PuzzleToggles[p][k][l] = copyUnder(holder);
    }
}

Engine::Toggle* CheatingPanel::MapToggle(int i, int j) const {
    // The size test also covers a call before BuildUI, when the outer list is still empty.
    if (i < 0 || i >= static_cast<int>(m_MapToggles.size()) || j < 0 || j >= 10) return nullptr;
    return m_MapToggles[i][j].Get();
}

Engine::Toggle* CheatingPanel::PuzzleToggle(int p, int k, int l) const {
    if (p < 0 || p >= static_cast<int>(m_PuzzleToggles.size()) || k < 0 || k >= 5 || l < 0 || l >= 5) return nullptr;
    return m_PuzzleToggles[p][k][l].Get();
}

void CheatingPanel::SaveSettinghData() {
    // Reset first, then every cell is written; a toggle that is missing counts as off.
    m_woodenblockSettingData.Init();
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const Engine::Toggle* t = MapToggle(i, j);
            m_woodenblockSettingData.mapToggles[i][j] = t && t->isOn();
        }
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 5; ++k)
            for (int l = 0; l < 5; ++l) {
                const Engine::Toggle* t = PuzzleToggle(p, k, l);
                m_woodenblockSettingData.puzzleToggles[p][k][l] = t && t->isOn();
            }
}

void CheatingPanel::OnClickConfirmButton() {
    SaveSettinghData();
    // The controller casts argument 0 to WoodenblockSettingData and ignores other types, so the
    // event has to carry exactly this type.
    Ostrel::EventSystem::S().Send(EventID::OnMapSettings, Ostrel::MakeArgs(m_woodenblockSettingData));
    CloseSelfPanel();
}

void CheatingPanel::OnClickSuccessWithDraw() {
    // A faked withdrawal success reaches the value events: in debug mode only.
    if (!DeveloperKeys::On()) return;
    Ostrel::EventSystem::S().Send(Ostrel::SDKEventID::OnWithDrawTaskSuccess);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::SandglassPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::SandglassPanel)
ENGINE_REGISTER_CLASS(Corbell::Game::CheatingPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::CheatingPanel)
