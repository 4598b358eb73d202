/*
 * Drives the player's save data through its whole life: Init reads the file or falls back to
 * defaults, changes mark the data dirty, Save writes enciphered JSON, and Forget followed by Init
 * plays the next run. The manager, the ticker and the dirty recorder are reached through statics
 * that outlive a single test, so the fixture resets the first two around each test. The tests look
 * at three things: the JSON on disk, the dirty flag and the captured log. Init has to come before
 * the player data is touched, and Forget before Init can load again.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/data/SafeFile.h"
#include "framework/foundation/data/SerializeHelper.h"
#include "framework/foundation/runtime/Timer.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/time/TimeUpdateMgr.h"
#include "platform/engine/World.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

class GameDataMgrTest : public ::testing::Test {
protected:
    GameDataMgrTest() { TimeUpdateMgr::S().Reset(); }
    // The body runs before the member `scope` is destroyed, so the data and the observers are
    // dropped while the test engine still exists.
    ~GameDataMgrTest() override {
        GameDataMgr::S().Forget();
        TimeUpdateMgr::S().Reset();
    }

    static GameDataMgr& mgr() { return GameDataMgr::S(); }
    // Dereferences without a check: the pointer is null before Init and after a world reset, so
    // call this only in between.
    static PlayerInfoData& player() { return *mgr().GetPlayerInfoData(); }
    static const std::string& path() { return GameDataHandler::s_path(); }

    // The deciphered JSON text of the saved file; nullopt when there is none.
    static std::optional<std::string> SavedJson() {
        auto text = Ostrel::SerializeHelper::ReadFileText(path());
        if (!text) return std::nullopt;
        return Ostrel::SerializeHelper::FileTextToJson(*text, true);
    }
    static void WriteFile(const std::string& json) {
        // An ofstream creates no folders; without this the open would fail silently and the test
        // would run as a first start.
        std::filesystem::create_directories(std::filesystem::path(path()).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is complete
        // on disk before Init reads it.
        std::ofstream(path(), std::ios::binary) << Ostrel::SerializeHelper::JsonToFileText(json, true);
    }
    // A new run: the handler forgets the data and the file is read again.
    static void Restart() {
        // Forget must come first: Init on data already loaded is refused, and the old values in
        // memory would pass for loaded ones.
        mgr().Forget();
        TimeUpdateMgr::S().Reset();
        mgr().Init();
    }
    static bool dirty() { return GameDataHandler::s_DataDirtyRecorder()->GetIsDirty(); }

    GameStartScope scope;
};

// The first start's file, written out in full: member order, the board's
// cells in column order, three empty slots, the chest.
std::string FirstStartJson() {
    std::string cells;
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            if (!cells.empty()) cells += ",";
            cells += "{\"MyMatrixGroupState\":0,\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
        }
    }
    // Compared as one string, so member order, spacing and default values all count. A change to
    // the saved fields or their defaults has to be repeated here; three tests rely on this text.
    return R"({"playerInfoData":{"coinNumStr":"0","coinNum":0,"diamondNum":0,"starCount":0,"tipCount":5,"curLevel":1,)"
           R"("lastPlayTime":"0","progressLevel":5,"progressStar":1000,"m_CurrentBackground":0,"levelEnterDic":{},)"
           R"("levelPassDic":{},"UserIsPassSmallGameList":{},"treasureChestData":{"m_lastTime":0,"m_LeftCountDown":3600,)"
           R"("isOver":false,"m_TreasureCount":0,"m_ChestCount":0},"woodenblockMatrixGroups":[)" +
           cells +
           R"(],"puzzleDatas":[null,null,null],"sandCount":0,"curScore":0,"bastScore":0,"bomCount":0,"rotateCount":0,)"
           R"("clearerCount":0,"lastScore":0,"guidNum":0,"sonGuidNum":0,"totalSandtime":0}})";
}

TEST_F(GameDataMgrTest, AFirstStartWritesTheGoldenFile) {
    EXPECT_EQ(mgr().GetPlayerInfoData(), nullptr);
    EXPECT_FALSE(mgr().Save()) << "nothing is written before Init";
    mgr().Init();
    ASSERT_NE(mgr().GetPlayerInfoData(), nullptr);
    EXPECT_TRUE(dirty());
    // Init only marks the new data dirty; the file appears with the first Save.
    EXPECT_FALSE(std::filesystem::exists(path()));
    ASSERT_TRUE(mgr().Save());
    EXPECT_FALSE(dirty());
    EXPECT_EQ(SavedJson(), FirstStartJson());
    // The file lies in the cache folder under the hash of the class name.
    EXPECT_EQ(std::filesystem::path(path()).parent_path().filename(), "cache");
    EXPECT_EQ(GameDataHandler::s_path(), GameDataHandler::GetDataFilePathByType("Corbell.Game.GameData"));
}

TEST_F(GameDataMgrTest, EverySavedFieldSurvivesASaveAndALoad) {
    mgr().Init();
    // The values move away from the first start's, so a field lost on the way would fall back to
    // its default and show: tips go from 5 to 7, progress stars from 1000 to 990.
    PlayerInfoData& p = player();
    p.AddCoinNum(250);
    p.AddDiamondNum(3);
    p.AddStarCount(4);
    p.AddTipCount(2);
    p.UpdateLevel(42);
    p.SetLastPlayTime("1700000000");
    p.AddProgressLevel(1);
    p.AddProgressStar(-10);
    p.SetCurrentBackground(2);
    p.UpdateLevelEnterCount(42, 1);
    p.UpdateLevelEnterCount(7, 1);
    p.UpdateLevelPassCount(41, 1);
    p.UpdateUserPassSmallGameCount();
    p.AddTreasureCount(9);
    // Cells lie in column order, index = x * 10 + y: 37 is x 3, y 7, and 99 is the last cell, x 9,
    // y 9.
    p.woodenblockMatrixGroups[37]->PutBlockDown();
    p.woodenblockMatrixGroups[99]->MyMatrixGroupState(MatrixGroupState::CantPlace);
    auto piece = std::make_shared<std::vector<WoodenblockMatrixGroupPtr>>();
    for (int i = 0; i < 25; ++i) {
        auto cell = std::make_shared<WoodenblockMatrixGroup>();
        cell->Init(i % 2 == 0, i / 5, i % 5);
        piece->push_back(cell);
    }
    // Only the middle slot is filled, so null slots make the round trip beside a full one.
    p.puzzleDatas[1] = piece;
    p.SetList();
    p.SetSandCount(3);
    p.SetCurScore(120);
    p.SetBastScore(300);
    p.SetBomCount(1);
    p.SetRotateCount(2);
    p.SetClearerCount(3);
    p.lastScore = 80;
    p.SetGuidNumber(4);
    p.AddSonGuidNum();
    p.AddTotalSandtime(17);
    ASSERT_TRUE(mgr().Save());
    // Converted to JSON before Restart drops the data. The ordered type keeps the members in
    // sequence, so comparing the dumps checks their order too.
    const nlohmann::ordered_json before = *mgr().GetGameData();

    Restart();
    const nlohmann::ordered_json after = *mgr().GetGameData();
    EXPECT_EQ(after.dump(), before.dump());
    EXPECT_EQ(player().GetCoinNum(), 250) << "coins come back from their text";
    EXPECT_EQ(player().curLevel, 42);
    // Cell 2 was set up with `true` because its index is even.
    EXPECT_EQ((*player().puzzleDatas[1])[2]->MyMatrixGroupState(), MatrixGroupState::Block);
}

TEST_F(GameDataMgrTest, AFileWithoutCurLevelStartsAtLevelOne) {
    WriteFile(R"({"playerInfoData":{"tipCount":3}})");
    mgr().Init();
    EXPECT_EQ(player().curLevel, 1);
    // The 3 shows that the file was really read; empty data would give 5 tips.
    EXPECT_EQ(player().tipCount, 3);
}

TEST_F(GameDataMgrTest, ASavedLevelOutsideTheLevelsIsBroughtIntoThemWithAWarning) {
    const struct {
        // Levels run from 1 to 128. A value outside goes to the nearer end with one warning, as
        // 100000 becomes 128; 128 and 7 stay as they are and log nothing.
        const char* saved;
        int expected;
    } cases[] = {{"0", 1}, {"-3", 1}, {"100000", 128}, {"2147483647", 128}, {"128", 128}, {"7", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        GameLogCapture log;
        mgr().Forget();
        WriteFile(std::string(R"({"playerInfoData":{"curLevel":)") + c.saved + "}}");
        mgr().Init();
        EXPECT_EQ(player().curLevel, c.expected);
        EXPECT_EQ(log.Count("curLevel " + std::string(c.saved) + " is no level"),
                  c.expected == std::stoi(c.saved) ? 0 : 1);
    }
}

TEST_F(GameDataMgrTest, AMiniGamePassIsSavedAtOnce) {
    mgr().Init();
    ASSERT_TRUE(mgr().Save());
    player().UpdateLevel(2);
    // Saves the level change first, leaving the mini-game pass as the only thing that could still
    // be unsaved.
    ASSERT_TRUE(mgr().Save());
    player().UpdateUserPassSmallGameCount();
    EXPECT_FALSE(dirty());
    // The process dies here: nothing else is written.
    Restart();
    EXPECT_EQ(player().GetUserPassCurrentLevelSmallGameCount(), 1);
}

TEST_F(GameDataMgrTest, TheObserverSavesAtTheFirstTickEverySixtiethAndOnPause) {
    scope.engine();
    mgr().Init();
    ASSERT_TRUE(TimeUpdateMgr::S().Contains(player().timeObserver()));
    TimeUpdateMgr& ticker = TimeUpdateMgr::S();
    // Marks the data dirty, ticks, and tells whether that tick saved.
    auto savedAt = [&](int tick) {
        player().AddTipCount(1);
        ticker.Tick(tick);
        return !dirty();
    };
    EXPECT_TRUE(savedAt(1));
    EXPECT_EQ(player().lastPlayTime, "1704110400") << "stamped with the local time before the save";
    for (int t = 2; t < 60; ++t) EXPECT_FALSE(savedAt(t)) << "tick " << t;
    EXPECT_TRUE(savedAt(60));
    EXPECT_FALSE(savedAt(61));
    EXPECT_TRUE(savedAt(120));
    // Tick 120 left the data clean, so the pause needs a new change to save.
    player().AddTipCount(1);
    ticker.Pause();
    EXPECT_FALSE(dirty());
    // It never finishes: still registered after all those ticks.
    EXPECT_TRUE(ticker.Contains(player().timeObserver()));
}

TEST_F(GameDataMgrTest, TheRunningTickerSavesOneSecondAfterItStarts) {
    Ostrel::Timer::S();
    mgr().Init();
    TimeUpdateMgr::S().Start();
    EXPECT_FALSE(std::filesystem::exists(path()));
    scope.engine().AdvanceSeconds(1.1);
    Ostrel::SafeFile::Flush();
    EXPECT_TRUE(std::filesystem::exists(path()));
    EXPECT_FALSE(dirty());
}

TEST_F(GameDataMgrTest, TheQuitNoticeSavesTheProgressSinceTheLastSave) {
    mgr().Init();
    // With this save done, only the quit notice can bring level 2 into the file.
    ASSERT_TRUE(mgr().Save());
    player().AddLevel(1);
    Ostrel::EventSystem::S().Send(Ostrel::EngineEventID::OnApplicationQuit);
    EXPECT_FALSE(dirty());
    Restart();
    EXPECT_EQ(player().curLevel, 2);
}

TEST_F(GameDataMgrTest, AForcedSaveWritesCleanDataAndASecondInitIsRefused) {
    GameLogCapture log;
    mgr().Init();
    ASSERT_TRUE(mgr().Save());
    // With the file gone and the data clean, a Save that skipped clean data would leave nothing
    // for SavedJson to read.
    std::filesystem::remove(path());
    EXPECT_FALSE(dirty());
    ASSERT_TRUE(mgr().Save());
    EXPECT_EQ(SavedJson(), FirstStartJson());

    PlayerInfoData* first = mgr().GetPlayerInfoData();
    mgr().Init();
    // The same pointer shows that the refused Init kept the loaded data instead of replacing it.
    EXPECT_EQ(mgr().GetPlayerInfoData(), first);
    EXPECT_EQ(log.Count("GameDataMgr has been initialised before"), 1);
}

TEST_F(GameDataMgrTest, AnUnreadableFileIsSetAsideAndThePlayerStartsAnew) {
    struct Case {
        const char* name;
        std::string content; // written as it stands (not enciphered)
    };
    // Three depths of damage: text that is not enciphered, valid JSON lacking the record, and a
    // record that is an array instead of an object.
    const Case cases[] = {
        {"not enciphered text", "this is no save"},
        {"no record", Ostrel::SerializeHelper::JsonToFileText(R"({"other":1})", true)},
        {"record of the wrong type", Ostrel::SerializeHelper::JsonToFileText(R"({"playerInfoData":[1,2]})", true)},
    };
    for (const Case& c : cases) {
        mgr().Forget();
        TimeUpdateMgr::S().Reset();
        // Removes the copy set aside in the previous round as well, so each round expects the
        // suffix `.corrupt-1`.
        std::filesystem::remove_all(std::filesystem::path(path()).parent_path());
        std::filesystem::create_directories(std::filesystem::path(path()).parent_path());
        std::ofstream(path(), std::ios::binary) << c.content;
        GameLogCapture log;
        mgr().Init();
        ASSERT_NE(mgr().GetPlayerInfoData(), nullptr) << c.name;
        EXPECT_EQ(player().curLevel, 1) << c.name;
        EXPECT_EQ(player().tipCount, 5) << c.name;
        EXPECT_EQ(log.Count("starting from empty data"), 1) << c.name;
        ASSERT_TRUE(mgr().Save()) << c.name;
        std::ifstream aside(path() + ".corrupt-1", std::ios::binary);
        // The extra parentheses around the first iterator keep this a variable; without them it
        // would parse as a function declaration.
        const std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, c.content) << c.name << ": the old file is kept as it was";
        EXPECT_EQ(SavedJson(), FirstStartJson()) << c.name;
    }
}

TEST_F(GameDataMgrTest, AWorldResetForgetsTheDataAndTheObserver) {
    mgr().Init();
    ASSERT_EQ(TimeUpdateMgr::S().observers().size(), 1u);
    // The test calls neither Forget nor the ticker's Reset, so the cleared state below comes from
    // the world reset itself.
    Engine::World::Reset();
    EXPECT_EQ(mgr().GetPlayerInfoData(), nullptr);
    EXPECT_TRUE(TimeUpdateMgr::S().observers().empty());
    EXPECT_FALSE(mgr().Save());
}

} // namespace
} // namespace Corbell::Game
