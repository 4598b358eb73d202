/*
 * Shows the two dialogs at the end of a wood round and turns their clicks into events, state
 * requests, record changes and reports. LosePanel sends OnLosePanelClick with 0 or 1, and its
 * m_IsOpen flag keeps a late ad reward or a repeated click from sending a further answer.
 * GameEndPanel works in two stages: opening reads the scores and fixes the prop grants in its
 * fields, and the next button later writes those grants to the player record. SetPop therefore has
 * to run before AddPop.
 */
#include "game/woodblock/WoodPanels.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/widgets/RenderHelpers.h"
#include "game/woodblock/WoodServices.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

namespace {

// S() can be null; the report is then dropped and just the log line is written.
void Report(const std::string& name) {
    if (Ostrel::DataAnalysisMgr* a = Ostrel::DataAnalysisMgr::S()) a->CustomEvent(name);
    Engine::LogSink::Info("事件埋点：" + name);
}

// The dictionary is taken by value because CustomEventDic gets a pointer to it, valid until this
// function returns. The logged flag affects the log line alone, not the report.
void ReportDic(const std::string& name, Ostrel::EventDic dic, bool logged) {
    if (Ostrel::DataAnalysisMgr* a = Ostrel::DataAnalysisMgr::S()) a->CustomEventDic(name, &dic);
    if (logged) Engine::LogSink::Info("事件埋点：" + name);
}

} // namespace

// ---- LosePanel ----

void LosePanel::DeclareFields(Engine::FieldList<LosePanel>& f) {
    f.Inherit<AbstractAnimPanel>();
    f.Add("m_ChangePuzzleButton", &LosePanel::m_ChangePuzzleButton)
        .Add("m_QuitButton", &LosePanel::m_QuitButton)
        .Add("m_RawImg", &LosePanel::m_RawImg);
}

// The flag is raised here rather than in a constructor, so a panel opened again accepts clicks
// again. Without a RenderCamMgr in the scene the image keeps the texture it had.
void LosePanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractAnimPanel::OnPanelOpen(args);
    m_IsOpen = true;
    GameAudioMgr::S().PlayOneShot(GameAudioClips::OpenPanel);
    if (Engine::Button* b = m_ChangePuzzleButton.Get()) b->onClick().AddListener(this, &LosePanel::OnClickChangePuzzle);
    if (Engine::Button* b = m_QuitButton.Get()) b->onClick().AddListener(this, &LosePanel::OnClickQuit);
    if (Engine::RawImage* img = m_RawImg.Get())
        if (auto* cams = Engine::Object::FindFirst<RenderCamMgr>()) img->texture(cams->GetTexture());
}

void LosePanel::OnClose() {
    AbstractAnimPanel::OnClose();
    // Covers a closing that does not come through Close(), so that a pending ad reward is ignored
    // then too.
    m_IsOpen = false;
}

void LosePanel::Close() {
    m_IsOpen = false;
    CloseSelfPanel();
}

void LosePanel::OnClickChangePuzzle() {
    // The ad can outlast the panel, so the callback holds a handle and looks the panel up again
    // instead of keeping a raw this pointer.
    Engine::Handle<LosePanel> self(this);
    Ostrel::AdsMgr::S().PlayRewardAd("LosePanelReward", Ostrel::Run<bool>([self](bool) {
                                         if (LosePanel* panel = self.Get()) panel->OnRewardSuccess();
                                     }),
                                     Ostrel::Run<>(), "Reward0");
}

void LosePanel::OnRewardSuccess() {
    // A success arriving after the panel closed (given up meanwhile) is ignored.
    if (!m_IsOpen) return;
    Ostrel::EventSystem::S().Send(EventID::OnLosePanelClick, Ostrel::MakeArgs(0));
    DataAnlysiswFailTrig();
    Close();
}

void LosePanel::OnClickQuit() {
    if (!m_IsOpen) return;
    // Close() lowers m_IsOpen before the answer goes out, so a second click, or a reward that
    // comes in while listeners handle the event, stops at the check above.
    Close();
    Ostrel::EventSystem::S().Send(EventID::OnLosePanelClick, Ostrel::MakeArgs(1));
    DataAnlysisRestart();
    GameAudioMgr::S().PlayOneShot(GameAudioClips::Fail);
}

void LosePanel::DataAnlysisRestart() { Report("w_restart_click"); }
void LosePanel::DataAnlysiswFailTrig() { Report("w_fail_trig"); }

// ---- GameEndPanel ----

void GameEndPanel::DeclareFields(Engine::FieldList<GameEndPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_BestScoreText", &GameEndPanel::m_BestScoreText)
        .Add("m_CurScoreText", &GameEndPanel::m_CurScoreText)
        .Add("m_NextBtn", &GameEndPanel::m_NextBtn)
        .Add("m_BomCountText", &GameEndPanel::m_BomCountText)
        .Add("m_RotateCountText", &GameEndPanel::m_RotateCountText)
        .Add("m_ClearCountText", &GameEndPanel::m_ClearCountText);
}

void GameEndPanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractPanel::OnPanelOpen(args);
    GameAudioMgr::S().PlayOneShot(GameAudioClips::OpenPanel);
    ShowResult();
    if (Engine::Button* b = m_NextBtn.Get()) b->onClick().AddListener(this, &GameEndPanel::OnClickNext);
}

// The scores must be read before SetPop() compares them. Without a player record the fields keep
// their earlier values, 0 on a fresh panel, and the texts still get filled.
void GameEndPanel::ShowResult() {
    ADType = 3;
    if (PlayerInfoData* p = GameDataMgr::S().GetPlayerInfoData()) {
        m_CurScore = p->lastScore;
        m_BestScore = p->bastScore;
    }
    if (Engine::Text* t = m_CurScoreText.Get()) t->text(std::to_string(m_CurScore));
    if (Engine::Text* t = m_BestScoreText.Get()) t->text(std::to_string(m_BestScore));
    SetPop();
    Ostrel::EventDic dic;
    dic.Set("start_type", std::string("failure"));
    dic.Set("game_type", std::string("specialLevel"));
    dic.Set("game_id", std::string("10086"));
    // Every wood game ends so; reports rely on "is_win" being "true".
    dic.Set("is_win", std::string("true"));
    dic.Set("end_type", std::string("failure"));
    dic.Set("game_detail", std::string("null"));
    ReportDic("game_end", std::move(dic), false);
}

// Picks the grant by comparing the scores; a tie counts as reaching the best. With 120 against a
// best of 300 each prop gets 2, the labels read "+2" and the end type is 1. With 300 against 300
// each gets 4, the labels read "+4" and the type is 2. Nothing is written to the record yet.
void GameEndPanel::SetPop() {
    const int n = m_CurScore < m_BestScore ? 2 : 4;
    m_EndType = m_CurScore < m_BestScore ? 1 : 2;
    m_AddBomCount = m_AddRotateCount = m_AddClearCount = n;
    DataAnlysisEnd(static_cast<float>(m_EndType));
    const std::string label = "+" + std::to_string(n);
    for (auto* t : {m_BomCountText.Get(), m_RotateCountText.Get(), m_ClearCountText.Get()})
        if (t) t->text(label);
}

// Adds the amounts SetPop() left in the fields; had it not run they would be 0. OnPopChange goes
// out last, when the record already holds the new counts.
void GameEndPanel::AddPop() {
    if (PlayerInfoData* p = GameDataMgr::S().GetPlayerInfoData()) {
        p->SetRotateCount(p->rotateCount + m_AddRotateCount);
        p->SetBomCount(p->bomCount + m_AddBomCount);
        p->SetClearerCount(p->clearerCount + m_AddClearCount);
    }
    // Items 1 and 2 are the numbers the bomb and rotator buttons return from AnalyticsItem(), so
    // gains and uses can be matched.
    DataAnlysisSkill(1, m_EndType, m_AddBomCount);
    DataAnlysisSkill(2, m_EndType, m_AddRotateCount);
    Ostrel::EventSystem::S().Send(EventID::OnPopChange);
}

void GameEndPanel::OnClickNext() {
    Ostrel::EventDic dic;
    dic.Set("start_type", std::string("failureRestartGame"));
    dic.Set("game_type", std::string("specialLevel"));
    dic.Set("game_id", std::string("10086"));
    ReportDic("game_start", std::move(dic), false);
    CloseSelfPanel();
    // Reads this panel's fields after CloseSelfPanel(), so the object has to outlive that call.
    AddPop();
    if (WoodenblockMatrixCtrl* ctrl = Engine::Object::FindFirst<WoodenblockMatrixCtrl>())
        ctrl->ChangeFsmState(WoodenCtrlFsmState::Game);
    PlayerInfoData* p = GameDataMgr::S().GetPlayerInfoData();
    // Without a record the ad is requested for level 1.
    Ostrel::AdsMgr::S().PlayInterAd("GameEndSandPanelInter", Ostrel::Run<bool>(), p ? p->curLevel : 1, "Inter0",
                                    "MainInter");
}

// Asks for the Game state here as well, so that the controller gets the request when the panel
// closes by another way than the next button.
void GameEndPanel::OnClose() {
    AbstractPanel::OnClose();
    if (WoodenblockMatrixCtrl* ctrl = Engine::Object::FindFirst<WoodenblockMatrixCtrl>())
        ctrl->ChangeFsmState(WoodenCtrlFsmState::Game);
}

void GameEndPanel::DataAnlysisSkill(float item, int type, int number) {
    Ostrel::EventDic dic;
    // The cast keeps the report a whole number: 1.0f becomes "1", where to_string on the float
    // would give "1.000000".
    dic.Set("item", std::to_string(static_cast<int>(item)));
    dic.Set("type", std::to_string(type));
    dic.Set("number", std::to_string(number));
    ReportDic("w_skill_get", std::move(dic), true);
}

void GameEndPanel::DataAnlysisEnd(float item) {
    Ostrel::EventDic dic;
    dic.Set("item", std::to_string(static_cast<int>(item)));
    ReportDic("w_play_end", std::move(dic), true);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::LosePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::LosePanel)
ENGINE_REGISTER_CLASS(Corbell::Game::GameEndPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::GameEndPanel)
