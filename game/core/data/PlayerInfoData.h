// The player's saved record: chat-level progress, per-level counters,
// mini-game passes, currencies, the chat background and the stored state of
// the wood mode. The one member of GameData; reached through
// GameDataMgr::S().GetPlayerInfoData().
//
//   PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData();
//   player->AddLevel(1);                 // marks dirty; nothing is written yet
//   player->UpdateLevelPassCount(player->GetLevel(), 1);
//
// Every change only marks the game data dirty (the shared recorder GameData
// hands over); the file is written by GameDataMgr::Save (the time observer
// below, focus loss, the quit notice, some wood-mode steps). A mini-game pass
// and the guide steps save at once.
//
// Saved form (nlohmann ordered JSON), members in this order: coinNumStr,
// coinNum, diamondNum, starCount, tipCount, curLevel, lastPlayTime,
// progressLevel, progressStar, m_CurrentBackground, levelEnterDic,
// levelPassDic, UserIsPassSmallGameList (objects in insertion order),
// treasureChestData, woodenblockMatrixGroups (cells), puzzleDatas (null or
// cell arrays), sandCount, curScore, bastScore, bomCount, rotateCount,
// clearerCount, lastScore, guidNum, sonGuidNum, totalSandtime. m_CoinNum and
// the time observer are not saved. Reading overwrites the fields of a fresh
// record member by member; a missing member keeps the constructor's value.
//
// The constructor's curLevel is 1, so a file without "curLevel" starts at
// level 1, and a saved level outside 1..128 reads as the nearest level, with
// a warning. coinNumStr and lastPlayTime that are no number read as "0" with
// a warning. The last play time only moves forward, unless the stored one is
// still to come (stamped while the clock ran ahead). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/foundation/data/DataDirtyHandler.h"
#include "game/core/data/IResetHandler.h"
#include "game/core/data/SavedJson.h"
#include "game/core/data/TreasureChestData.h"
#include "game/core/data/WoodenblockMatrixGroup.h"
#include "game/core/time/ITimeObserver.h"

namespace Corbell::Game {

class PlayerInfoData;

// Stamps the last play time and saves the game data at the ticker's first
// tick, at every 60th tick and when the application pauses. Never finishes.
class PlayerInfoTimeObserver : public ITimeObserver {
public:
    static constexpr int kSaveEveryTicks = 60;

    explicit PlayerInfoTimeObserver(PlayerInfoData* owner) : m_Owner(owner) {}

    int GetTickInterval() override { return 1; }
    int GetTickCount() override { return -1; }
    int GetTotalSeconds() override { return -1; }
    void OnStart() override {}
    void OnTick(int count) override;
    void OnFinished() override {}
    void OnPause() override;
    void OnResume() override {}
    bool ShouldRemoveWhenMapChanged() override { return false; }

private:
    void StampAndSave();
    PlayerInfoData* m_Owner;
};

class PlayerInfoData : public Ostrel::DataDirtyHandler, public IResetHandler {
public:
    static constexpr int kMaxLevel = 128;
    static constexpr int kBoardSize = 10;
    static constexpr int kPuzzleSlots = 3;

    PlayerInfoData() = default;
    ~PlayerInfoData() override;
    PlayerInfoData(const PlayerInfoData&) = delete;
    PlayerInfoData& operator=(const PlayerInfoData&) = delete;

    // ---- life cycle ----
    void InitWithEmptyData();
    void SetDefaultValue();
    void CheckAndInit();
    void InitAllMatrixGroup();
    void OnDataLoadFinish() { CheckAndInit(); }
    // Coins from coinNumStr; the time observer joins the ticker.
    void Init();
    void OnReset() override;
    // Hands the recorder to the record and its chest.
    void SetRecorder(const std::shared_ptr<Ostrel::DataDirtyRecorder>& recorder);

    // ---- chat progress ----
    int GetLevel() const { return curLevel; }
    void AddLevel(int delta);
    void UpdateLevel(int level);
    void UpdateLevelEnterCount(int levelNumber, int count);
    void UpdateLevelPassCount(int levelNumber, int count);
    // The same for a text key (a mini-game attempt "12_0").
    void UpdateLevelPassCount(const std::string& key, int count);
    int GetLevelEnterCount(int levelNumber) const;
    int GetLevelPassCount(int levelNumber) const;
    bool UserIsPassCurrentLevelChat() const;

    // ---- mini-game passes ----
    // The key of the chat level completed last: curLevel - 1, and at level 1
    // (just wrapped from the last level) "128".
    std::string CurrentPassKey() const;
    int GetUserPassCurrentLevelSmallGameCount() const;
    int GetPassSmallGameCountByLevelNumber(std::string_view levelNumber) const;
    void UpdateUserPassSmallGameCount();

    // ---- currencies and settings ----
    double GetCoinNum() const { return m_CoinNum; }
    void AddCoinNum(double delta);
    void SetCoinNum(double num);
    int GetDiamondNum() const { return diamondNum; }
    void AddDiamondNum(int delta);
    int GetStarCount() const { return starCount; }
    void AddStarCount(int delta);
    int GetTipCount() const { return tipCount; }
    void AddTipCount(int delta);
    void AddProgressLevel(int delta);
    void AddProgressStar(int delta);
    void SetLastPlayTime(std::string_view time);
    int GetCurrentBackground() const { return m_CurrentBackground; }
    void SetCurrentBackground(int num);

    // ---- wood-mode values ----
    void SetSandCount(int count);
    void AddSandCount(int add);
    void SetCurScore(int score);
    void SetBastScore(int score);
    void SetBomCount(int count);
    void SetRotateCount(int count);
    void SetClearerCount(int count);
    void AddTotalSandtime(int add);
    void SetList() { SetDataDirty(); }
    void AddTreasureCount(int num);
    // Replaces the chest record (the chest's manager saves a new one).
    void SetTreasureChestData(std::shared_ptr<TreasureChestData> chest);
    void AddGuidNumber();
    void SetGuidNumber(int num);
    void AddSonGuidNum();
    void SetSonGuidNum(int num);

    // The coin amount as the record writes it ("12", "1.5").
    static std::string CoinText(double coins);
    PlayerInfoTimeObserver* timeObserver() const { return m_TimeObserver.get(); }

    // ---- saved fields, in saved order ----
    std::string coinNumStr = "0";
    std::int32_t coinNum = 0;
    std::int32_t diamondNum = 0;
    std::int32_t starCount = 0;
    std::int32_t tipCount = 0;
    std::int32_t curLevel = 1;
    std::string lastPlayTime = "0";
    std::int32_t progressLevel = 5;
    std::int32_t progressStar = 1000;
    std::int32_t m_CurrentBackground = 0;
    SavedJson::IntDictionary levelEnterDic;
    SavedJson::IntDictionary levelPassDic;
    SavedJson::IntDictionary UserIsPassSmallGameList;
    std::shared_ptr<TreasureChestData> treasureChestData;
    std::vector<WoodenblockMatrixGroupPtr> woodenblockMatrixGroups;
    std::vector<WoodenblockPuzzleSlot> puzzleDatas;
    std::int32_t sandCount = 0;
    std::int32_t curScore = 0;
    std::int32_t bastScore = 0;
    std::int32_t bomCount = 0;
    std::int32_t rotateCount = 0;
    std::int32_t clearerCount = 0;
    std::int32_t lastScore = 0;
    std::int32_t guidNum = 0;
    std::int32_t sonGuidNum = 0;
    std::int32_t totalSandtime = 0;

private:
    void SendEvent(int key);

    double m_CoinNum = 0;
    std::unique_ptr<PlayerInfoTimeObserver> m_TimeObserver;
};

void to_json(nlohmann::ordered_json& j, const PlayerInfoData& data);
void from_json(const nlohmann::ordered_json& j, PlayerInfoData& data);

} // namespace Corbell::Game
