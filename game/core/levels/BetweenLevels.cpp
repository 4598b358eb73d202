/*
 * Wraps the gameplay, data, analytics and UI managers for the level panels. A missing gameplay
 * manager or player record turns a query into a default, and a missing analytics or UI manager
 * turns a report or panel call into nothing. The two game reports only build their entries;
 * SendEventDic is the one place that talks to the analytics hub.
 */
#include "game/core/levels/BetweenLevels.h"

#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/ui/UIMgr.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/gameplay/GameplayMgr.h"

namespace Corbell::Game::BetweenLevels {

bool IsCheating() {
    GameplayMgr* gameplay = GameplayMgr::S();
    return gameplay != nullptr && gameplay->IsCheating();
}

PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }

int CurLevel() {
    PlayerInfoData* player = Player();
    return player != nullptr ? player->GetLevel() : 1;
}

void SendEventDic(const std::string& eventId, std::initializer_list<std::pair<std::string, std::string>> entries) {
    Ostrel::DataAnalysisMgr* hub = Ostrel::DataAnalysisMgr::S();
    if (hub == nullptr) return;
    // The dictionary lives in this call and the hub gets its address, so the pointer is good only
    // until this function returns.
    Ostrel::EventDic dic;
    for (const auto& [key, value] : entries) dic.Set(key, value);
    hub->CustomEventDic(eventId, &dic);
}

void SendGameStart(const std::string& startType, const std::string& gameType, const std::string& gameId) {
    SendEventDic("game_start", {{"start_type", startType}, {"game_type", gameType}, {"game_id", gameId}});
}

void SendGameEnd(const std::string& startType, const std::string& gameType, const std::string& gameId, bool isWin,
                 const std::string& endType) {
    // Each value goes out as text, so isWin is sent as the word "true" or "false".
    SendEventDic("game_end", {{"start_type", startType},
                              {"game_type", gameType},
                              {"game_id", gameId},
                              {"is_win", isWin ? "true" : "false"},
                              {"end_type", endType},
                              {"game_detail", "null"}});
}

void OpenPanel(UIID id, const Ostrel::Args& args) {
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenPanel(id, Ostrel::PanelListener(), args);
}

void OpenTopPanel(UIID id, const Ostrel::Args& args) {
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenTopPanel(id, Ostrel::PanelListener(), args);
}

void ClosePanel(UIID id) {
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->ClosePanelAsUIID(id);
}

} // namespace Corbell::Game::BetweenLevels
