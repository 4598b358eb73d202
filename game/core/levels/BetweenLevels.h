// Small shared steps of the panels shown between chat levels (level map,
// result panels, offers, settings): the test switch, the player level, the
// "game_start" report and the panel calls they all make.
//
//   if (!BetweenLevels::IsCheating()) AdsMgr::S()->PlayInterAd(...);
//   BetweenLevels::SendGameStart("newGame", "mainGameLevel", BetweenLevels::CurLevel());
//
// Main thread only.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "framework/foundation/core/Args.h"
#include "game/core/base/UIID.h"

namespace Corbell::Game {

class PlayerInfoData;

namespace BetweenLevels {

// The gameplay manager's test switch (off when there is no manager).
bool IsCheating();
// The player record; null before the game data is loaded.
PlayerInfoData* Player();
// The player level; 1 without a record.
int CurLevel();

// "game_start" with start_type, game_type and game_id, in that order.
void SendGameStart(const std::string& startType, const std::string& gameType, const std::string& gameId);
// "game_end" with its six properties ("game_detail" is "null").
void SendGameEnd(const std::string& startType, const std::string& gameType, const std::string& gameId, bool isWin,
                 const std::string& endType);
// A string-valued event, entries in the given order.
void SendEventDic(const std::string& eventId, std::initializer_list<std::pair<std::string, std::string>> entries);

// Panel calls of the UI manager (nothing when there is none).
void OpenPanel(UIID id, const Ostrel::Args& args = Ostrel::EmptyArgs);
void OpenTopPanel(UIID id, const Ostrel::Args& args = Ostrel::EmptyArgs);
void ClosePanel(UIID id);

} // namespace BetweenLevels
} // namespace Corbell::Game
