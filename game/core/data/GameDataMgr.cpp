/*
 * Owns the handler through which the game reaches its saved records, and treats its presence as
 * the sign of being initialised. Init creates it and subscribes to events; Forget undoes both, so
 * a later Init starts afresh. In between, the getters answer the handler's records.
 */
#include "game/core/data/GameDataMgr.h"

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "platform/crypto/Crypto.h"
#include "platform/engine/World.h"

namespace Corbell::Game {

namespace {
// The constant exists for its initialiser, which registers the listener during static
// initialisation.
const int s_ForgetOnWorldReset = Engine::World::AddResetListener([] { GameDataMgr::S().Forget(); });
} // namespace

void GameDataMgr::Init() {
    if (m_GameDataHandler) {
        Ostrel::Log::w("GameDataMgr has been initialised before");
        return;
    }
    // A new player has no record to read, so the first save would be the
    // cipher's first use and pay its set-up in a frame of play.
    Engine::Crypto::WarmUpCipher();
    // Must precede the player's Init below: GetPlayerInfoData answers null while this is unset.
    m_GameDataHandler = std::make_unique<GameDataHandler>();
    auto& events = Ostrel::EventSystem::S();
    events.Register(EventID::OnAddCoinNum, Ostrel::OnEvent(this, &GameDataMgr::OnAddCoinNum));
    events.Register(Ostrel::EngineEventID::OnApplicationQuit, Ostrel::OnEvent(this, &GameDataMgr::OnApplicationQuit));
    if (PlayerInfoData* player = GetPlayerInfoData()) player->Init();
}

PlayerInfoData* GameDataMgr::GetPlayerInfoData() const {
    return m_GameDataHandler ? m_GameDataHandler->GetPlayerInfodata() : nullptr;
}

GameData* GameDataMgr::GetGameData() const { return m_GameDataHandler ? m_GameDataHandler->GetGameData() : nullptr; }

bool GameDataMgr::Save() { return m_GameDataHandler && !m_SavingStopped ? GameDataHandler::Save() : false; }

void GameDataMgr::OnReset() {
    if (PlayerInfoData* player = GetPlayerInfoData()) player->OnReset();
}

void GameDataMgr::Forget() {
    // Cleared ahead of the early return, so a stop set without a handler is lifted too.
    m_SavingStopped = false;
    if (!m_GameDataHandler) return;
    auto& events = Ostrel::EventSystem::S();
    events.UnRegister(EventID::OnAddCoinNum, Ostrel::OnEvent(this, &GameDataMgr::OnAddCoinNum));
    events.UnRegister(Ostrel::EngineEventID::OnApplicationQuit, Ostrel::OnEvent(this, &GameDataMgr::OnApplicationQuit));
    m_GameDataHandler.reset();
    GameDataHandler::Unload();
    // The recorder is reached statically, not through the destroyed handler, so its dirty mark is
    // cleared separately.
    GameDataHandler::s_DataDirtyRecorder()->SetIsDirty(false);
}

void GameDataMgr::OnAddCoinNum(int /*key*/, const Ostrel::Args& /*args*/) {}

// Going through Save keeps StopSavingForRun in force at quit.
void GameDataMgr::OnApplicationQuit(int /*key*/, const Ostrel::Args& /*args*/) { Save(); }

} // namespace Corbell::Game
