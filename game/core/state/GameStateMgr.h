// The game state and its observers: a game mode tells the holder that a
// level starts, pauses, resumes, ends, restarts, or that the player died or
// revived; every registered observer hears it, in registration order.
//
//   GameStateMgr::S().AddObserver(&hud);
//   GameStateMgr::S().StartGame(3);   // observers see Start, the state is then Playing
//
// The chat game drives none of this; it is here for a mode that does.
// Main thread only.
#pragma once

#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"

namespace Corbell::Game {

class IGameStateObserver {
public:
    virtual ~IGameStateObserver() = default;
    virtual void OnGameInit() = 0;
    virtual void OnGameStart(int levelIndex) = 0;
    virtual void OnGamePlaying() = 0;
    virtual void OnGamePaused() = 0;
    virtual void OnGameResumed() = 0;
    virtual void OnGameOver(int levelIndex, int star) = 0;
    virtual void OnGameRestarted() = 0;
    virtual void OnPlayerDead() = 0;
    virtual void OnPlayRevived() = 0;
};

class GameStateMgr : public Ostrel::TSingleton<GameStateMgr> {
public:
    enum class GameState : int {
        None = 0,
        Start = 1,
        Playing = 2,
        Paused = 3,
        Resumed = 4,
        Restarted = 5,
        PlayerDead = 6,
        PlayerRevived = 7,
        GameOver = 8,
    };

    GameState gameState() const { return m_GameState; }
    bool IsGameRunning() const { return m_GameState == GameState::Playing; }

    // Refused (warned) when already in the list.
    void AddObserver(IGameStateObserver* ob);
    // Warned when absent.
    void RemoveObserver(IGameStateObserver* ob);

    void StartGame(int levelIndex);
    void PlayingGame();
    void PauseGame();
    void ResumeGame();
    void EndGame(int levelIndex, int star);
    void RestartGame();
    void PlayerDead();
    void PlayerRevived();

    bool SetGameState(GameState state) {
        m_GameState = state;
        return true;
    }
    void ResetGameState() { m_GameState = GameState::None; }

    // Kept for callers; they do nothing.
    void Init() {}
    void RegisterEvents() {}
    void OnGameOver(int /*diedTime*/) {}
    void HandleMsgOnPlayerRevive() {}
    void HandleMsgOnPlayerDead(int /*key*/, const Ostrel::Args& /*args*/) {}

private:
    // Calls `call` on every observer, reading the list again at each step so
    // that one added during the loop is reached too.
    template <class Call>
    void Notify(GameState during, GameState after, Call call);

    GameState m_GameState = GameState::None;
    std::vector<IGameStateObserver*> m_GameStateObserverList;
};

// An observer that does nothing; Init registers it with the holder.
class UIMsgHandler : public Ostrel::TSingleton<UIMsgHandler>, public IGameStateObserver {
public:
    void Init() { GameStateMgr::S().AddObserver(this); }
    void HandleEvent(int /*eventId*/, const Ostrel::Args& /*param*/) {}
    void OnGameInit() override {}
    void OnGameStart(int) override {}
    void OnGamePlaying() override {}
    void OnGamePaused() override {}
    void OnGameResumed() override {}
    void OnGameOver(int, int) override {}
    void OnGameRestarted() override {}
    void OnPlayerDead() override {}
    void OnPlayRevived() override {}
};

} // namespace Corbell::Game
