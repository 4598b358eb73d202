/*
 * Builds the player's record, converts it to and from JSON, and passes the dirty recorder down to
 * it. The record comes from either InitWithEmptyData or from_json; both paths set the recorder
 * before the record's own closing step runs.
 */
#include "game/core/data/GameData.h"

#include <stdexcept>

#include "framework/foundation/core/Log.h"

namespace Corbell::Game {

const std::shared_ptr<Ostrel::DataDirtyRecorder>& GameDataHandler::s_DataDirtyRecorder() {
    // Built on the first call, so it exists however early a GameData is constructed.
    static const std::shared_ptr<Ostrel::DataDirtyRecorder> recorder = std::make_shared<Ostrel::DataDirtyRecorder>();
    return recorder;
}

GameData::GameData() { SetDirtyRecorder(GameDataHandler::s_DataDirtyRecorder()); }

void GameData::InitWithEmptyData() {
    playerInfoData = std::make_unique<PlayerInfoData>();
    playerInfoData->SetRecorder(m_Recorder);
    playerInfoData->SetDefaultValue();
    playerInfoData->InitWithEmptyData();
}

void GameData::OnDataLoadFinish() {
    if (!playerInfoData) throw std::runtime_error("The game data holds no player record");
    playerInfoData->SetRecorder(m_Recorder);
    playerInfoData->OnDataLoadFinish();
}

void to_json(nlohmann::ordered_json& j, const GameData& data) {
    j = nlohmann::ordered_json::object();
    if (data.playerInfoData) j["playerInfoData"] = *data.playerInfoData;
    else j["playerInfoData"] = nullptr;
}

void from_json(const nlohmann::ordered_json& j, GameData& data) {
    const auto it = j.find("playerInfoData");
    // Leaves playerInfoData as it was; if that is null, OnDataLoadFinish throws.
    if (it == j.end() || it->is_null()) return;
    auto record = std::make_unique<PlayerInfoData>();
    // Filled before the move, so a throw here leaves data unchanged.
    from_json(*it, *record);
    data.playerInfoData = std::move(record);
}

} // namespace Corbell::Game
