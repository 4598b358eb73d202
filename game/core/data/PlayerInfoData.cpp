/*
 * Holds the player's progress and balances in memory and turns them into ordered JSON and back.
 * Setters change their fields and mark the record dirty, and some also send an event so that
 * listeners can read the new value. After from_json, CheckAndInit fills what the file lacked, and
 * Init rebuilds the working coin amount and starts the timed saves. The coin balance exists twice,
 * as m_CoinNum for arithmetic and as coinNumStr for the file, so code that changes one has to
 * write the other.
 */
#include "game/core/data/PlayerInfoData.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/Helper.h"
#include "framework/services/revenue/GgMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/GameExtensions.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/time/TimeUpdateMgr.h"

namespace Corbell::Game {

// ---- time observer ----

void PlayerInfoTimeObserver::OnTick(int count) {
    // Saves at counts 1, 60, 120 and so on. The test for a positive count is needed because 0 % 60
    // is also 0.
    if (count == 1 || (count > 0 && count % kSaveEveryTicks == 0)) StampAndSave();
}

void PlayerInfoTimeObserver::OnPause() { StampAndSave(); }

void PlayerInfoTimeObserver::StampAndSave() {
    // The stamp comes before the save so that the written file can include it. SetLastPlayTime may
    // refuse the stamp; the save is asked for all the same.
    if (m_Owner != nullptr) m_Owner->SetLastPlayTime(GameExtensions::GetTimeStamp());
    GameDataMgr::S().Save();
}

// ---- life cycle ----

PlayerInfoData::~PlayerInfoData() {
    // The ticker was given a raw pointer to the observer, so the observer has to leave it before
    // the unique_ptr member frees the object.
    if (m_TimeObserver && TimeUpdateMgr::S().Contains(m_TimeObserver.get()))
        TimeUpdateMgr::S().RemoveObserver(m_TimeObserver.get());
}

// The chest marks its own changes, so it needs the same recorder as the record. from_json builds a
// chest without handing it one, which is why this has to run after a load; a chest that arrives
// later gets the recorder from CheckAndInit or SetTreasureChestData.
void PlayerInfoData::SetRecorder(const std::shared_ptr<Ostrel::DataDirtyRecorder>& recorder) {
    SetDirtyRecorder(recorder);
    if (treasureChestData) treasureChestData->SetDirtyRecorder(recorder);
}

// Leaves coins, level and the other starting values alone; SetDefaultValue sets those.
void PlayerInfoData::InitWithEmptyData() {
    CheckAndInit();
    curScore = 0;
    bomCount = 0;
    rotateCount = 0;
    guidNum = 0;
    sonGuidNum = 0;
    totalSandtime = 0;
}

// Differs from the field initialisers in tipCount, which becomes 5 here and is 0 in a record that
// was only constructed. No event is sent, and the per-level dictionaries keep their entries.
void PlayerInfoData::SetDefaultValue() {
    curLevel = 1;
    m_CoinNum = 0;
    coinNumStr = CoinText(m_CoinNum);
    coinNum = 0;
    diamondNum = 0;
    tipCount = 5;
    lastPlayTime = "0";
    SetDataDirty();
}

// Fills only what is missing, so it can run over a loaded record, and a second call changes no
// value. Puzzle slots are topped up with null to three: a saved list of one gets two more, and a
// longer list is kept whole.
void PlayerInfoData::CheckAndInit() {
    if (!treasureChestData) {
        treasureChestData = std::make_shared<TreasureChestData>();
        treasureChestData->m_LeftCountDown = TreasureChestData::kFullCountDown;
        treasureChestData->SetDirtyRecorder(m_Recorder);
    }
    // A board that is missing (or read empty) is made anew.
    if (woodenblockMatrixGroups.empty()) InitAllMatrixGroup();
    while (puzzleDatas.size() < static_cast<std::size_t>(kPuzzleSlots)) puzzleDatas.push_back(nullptr);
    SetDataDirty();
}

// Appends 10 x 10 = 100 cells with y running fastest, so cell (x, y) sits at x * 10 + y: (2, 3) is
// entry 23. That holds only if the list starts empty, which CheckAndInit tests; nothing is cleared
// here.
void PlayerInfoData::InitAllMatrixGroup() {
    for (int x = 0; x < kBoardSize; ++x) {
        for (int y = 0; y < kBoardSize; ++y) {
            auto cell = std::make_shared<WoodenblockMatrixGroup>();
            cell->Init(MatrixGroupState::Null, x, y);
            woodenblockMatrixGroups.push_back(std::move(cell));
        }
    }
    SetDataDirty();
}

void PlayerInfoData::Init() {
    double coins = 0;
    // Text that does not parse, and an infinite or NaN amount, count as 0 coins. coinNumStr itself
    // stays as it is until the next coin change rewrites it.
    m_CoinNum = Ostrel::Helper::TryParseDouble(coinNumStr, coins) && std::isfinite(coins) ? coins : 0;
    if (!m_TimeObserver) m_TimeObserver = std::make_unique<PlayerInfoTimeObserver>(this);
    // The observer is created once and checked by address, so a second Init does not register it
    // twice and double the ticks.
    if (!TimeUpdateMgr::S().Contains(m_TimeObserver.get())) TimeUpdateMgr::S().AddObserver(m_TimeObserver.get());
}

// Resets the coins alone; level, counters and settings stay.
void PlayerInfoData::OnReset() {
    m_CoinNum = 0;
    coinNumStr = "0";
    SendEvent(static_cast<int>(EventID::OnAddCoinNum));
    SetDataDirty();
}

// The event carries no value, only its key, so a method has to update its fields before it calls
// this, or listeners would read the old amount.
void PlayerInfoData::SendEvent(int key) { Ostrel::EventSystem::S().Send(key); }

// ---- chat progress ----

void PlayerInfoData::AddLevel(int delta) {
    // The value events count the level just passed, before the change.
    if (Ostrel::GgMgr* gg = Ostrel::GgMgr::S()) gg->UpdateLevelCount(curLevel);
    // Summed wide: a large step neither overflows nor leaves the levels.
    const std::int64_t next = static_cast<std::int64_t>(curLevel) + delta;
    // The upper bound is one past the last level so that passing the end differs from reaching it:
    // 127 + 1 stays at 128, 128 + 1 gives 129 and wraps below. A longer step also stops at 129, so
    // 120 + 50 leads to level 1, not 42. A step back stops at 1.
    curLevel = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 1, kMaxLevel + 1));
    if (curLevel > kMaxLevel) {
        curLevel = 1;
        // A new round starts without the old passes; otherwise UserIsPassCurrentLevelChat could
        // answer true for level 1 straight away. levelEnterDic is not cleared and goes on counting
        // across rounds.
        levelPassDic.clear();
        UserIsPassSmallGameList.clear();
    }
    SetDataDirty();
}

// Jumps straight to a level with neither the clamp nor the wrap of AddLevel, so the caller has to
// pass one in 1..128.
void PlayerInfoData::UpdateLevel(int level) {
    curLevel = level;
    // Zeroes an existing entry in place and creates none, since CountOf reads a missing key as 0
    // anyway.
    if (auto it = UserIsPassSmallGameList.find(std::to_string(level)); it != UserIsPassSmallGameList.end())
        it->second = 0;
    SetDataDirty();
}

namespace {

// A missing key starts at `count`, so adding 1 twice to a new key gives 1, then 2. Adding 0 still
// creates the key, which matters to UserIsPassCurrentLevelChat.
void AddCount(SavedJson::IntDictionary& dic, const std::string& key, int count) {
    if (auto it = dic.find(key); it != dic.end()) it->second += count;
    else dic[key] = count;
}

// Uses find rather than the index operator, so asking for a count does not add a key to the saved
// dictionaries.
int CountOf(const SavedJson::IntDictionary& dic, std::string_view key) {
    const auto it = dic.find(std::string(key));
    return it == dic.end() ? 0 : it->second;
}

} // namespace

void PlayerInfoData::UpdateLevelEnterCount(int levelNumber, int count) {
    AddCount(levelEnterDic, std::to_string(levelNumber), count);
    SetDataDirty();
}

void PlayerInfoData::UpdateLevelPassCount(int levelNumber, int count) {
    AddCount(levelPassDic, std::to_string(levelNumber), count);
    SetDataDirty();
}

// Shares levelPassDic with the number form: the key "12" is the same entry as level 12, while
// "12_0" is counted apart from it.
void PlayerInfoData::UpdateLevelPassCount(const std::string& key, int count) {
    AddCount(levelPassDic, key, count);
    SetDataDirty();
}

int PlayerInfoData::GetLevelEnterCount(int levelNumber) const {
    return CountOf(levelEnterDic, std::to_string(levelNumber));
}
int PlayerInfoData::GetLevelPassCount(int levelNumber) const {
    return CountOf(levelPassDic, std::to_string(levelNumber));
}

// Tests that the key exists, not that its count is above zero, so an entry of 0 also answers true.
bool PlayerInfoData::UserIsPassCurrentLevelChat() const {
    return levelPassDic.find(std::to_string(curLevel)) != levelPassDic.end();
}

// ---- mini-game passes ----

std::string PlayerInfoData::CurrentPassKey() const {
    // Level 1 follows the wrap after the last level: the level completed
    // last is the last one.
    return std::to_string(curLevel <= 1 ? kMaxLevel : curLevel - 1);
}

// With curLevel at 13 this reads the entry "12", since the chat win has already moved the level
// on.
int PlayerInfoData::GetUserPassCurrentLevelSmallGameCount() const {
    return CountOf(UserIsPassSmallGameList, CurrentPassKey());
}

int PlayerInfoData::GetPassSmallGameCountByLevelNumber(std::string_view levelNumber) const {
    return CountOf(UserIsPassSmallGameList, levelNumber);
}

void PlayerInfoData::UpdateUserPassSmallGameCount() {
    // The key names the level before curLevel, so AddLevel has to run first; called earlier, this
    // would credit the pass to the previous level.
    AddCount(UserIsPassSmallGameList, CurrentPassKey(), 1);
    SetDataDirty();
    // A pass is kept at once, as a chat win is: a run that ends now does not replay the mini-game.
    GameDataMgr::S().Save();
}

// ---- currencies and settings ----

std::string PlayerInfoData::CoinText(double coins) {
    // A whole amount below 1e15 is written without decimals or exponent, so 12.0 becomes "12".
    // Other finite values take fmt's shortest form that parses back to the same double, so 1.5
    // becomes "1.5" and Init recovers the exact amount.
    if (std::isfinite(coins) && coins == std::floor(coins) && std::fabs(coins) < 1e15)
        return fmt::format("{:.0f}", coins);
    return fmt::format("{}", coins);
}

void PlayerInfoData::AddCoinNum(double delta) {
    const double sum = m_CoinNum + delta;
    // The balance stops at 0: 10 plus -25 gives 0. Written this way round, the test also turns a
    // NaN sum into 0, because NaN > 0 is false.
    m_CoinNum = sum > 0 ? sum : 0;
    coinNumStr = CoinText(m_CoinNum);
    SendEvent(static_cast<int>(EventID::OnAddCoinNum));
    SetDataDirty();
}

// Stores the amount as given, without the floor at 0 that AddCoinNum applies.
void PlayerInfoData::SetCoinNum(double num) {
    m_CoinNum = num;
    coinNumStr = CoinText(m_CoinNum);
    SendEvent(static_cast<int>(EventID::OnAddCoinNum));
    SetDataDirty();
}

void PlayerInfoData::AddDiamondNum(int delta) {
    // Summed as long long because an int sum could overflow before the bounds are applied:
    // 2147483647 + 1 stays at INT32_MAX, and 3 + -5 ends at 0.
    const long long sum = static_cast<long long>(diamondNum) + delta;
    diamondNum = sum < 0 ? 0 : static_cast<int>(std::min<long long>(sum, INT32_MAX));
    SendEvent(static_cast<int>(EventID::OnAddDiamondNum));
    SetDataDirty();
}

// Bounded like the diamonds, but no event is sent, so a display has to read GetStarCount itself.
void PlayerInfoData::AddStarCount(int delta) {
    const long long sum = static_cast<long long>(starCount) + delta;
    starCount = sum < 0 ? 0 : static_cast<int>(std::min<long long>(sum, INT32_MAX));
    SetDataDirty();
}

// Bounds are left to the caller: check GetTipCount before spending, because 0 plus -1 is kept as
// -1.
void PlayerInfoData::AddTipCount(int delta) {
    tipCount += delta;
    SetDataDirty();
    SendEvent(static_cast<int>(EventID::OnTipCountChange));
}

void PlayerInfoData::AddProgressLevel(int delta) {
    progressLevel += delta;
    SetDataDirty();
}

void PlayerInfoData::AddProgressStar(int delta) {
    progressStar += delta;
    SetDataDirty();
}

void PlayerInfoData::SetLastPlayTime(std::string_view time) {
    std::int64_t next = 0, last = 0, now = 0;
    if (!Ostrel::Helper::TryParseInt64(time, next)) return;
    // A stored text that does not parse counts as 0, so a positive stamp can replace it.
    if (!Ostrel::Helper::TryParseInt64(lastPlayTime, last)) last = 0;
    // A time stamped while the clock ran ahead would hold the play time back
    // until that date: one later than now gives way to the next stamp.
    const bool storedInFuture = Ostrel::Helper::TryParseInt64(GameExtensions::GetTimeStamp(), now) && last > now;
    // With 500 stored and the clock at 600, a stamp of 400 is refused and 600 is taken. With 900
    // stored and the clock at 600, the stored time lies ahead, so 600 replaces it although it is
    // smaller. An equal stamp changes nothing and leaves the record unmarked.
    if (next > last || (storedInFuture && next != last)) {
        lastPlayTime = std::string(time);
        SetDataDirty();
    }
}

void PlayerInfoData::SetCurrentBackground(int num) {
    m_CurrentBackground = num;
    SetDataDirty();
}

// ---- wood-mode values ----

void PlayerInfoData::SetSandCount(int count) {
    sandCount = count;
    SetDataDirty();
}
void PlayerInfoData::AddSandCount(int add) {
    sandCount += add;
    SetDataDirty();
}
void PlayerInfoData::SetCurScore(int score) {
    curScore = score;
    SetDataDirty();
}
void PlayerInfoData::SetBastScore(int score) {
    bastScore = score;
    SetDataDirty();
}
void PlayerInfoData::SetBomCount(int count) {
    bomCount = count;
    SetDataDirty();
}
void PlayerInfoData::SetRotateCount(int count) {
    rotateCount = count;
    SetDataDirty();
}
void PlayerInfoData::SetClearerCount(int count) {
    clearerCount = count;
    SetDataDirty();
}
void PlayerInfoData::AddTotalSandtime(int add) {
    totalSandtime += add;
    SetDataDirty();
}

void PlayerInfoData::AddTreasureCount(int num) {
    // The chest can be absent before CheckAndInit has run or after SetTreasureChestData was given
    // null, so one is made before the count is touched.
    if (!treasureChestData) CheckAndInit();
    treasureChestData->m_TreasureCount += num;
    SetDataDirty();
}

// Null is accepted: the record then saves a null chest until CheckAndInit or AddTreasureCount
// makes a new one. A real chest gets the recorder at once, so its own later changes mark the game
// data too.
void PlayerInfoData::SetTreasureChestData(std::shared_ptr<TreasureChestData> chest) {
    treasureChestData = std::move(chest);
    if (treasureChestData) treasureChestData->SetDirtyRecorder(m_Recorder);
    SetDataDirty();
}

// guidNum moves on and sonGuidNum restarts at 0 before the save, so the file does not pair the new
// guidNum with the old sonGuidNum.
void PlayerInfoData::AddGuidNumber() {
    guidNum += 1;
    Ostrel::Log::e(std::to_string(guidNum));
    sonGuidNum = 0;
    SetDataDirty();
    GameDataMgr::S().Save();
}

void PlayerInfoData::SetGuidNumber(int num) {
    guidNum = num;
    sonGuidNum = 0;
    SetDataDirty();
    GameDataMgr::S().Save();
}

// Only marks the record, unlike AddGuidNumber, so a run that ends before the next save comes back
// with the earlier sonGuidNum.
void PlayerInfoData::AddSonGuidNum() {
    sonGuidNum += 1;
    SetDataDirty();
}

void PlayerInfoData::SetSonGuidNum(int num) {
    sonGuidNum = num;
    SetDataDirty();
}

// ---- saved form ----

void to_json(nlohmann::ordered_json& j, const PlayerInfoData& d) {
    // Starting from a new object drops whatever `j` held. ordered_json keeps insertion order, so
    // the order of the assignments below is the member order of the file; moving a line changes
    // the saved form.
    j = nlohmann::ordered_json::object();
    // The text carries the balance into the file. m_CoinNum is not written, so a change to it that
    // skips coinNumStr would be lost on the next load.
    j["coinNumStr"] = d.coinNumStr;
    j["coinNum"] = d.coinNum;
    j["diamondNum"] = d.diamondNum;
    j["starCount"] = d.starCount;
    j["tipCount"] = d.tipCount;
    j["curLevel"] = d.curLevel;
    j["lastPlayTime"] = d.lastPlayTime;
    j["progressLevel"] = d.progressLevel;
    j["progressStar"] = d.progressStar;
    j["m_CurrentBackground"] = d.m_CurrentBackground;
    j["levelEnterDic"] = d.levelEnterDic;
    j["levelPassDic"] = d.levelPassDic;
    j["UserIsPassSmallGameList"] = d.UserIsPassSmallGameList;
    if (d.treasureChestData) j["treasureChestData"] = *d.treasureChestData;
    else j["treasureChestData"] = nullptr;
    nlohmann::ordered_json board = nlohmann::ordered_json::array();
    for (const auto& cell : d.woodenblockMatrixGroups) {
        if (cell) board.push_back(*cell);
        else board.push_back(nullptr);
    }
    j["woodenblockMatrixGroups"] = std::move(board);
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    // A null slot is written as null and a present slot without cells as an empty array; from_json
    // keeps the two apart.
    for (const auto& slot : d.puzzleDatas) {
        if (!slot) {
            slots.push_back(nullptr);
            continue;
        }
        nlohmann::ordered_json cells = nlohmann::ordered_json::array();
        for (const auto& cell : *slot) {
            if (cell) cells.push_back(*cell);
            else cells.push_back(nullptr);
        }
        slots.push_back(std::move(cells));
    }
    j["puzzleDatas"] = std::move(slots);
    j["sandCount"] = d.sandCount;
    j["curScore"] = d.curScore;
    j["bastScore"] = d.bastScore;
    j["bomCount"] = d.bomCount;
    j["rotateCount"] = d.rotateCount;
    j["clearerCount"] = d.clearerCount;
    j["lastScore"] = d.lastScore;
    j["guidNum"] = d.guidNum;
    j["sonGuidNum"] = d.sonGuidNum;
    j["totalSandtime"] = d.totalSandtime;
}

namespace {

constexpr const char* kOwner = "PlayerInfoData";

// A saved number text; anything else reads as "0" with a warning.
void ReadNumberText(const nlohmann::ordered_json& j, const char* key, std::string& field, bool whole) {
    // A missing member or one that is no string leaves the field alone, so the check below then
    // tests the value it had before, "0" in a fresh record.
    SavedJson::Read(j, key, field, kOwner);
    double real = 0;
    std::int64_t integer = 0;
    // `whole` picks the parser: the play time has to be an int64, while the coin text may hold a
    // fraction but must be finite.
    const bool ok = whole ? Ostrel::Helper::TryParseInt64(field, integer)
                          : Ostrel::Helper::TryParseDouble(field, real) && std::isfinite(real);
    if (!ok) {
        Ostrel::Log::w("Saved member {0}.{1} is no number, it reads as 0", kOwner, key);
        field = "0";
    }
}

// A list of cells; an element that is no cell object is left out, with a warning.
bool ReadCells(const nlohmann::ordered_json& array, std::vector<WoodenblockMatrixGroupPtr>& cells, const char* key) {
    // Anything but an array leaves `cells` untouched and answers false, so the caller can word its
    // own warning. An array, even an empty one, replaces the list.
    if (!array.is_array()) return false;
    cells.clear();
    for (const auto& item : array) {
        if (!item.is_object()) {
            Ostrel::Log::w("Saved member {0}.{1} holds an element that is no cell, left out", kOwner, key);
            continue;
        }
        auto cell = std::make_shared<WoodenblockMatrixGroup>();
        from_json(item, *cell);
        cells.push_back(std::move(cell));
    }
    return true;
}

} // namespace

void from_json(const nlohmann::ordered_json& j, PlayerInfoData& d) {
    // A record of the wrong shape is refused outright, while the checks on single members below
    // warn and carry on.
    if (!j.is_object()) throw std::runtime_error("The player record is not an object");
    ReadNumberText(j, "coinNumStr", d.coinNumStr, false);
    SavedJson::Read(j, "coinNum", d.coinNum, kOwner);
    SavedJson::Read(j, "diamondNum", d.diamondNum, kOwner);
    SavedJson::Read(j, "starCount", d.starCount, kOwner);
    SavedJson::Read(j, "tipCount", d.tipCount, kOwner);
    SavedJson::Read(j, "curLevel", d.curLevel, kOwner);
    // Clamped, not wrapped: a saved 129 reads as 128 and the pass dictionaries are kept, whereas
    // AddLevel would go to level 1 and clear them.
    if (d.curLevel < 1 || d.curLevel > PlayerInfoData::kMaxLevel) {
        const std::int32_t saved = d.curLevel;
        d.curLevel = std::clamp<std::int32_t>(saved, 1, PlayerInfoData::kMaxLevel);
        Ostrel::Log::w("Saved member {0}.curLevel {1} is no level, it reads as {2}", kOwner, std::to_string(saved),
                       std::to_string(d.curLevel));
    }
    ReadNumberText(j, "lastPlayTime", d.lastPlayTime, true);
    SavedJson::Read(j, "progressLevel", d.progressLevel, kOwner);
    SavedJson::Read(j, "progressStar", d.progressStar, kOwner);
    SavedJson::Read(j, "m_CurrentBackground", d.m_CurrentBackground, kOwner);
    SavedJson::Read(j, "levelEnterDic", d.levelEnterDic, kOwner);
    SavedJson::Read(j, "levelPassDic", d.levelPassDic, kOwner);
    SavedJson::Read(j, "UserIsPassSmallGameList", d.UserIsPassSmallGameList, kOwner);
    // A missing, null or wrongly typed chest leaves the pointer as it was; on a fresh record that
    // is null, and CheckAndInit then makes a full default chest.
    if (const auto it = j.find("treasureChestData"); it != j.end()) {
        if (it->is_object()) {
            d.treasureChestData = std::make_shared<TreasureChestData>();
            from_json(*it, *d.treasureChestData);
        } else if (!it->is_null()) {
            SavedJson::WarnWrongType(kOwner, "treasureChestData");
        }
    }
    // An empty array is accepted and leaves the board empty, which is what makes CheckAndInit
    // build the 100 cells.
    if (const auto it = j.find("woodenblockMatrixGroups"); it != j.end() && !it->is_null()) {
        if (!ReadCells(*it, d.woodenblockMatrixGroups, "woodenblockMatrixGroups"))
            SavedJson::WarnWrongType(kOwner, "woodenblockMatrixGroups");
    }
    if (const auto it = j.find("puzzleDatas"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) {
            SavedJson::WarnWrongType(kOwner, "puzzleDatas");
        } else {
            d.puzzleDatas.clear();
            for (const auto& slot : *it) {
                auto cells = std::make_shared<std::vector<WoodenblockMatrixGroupPtr>>();
                // Every saved slot adds exactly one entry, null when it cannot be read, so the
                // slots after a bad one keep their index.
                if (slot.is_null() || !ReadCells(slot, *cells, "puzzleDatas")) {
                    if (!slot.is_null())
                        Ostrel::Log::w("Saved member {0}.puzzleDatas holds a slot that is no list, read as empty",
                                       kOwner);
                    d.puzzleDatas.push_back(nullptr);
                } else {
                    d.puzzleDatas.push_back(std::move(cells));
                }
            }
        }
    }
    SavedJson::Read(j, "sandCount", d.sandCount, kOwner);
    SavedJson::Read(j, "curScore", d.curScore, kOwner);
    SavedJson::Read(j, "bastScore", d.bastScore, kOwner);
    SavedJson::Read(j, "bomCount", d.bomCount, kOwner);
    SavedJson::Read(j, "rotateCount", d.rotateCount, kOwner);
    SavedJson::Read(j, "clearerCount", d.clearerCount, kOwner);
    SavedJson::Read(j, "lastScore", d.lastScore, kOwner);
    SavedJson::Read(j, "guidNum", d.guidNum, kOwner);
    SavedJson::Read(j, "sonGuidNum", d.sonGuidNum, kOwner);
    SavedJson::Read(j, "totalSandtime", d.totalSandtime, kOwner);
}

} // namespace Corbell::Game
