// The game's access to its saved data.
//
//   GameDataMgr::S().Init();                               // once, when gameplay starts
//   PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData();
//   GameDataMgr::S().Save();                               // forced write
//
// Init loads or creates the game data (GameData.h), registers the coin
// listener, calls the record's Init (coins, time observer) and from then on
// saves at the application's quit notice, so closing the game keeps the
// progress since the last save. A second Init is refused with a warning.
// Save does nothing before Init. An engine world reset forgets the handler.
//
// Main thread only.
#pragma once

#include <memory>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"
#include "game/core/data/GameData.h"

namespace Corbell::Game {

class GameDataMgr : public Ostrel::TSingleton<GameDataMgr> {
public:
    void Init();
    // Null before Init.
    PlayerInfoData* GetPlayerInfoData() const;
    GameData* GetGameData() const;
    const GameDataHandler* gameDataHandler() const { return m_GameDataHandler.get(); }
    // A forced write; false before Init or when the write failed.
    bool Save();
    void OnReset();
    // From now until the next run no save writes the file (a log-out that
    // deleted it); Save answers false.
    void StopSavingForRun() { m_SavingStopped = true; }
    bool savingStopped() const { return m_SavingStopped; }

    // Forgets the handler and the listeners (an engine world reset does it).
    void Forget();

private:
    void OnAddCoinNum(int key, const Ostrel::Args& args);
    void OnApplicationQuit(int key, const Ostrel::Args& args);

    std::unique_ptr<GameDataHandler> m_GameDataHandler;
    bool m_SavingStopped = false;
};

} // namespace Corbell::Game
