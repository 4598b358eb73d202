/*
 * Takes the mini-game due after the level just completed, sets its title and, one frame later,
 * counts it as passed. The opening keeps the scene name and starts a routine, which ends in the
 * counting step. That step raises the player's pass count, brings up the success panel and closes
 * this one.
 */
#include "game/core/minigame_standin/SmallGameStandInPanel.h"

#include "framework/resources/AudioMgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "game/core/UIID.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/levels/BetweenLevels.h"
#include "game/core/minigame/SmallGameManager.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"

namespace Corbell::Game {

void SmallGameStandInPanel::DeclareFields(Engine::FieldList<SmallGameStandInPanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("m_TitleText", &SmallGameStandInPanel::m_TitleText);
}

void SmallGameStandInPanel::OnPanelOpen(const Ostrel::Args& /*args*/) {
    // The current level has already moved on when this panel opens: at current level 6 the
    // mini-game belongs to level 5.
    const int level = BetweenLevels::CurLevel() - 1;
    const SingleSmallGameData2* item = SmallGameManager::S().GetGameDataByLevel(level);
    m_IsPassed = false;
    if (item == nullptr) {
        m_SceneName.clear();
        Engine::LogSink::Error("游戏数据为空" + std::to_string(level));
        CloseSelfPanel();
        return;
    }
    m_SceneName = item->SceneNameStr();
    if (auto* t = m_TitleText.Get()) t->text(Ostrel::TDLanguageTable::Get(item->gameName));
    Engine::LogSink::Info("Mini-game " + m_SceneName + " after level " + std::to_string(level) +
                          " is not built yet: counted as passed");
    // Waiting a frame lets this opening finish before the panel closes itself.
    StartRoutine(PassNextFrame());
}

Engine::Routine SmallGameStandInPanel::PassNextFrame() {
    co_await Engine::NextFrame{};
    CountAsPassed();
}

void SmallGameStandInPanel::CountAsPassed() {
    // One opening adds at most one pass; OnPanelOpen clears the flag for the next.
    if (m_IsPassed) return;
    m_IsPassed = true;
    // Count before opening the success panel, because its Continue uses the pass count to choose
    // what follows.
    if (PlayerInfoData* player = BetweenLevels::Player()) player->UpdateUserPassSmallGameCount();
    BetweenLevels::OpenTopPanel(UIID::SuccessPanel);
    if (Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S()) audio->PlaySound("WinSound", false, Ostrel::Run<int>(), -1);
    CloseSelfPanel();
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::SmallGameStandInPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::SmallGameStandInPanel)
