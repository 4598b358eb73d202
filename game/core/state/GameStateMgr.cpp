/*
 * Passes game events to a list of observers and keeps the game state in step with them. Each event
 * call goes through Notify, which holds one state while the callbacks run and sets another once
 * they return. The callbacks run synchronously, so StartGame returns only after the last observer
 * has. SetGameState and ResetGameState bypass this and tell no observer.
 */
#include "game/core/state/GameStateMgr.h"

#include <algorithm>
#include <string>

#include "framework/foundation/core/Log.h"
#include "framework/sdk/analytics/DataAnalysisDefine.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"

namespace Corbell::Game {

// Observers are compared by address and are not owned by the list, so one has to be removed before
// it is destroyed.
void GameStateMgr::AddObserver(IGameStateObserver* ob) {
    if (std::find(m_GameStateObserverList.begin(), m_GameStateObserverList.end(), ob) !=
        m_GameStateObserverList.end()) {
        Ostrel::Log::w("This observer has been added before");
        return;
    }
    m_GameStateObserverList.push_back(ob);
}

void GameStateMgr::RemoveObserver(IGameStateObserver* ob) {
    auto it = std::find(m_GameStateObserverList.begin(), m_GameStateObserverList.end(), ob);
    if (it == m_GameStateObserverList.end()) {
        Ostrel::Log::w("This observer is not in list");
        return;
    }
    m_GameStateObserverList.erase(it);
}

// An observer that asks for the state inside its callback sees `during`: in OnGameStart it is
// Start and IsGameRunning() is false, and Playing comes only after the loop. The loop goes by
// index because a callback that adds an observer may reallocate the vector, which would invalidate
// an iterator.
template <class Call>
void GameStateMgr::Notify(GameState during, GameState after, Call call) {
    m_GameState = during;
    for (std::size_t i = 0; i < m_GameStateObserverList.size(); ++i) call(m_GameStateObserverList[i]);
    m_GameState = after;
}

void GameStateMgr::StartGame(int levelIndex) {
    // Without an analytics hub the event is dropped and the level starts all the same.
    if (Ostrel::DataAnalysisMgr* hub = Ostrel::DataAnalysisMgr::S())
        hub->CustomEvent(std::string(Ostrel::DataAnalysisDefine::EVENTID_STARTLEVEL));
    Notify(GameState::Start, GameState::Playing, [&](IGameStateObserver* o) { o->OnGameStart(levelIndex); });
}
void GameStateMgr::PlayingGame() {
    Notify(GameState::Playing, GameState::Playing, [](IGameStateObserver* o) { o->OnGamePlaying(); });
}
void GameStateMgr::PauseGame() {
    Notify(GameState::Paused, GameState::Paused, [](IGameStateObserver* o) { o->OnGamePaused(); });
}
void GameStateMgr::ResumeGame() {
    Notify(GameState::Resumed, GameState::Playing, [](IGameStateObserver* o) { o->OnGameResumed(); });
}
void GameStateMgr::EndGame(int levelIndex, int star) {
    Notify(GameState::GameOver, GameState::GameOver, [&](IGameStateObserver* o) { o->OnGameOver(levelIndex, star); });
}
void GameStateMgr::RestartGame() {
    Notify(GameState::Restarted, GameState::Playing, [](IGameStateObserver* o) { o->OnGameRestarted(); });
}
void GameStateMgr::PlayerDead() {
    Notify(GameState::PlayerDead, GameState::PlayerDead, [](IGameStateObserver* o) { o->OnPlayerDead(); });
}
void GameStateMgr::PlayerRevived() {
    Notify(GameState::PlayerRevived, GameState::Playing, [](IGameStateObserver* o) { o->OnPlayRevived(); });
}

} // namespace Corbell::Game
