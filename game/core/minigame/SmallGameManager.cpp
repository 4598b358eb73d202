/*
 * Decides which mini-games go with the level the player has just completed. Init or UseData
 * installs a table, FindEntry maps the player level to one of its entries, and the progress
 * questions compare that entry's list with the player's pass counts. The chosen entry is cached as
 * a raw pointer into the table, so it is cleared whenever the table is replaced and chosen again
 * on OnUpdateSmallGameData.
 */
#include "game/core/minigame/SmallGameManager.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFileKinds.h"
#include "platform/engine/ClassRegistry.h"

namespace Corbell::Game {

void SingleSmallGameData::DeclareFields(Engine::FieldList<SingleSmallGameData>& f) {
    f.Add("gameName", &SingleSmallGameData::gameName)
        .Add("sceneName", &SingleSmallGameData::sceneName)
        .Add("isShowAgainBtn", &SingleSmallGameData::isShowAgainBtn)
        .Add("LoadLevelNumber", &SingleSmallGameData::LoadLevelNumber);
}
void SingleSmallGameData2::DeclareFields(Engine::FieldList<SingleSmallGameData2>& f) {
    // m_GameOrder is not listed because GetGameDataByLevel fills it in at run time. The scene key
    // is "SceneName" here but "sceneName" in the record above.
    f.Add("gameName", &SingleSmallGameData2::gameName)
        .Add("SceneName", &SingleSmallGameData2::SceneName)
        .Add("isShowAgainBtn", &SingleSmallGameData2::isShowAgainBtn)
        .Add("LoadGameObjIndex", &SingleSmallGameData2::LoadGameObjIndex);
}
void SingleSceneLoadSmallGameData::DeclareFields(Engine::FieldList<SingleSceneLoadSmallGameData>& f) {
    f.Add("LoadLevelNumber", &SingleSceneLoadSmallGameData::LoadLevelNumber)
        .Add("SmallGameDataList", &SingleSceneLoadSmallGameData::SmallGameDataList);
}
void SmallGameData::DeclareFields(Engine::FieldList<SmallGameData>& f) {
    f.Add("dataList", &SmallGameData::dataList).Add("SceneSmallGameDataList", &SmallGameData::SceneSmallGameDataList);
}

namespace {
PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }
} // namespace

void SmallGameManager::Init() {
    auto asset = Engine::Resources::Default().Load<Engine::RecordAsset>(SmallGameData::kResourcePath);
    // A layout without its "dataList" member counts as missing.
    auto data =
        asset && asset->json().is_object() && asset->json().contains("dataList") ? asset->As<SmallGameData>() : nullptr;
    m_SceneSmallGameData = nullptr; // it pointed into the previous asset
    // Holding a copy lets GetGameDataByLevel write into the items without touching the loaded
    // asset.
    m_SmallGameData = data ? std::make_shared<SmallGameData>(*data) : nullptr;
    // The event system may have been made afresh since the last Init (a
    // reset of the run): register again, once.
    Ostrel::EventSystem& events = Ostrel::EventSystem::S();
    const Ostrel::OnEvent listener(this, &SmallGameManager::OnUpdateSmallGameDataCallBack);
    events.UnRegister(EventID::OnUpdateSmallGameData, listener);
    events.Register(EventID::OnUpdateSmallGameData, listener);
    m_Registered = true;
    UpdateCurrentSceneSmallGameData();
}

const SingleSceneLoadSmallGameData* SmallGameManager::FindEntry() const {
    if (!m_SmallGameData) return nullptr;
    const int curLevel = Player() != nullptr ? Player()->GetLevel() : 1;
    int level = curLevel - 1;
    const int n = static_cast<int>(m_SmallGameData->SceneSmallGameDataList.size());
    if (n > 0) {
        // Wraps the completed level into 1..n so the table repeats: with 10 entries, player level
        // 12 has completed 11, which gives key 1, while completed level 10 gives 0 and so key 10.
        // Adding n keeps a negative level from leaving a negative remainder.
        level = ((level % n) + n) % n;
        if (level == 0) level = n;
    }
    // Keys are matched by value, not by position; the first match wins, and a gap in the keys
    // means no mini-game.
    for (const auto& entry : m_SmallGameData->SceneSmallGameDataList)
        if (entry.LoadLevelNumber == level) return &entry;
    return nullptr;
}

void SmallGameManager::UpdateCurrentSceneSmallGameData() {
    if (!m_SmallGameData) {
        Ostrel::Log::e("小游戏数据为null");
        return;
    }
    m_SceneSmallGameData = FindEntry();
}

void SmallGameManager::OnUpdateSmallGameDataCallBack(int /*key*/, const Ostrel::Args& /*args*/) {
    UpdateCurrentSceneSmallGameData();
}

const SingleSceneLoadSmallGameData* SmallGameManager::SceneSmallGameData() {
    // A null entry is searched for on each call, but a found one is kept even when the player
    // level moves on, until the update event or a new table.
    if (m_SceneSmallGameData == nullptr) UpdateCurrentSceneSmallGameData();
    return m_SceneSmallGameData;
}

bool SmallGameManager::IsCurrentLevelHaveSmallGame() const {
    // Searches afresh instead of using the cache, so the answer fits the present level even before
    // the update event.
    const SingleSceneLoadSmallGameData* entry = FindEntry();
    return entry != nullptr && !entry->SmallGameDataList.empty();
}

bool SmallGameManager::FinishedWith(int passCount) {
    const SingleSceneLoadSmallGameData* entry = SceneSmallGameData();
    // Nothing to play counts as finished; with two games in the list, one pass is not enough and
    // two are.
    if (entry == nullptr || entry->SmallGameDataList.empty()) return true;
    return passCount >= static_cast<int>(entry->SmallGameDataList.size());
}

bool SmallGameManager::IsFinishedCurrentLevelAllSmalllGame() {
    return FinishedWith(Player() != nullptr ? Player()->GetUserPassCurrentLevelSmallGameCount() : 0);
}

bool SmallGameManager::IsFinishedSmallGameByLevelNumber(const std::string& levelNumber) {
    // At player level 1 the completed level is 0, which has no games to wait for.
    if (levelNumber == "0") return true;
    return FinishedWith(Player() != nullptr ? Player()->GetPassSmallGameCountByLevelNumber(levelNumber) : 0);
}

// The level argument is ignored in favour of the cached entry. The result points into the table,
// so it must not be kept across Init or UseData.
const SingleSmallGameData2* SmallGameManager::GetGameDataByLevel(int /*level*/) {
    if (!m_SmallGameData) return nullptr;
    const SingleSceneLoadSmallGameData* entry = SceneSmallGameData();
    if (entry == nullptr || entry->SmallGameDataList.empty()) return nullptr;
    int i = Player() != nullptr ? Player()->GetUserPassCurrentLevelSmallGameCount() : 0;
    // The pass count doubles as the index of the next game, so one pass leads to item 1. Once all
    // are passed it is out of range and the list starts over at item 0.
    if (i < 0 || i >= static_cast<int>(entry->SmallGameDataList.size())) i = 0;
    auto& item = const_cast<SingleSmallGameData2&>(entry->SmallGameDataList[static_cast<std::size_t>(i)]);
    item.m_GameOrder = i;
    return &item;
}

void SmallGameManager::UseData(SmallGameData data) {
    // Cleared before the old table is let go, since the pointer leads into it.
    m_SceneSmallGameData = nullptr;
    m_SmallGameData = std::make_shared<SmallGameData>(std::move(data));
    UpdateCurrentSceneSmallGameData();
}

void SmallGameManager::PlayOnly(const SingleSmallGameData2& item) {
    SmallGameData data;
    // At player level 7, the completed level 6 gives 6 % 1 = 0, which wraps to key 1.
    data.SceneSmallGameDataList.push_back({1, {item}}); // key 1 of one entry: every level
    UseData(std::move(data));
}

int SmallGameManager::GetRepeatSceneCount(int level) const {
    // A const method can't fill the cache, so the answer is 0 until an entry has been chosen.
    const SingleSceneLoadSmallGameData* entry = m_SceneSmallGameData;
    if (entry == nullptr || entry->SmallGameDataList.empty()) return 0;
    // For level 6 the passes recorded under "5" pick the item, and a count outside the list falls
    // back to the first one.
    int c = Player() != nullptr ? Player()->GetPassSmallGameCountByLevelNumber(std::to_string(level - 1)) : 0;
    if (c < 0 || c >= static_cast<int>(entry->SmallGameDataList.size())) c = 0;
    return entry->SmallGameDataList[static_cast<std::size_t>(c)].LoadGameObjIndex;
}

} // namespace Corbell::Game

ENGINE_REGISTER_FIELDS(Corbell::Game::SmallGameData)
