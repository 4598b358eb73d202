// The game data file: one data class, GameData, whose only member is the
// player's record, loaded and written by the framework's data-class handler.
//
//   GameDataHandler handler;                 // loads the file, or starts anew
//   GameData* data = handler.GetGameData();
//   GameDataHandler::Save();                 // forced: written dirty or not
//
// The file lies in "<persistent>/cache/", named by the handler from the
// class name "Corbell.Game.GameData" and enciphered by it. Its text is
// {"playerInfoData": {...}} (PlayerInfoData.h). A file that cannot be read,
// or whose record is missing, is set aside by the handler (logged once) and
// the player starts anew; the set-aside file is never overwritten.
//
// Every GameData shares one dirty recorder, handed on to its record. The
// handler's own automatic saving stays off: GameDataMgr asks for each save.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/foundation/data/DataClassHandler.h"
#include "framework/foundation/data/DataDirtyHandler.h"
#include "game/core/data/PlayerInfoData.h"

namespace Corbell::Game {

class GameData : public Ostrel::IDataClass {
public:
    static constexpr const char* kDataClassFullName = "Corbell.Game.GameData";

    GameData();

    // A new record: defaults, then the empty-data step.
    void InitWithEmptyData() override;
    // Hands the recorder to the record, then its load-finish step. A file
    // without a record is refused (the handler starts anew).
    void OnDataLoadFinish() override;

    std::unique_ptr<PlayerInfoData> playerInfoData;
};

void to_json(nlohmann::ordered_json& j, const GameData& data);
void from_json(const nlohmann::ordered_json& j, GameData& data);

class GameDataHandler : public Ostrel::DataClassHandler<GameData> {
public:
    // The dirty flag shared by the game data and its record.
    static const std::shared_ptr<Ostrel::DataDirtyRecorder>& s_DataDirtyRecorder();
    // The full path of the game data file.
    static const std::string& s_path() { return dataFilePath(); }

    // Loads the file (once per run).
    GameDataHandler() { Load(); }

    // Writes the file whatever the dirty flag; false when nothing is loaded
    // or the write failed (the data then stays dirty).
    static bool Save() { return DataClassHandler<GameData>::Save(true); }

    GameData* GetGameData() const { return data(); }
    PlayerInfoData* GetPlayerInfodata() const { return data() != nullptr ? data()->playerInfoData.get() : nullptr; }
};

} // namespace Corbell::Game
