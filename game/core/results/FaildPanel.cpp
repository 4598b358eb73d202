/*
 * Turns the two buttons of the lost-level panel into a next step. Skip ends in one grant function,
 * run straight away or as the reward ad's callback; it moves the player's data on before it picks
 * the next panel, since the mini-game lookup works on the level just completed. Again leaves the
 * level as it is and restarts it. Whether a skip is free is worked out afresh on opening and on
 * click.
 */
#include "game/core/results/FaildPanel.h"

#include <string>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/levels/BetweenLevels.h"
#include "game/core/minigame/SmallGameManager.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"

namespace Corbell::Game {

void FaildPanel::DeclareFields(Engine::FieldList<FaildPanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("m_ContinueBtn", &FaildPanel::m_ContinueBtn)
        .Add("m_AgainBtn", &FaildPanel::m_AgainBtn)
        .Add("m_SkipFreeTag", &FaildPanel::m_SkipFreeTag)
        .Add("m_SkipVideoTag", &FaildPanel::m_SkipVideoTag);
}

void FaildPanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    if (auto* b = m_ContinueBtn.Get()) b->onClick().AddListener(this, &FaildPanel::OnSkipBtnClick);
    if (auto* b = m_AgainBtn.Get()) b->onClick().AddListener(this, &FaildPanel::OnAgainClicked);
}

bool FaildPanel::SkipIsFree() { return BetweenLevels::CurLevel() == 1 || BetweenLevels::IsCheating(); }

void FaildPanel::OnPanelOpen(const Ostrel::Args& /*args*/) {
    // Read once so that exactly one tag is asked to show: on level 1 the free tag, on level 2
    // without the test switch the video tag.
    const bool free = SkipIsFree();
    if (Engine::SceneObject* tag = m_SkipFreeTag.Get()) tag->SetActive(free);
    if (Engine::SceneObject* tag = m_SkipVideoTag.Get()) tag->SetActive(!free);
    BetweenLevels::SendGameEnd("failure", "mainGameLevel", std::to_string(BetweenLevels::CurLevel()), false, "failure");
}

void FaildPanel::OnClose() {
    if (m_AgainBtnCoroutine) StopRoutine(m_AgainBtnCoroutine);
    m_AgainBtnCoroutine = {};
}

void FaildPanel::OnSkipBtnClick() {
    const int level = BetweenLevels::CurLevel();
    BetweenLevels::SendEventDic("skip_mini_game", {{"game_id", std::to_string(level)}});
    if (SkipIsFree()) {
        LookRewardADCallBackMethod(false);
        return;
    }
    // The reward callback is a static function and holds no pointer to this panel, so it can run
    // after the panel is gone.
    Ostrel::AdsMgr::S().PlayRewardAd("FaildPanel_JumpLevel", Ostrel::Run<bool>(&FaildPanel::LookRewardADCallBackMethod),
                                     Ostrel::Run<>(), "Reward0");
}

void FaildPanel::LookRewardADCallBackMethod(bool /*obj*/) {
    PlayerInfoData* player = BetweenLevels::Player();
    if (player == nullptr) return;
    const int level = player->GetLevel();
    // The order matters: the pass is booked under the level read above, and only then does the
    // player advance. Skipping level 4 books the pass for 4 and moves the player to 5; the
    // mini-game check below then looks up 5 - 1 = 4.
    player->UpdateLevelPassCount(level, 1);
    player->AddLevel(1);
    // A skip the player paid for with a video is kept even if the game ends now.
    GameDataMgr::S().Save();
    if (SmallGameManager::S().IsCurrentLevelHaveSmallGame()) {
        // The check above leaves the manager's cached entry alone, so the update is announced
        // before the mini-game panel opens.
        Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameData);
        BetweenLevels::OpenTopPanel(UIID::SmallGamePanel);
    } else {
        BetweenLevels::OpenPanel(UIID::MainGamePanel);
    }
    // Closed by its id, as a static function has no panel to call CloseSelfPanel on.
    BetweenLevels::ClosePanel(UIID::FaildPanel);
}

void FaildPanel::OnAgainClicked() {
    if (!BetweenLevels::IsCheating()) {
        Ostrel::AdsMgr::S().PlayInterAd("FaildPanel_Again", Ostrel::Run<bool>([](bool) {}), BetweenLevels::CurLevel(),
                                        "Inter0", "MainInter");
    }
    OnAgainBtnClick();
}

void FaildPanel::OnAgainBtnClick() {
    CloseSelfPanel();
    BetweenLevels::SendGameStart("failureRestartGame", "mainGameLevel", std::to_string(BetweenLevels::CurLevel()));
    BetweenLevels::OpenPanel(UIID::MainGamePanel);
}

void FaildPanel::LookInterADCallBackMethod(bool /*isClick*/) { OnAgainBtnClick(); }
void FaildPanel::LookRewardADCallBack(bool /*obj*/) { OnAgainBtnClick(); }

Engine::Routine FaildPanel::AgainBtnDelayShow() {
    if (auto* b = m_AgainBtn.Get()) b->sceneObject()->SetActive(false);
    co_await Engine::WaitGameSeconds{3};
    if (auto* b = m_AgainBtn.Get()) b->sceneObject()->SetActive(true);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::FaildPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::FaildPanel)
