/*
 * Checks gameplay start-up frame by frame, and the services that hang on it: saving, mini-game
 * progress, the remote video interval and the split channel notice. InitGameplay starts a routine
 * that loads data at once, starts the world on the next frame and opens the main panel on the one
 * after. From then on GameplayMgr reacts to events, so tests run those frames before sending any.
 * The mini-game test skips the routine and drives the data managers directly.
 */
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/core/tables/TDLevelsTable.h"
#include "platform/sdk/Firebase.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

class GameplayMgrTest : public ::testing::Test {
protected:
    // The scope member is built before this body runs and clears the panel registries, so what is
    // registered here survives for the test.
    GameplayMgrTest() {
        // Three header rows (keys, types, column names) come before the data. Empty cells keep
        // their tabs: each data row needs seven of them for its eight columns.
        TDLevelsTable::ParseText("p\tl\ti\tn\tk\tt\tpi\tj\nint\tint\tstring\tstring\tstring\tstring\tstring\tstring\n"
                                 "ParagraphID\tLevelID\tIcon\tName\tKeyword\tTalk\tPicturename\tJumpto\n"
                                 "1\t1\t\t\tOne\t\t\t\n2\t1\t\tMia\t\tHi\t\t3\n3\t1\t\t\t\tHello\t\t1\n");
        UIDataModule::InitUIPath();
        Ostrel::UIDataTable::SetABMode(false);
        Ostrel::UIDataTable::AddPanelData(UIID::MainGamePanel, "", "GamePanels/MainGamePanel/MainGamePanel", true, 0);
    }
    // The level table and the remote values are not among the registries the scope clears, so they
    // are emptied here to keep them out of the next test.
    ~GameplayMgrTest() override {
        TDLevelsTable::ParseText("");
        Engine::RemoteValues::SetDefaults({});
    }
    GameplayMgr* Start() {
        GameplayMgr* g = GameplayMgr::S();
        g->InitGameplay();
        return g;
    }

    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(GameplayMgrTest, TheGateFrameStartsTheServicesAndTheNextOpensTheFirstPanel) {
    GameplayMgr* g = Start();
    EXPECT_TRUE(g->isLoadingBarFinished()); // the routine's first step ran at once
    EXPECT_FALSE(g->isGameStart());
    EXPECT_NE(GameDataMgr::S().GetPlayerInfoData(), nullptr);
    // This is the line the root's tests look for to tell that gameplay was initialised.
    EXPECT_EQ(log.Count("回传2"), 1);
    scope.RunFrames(1);
    EXPECT_TRUE(g->isGameStart());
    EXPECT_EQ(log.Count("--------------World init--------------"), 1);
    scope.RunFrames(1);
    EXPECT_NE(Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel), nullptr); // level 1: "0" counts as done
    // A second call must not start the routine again; it only logs that it was refused.
    g->InitGameplay();
    EXPECT_EQ(log.Count("InitGameplay runs once"), 1);
}

TEST_F(GameplayMgrTest, TheFirstPanelFollowsTheMiniGamesOfTheLevelJustCompleted) {
    // Level 3 after winning 2: the sample asset gives level 2 three mini-games.
    GameDataMgr::S().Init();
    PlayerInfoData* p = GameDataMgr::S().GetPlayerInfoData();
    // The level is set before the mini-game manager starts, because Init picks the games of the
    // level just completed: 3 - 1 = 2.
    p->UpdateLevel(3);
    SmallGameManager::S().Init();
    EXPECT_TRUE(SmallGameManager::S().IsCurrentLevelHaveSmallGame());
    // The level is unfinished with 0, 1 and 2 games passed; the third pass makes the count 3 and
    // completes it.
    for (int passed = 0; passed < 3; ++passed) { // the mini-games of level 2 passed one by one
        EXPECT_FALSE(SmallGameManager::S().IsFinishedSmallGameByLevelNumber("2")) << passed;
        p->UpdateUserPassSmallGameCount();
    }
    EXPECT_TRUE(SmallGameManager::S().IsFinishedSmallGameByLevelNumber("2"));
    // No level comes before the first, so level 0 counts as finished and does not hold back the
    // main panel.
    EXPECT_TRUE(SmallGameManager::S().IsFinishedSmallGameByLevelNumber("0"));
    EXPECT_NE(SmallGameManager::S().GetGameDataByLevel(2), nullptr); // passed: the first plays again
    p->UpdateLevel(4);
    // The manager keeps the games it last picked, so it is told to pick again for level 3. That
    // level has none, which counts as all finished.
    SmallGameManager::S().UpdateCurrentSceneSmallGameData();
    EXPECT_FALSE(SmallGameManager::S().IsCurrentLevelHaveSmallGame());
    EXPECT_EQ(SmallGameManager::S().GetGameDataByLevel(3), nullptr);
    EXPECT_TRUE(SmallGameManager::S().IsFinishedCurrentLevelAllSmalllGame());
}

TEST_F(GameplayMgrTest, FocusLossSavesAndTheRemoteVideoIntervalNeedsANumber) {
    GameplayMgr* g = Start();
    scope.RunFrames(2);
    PlayerInfoData* p = GameDataMgr::S().GetPlayerInfoData();
    // The coins make the data dirty; losing focus must write it, which the cleared flag shows.
    p->AddCoinNum(5);
    EXPECT_TRUE(p->GetIsDataDirty());
    Ostrel::EventSystem::S().Send(Ostrel::EngineEventID::OnApplicationFocusChange, Ostrel::MakeArgs(false));
    EXPECT_FALSE(p->GetIsDataDirty());

    struct Case {
        const char* value; // nullptr: absent
        float interval;
    };
    // The empty, worded and absent values each leave the interval at 30 and log one line, which
    // gives the 3 counted below.
    for (Case c : {Case{"30", 30}, Case{"", 30}, Case{"soon", 30}, Case{nullptr, 30}}) {
        if (c.value != nullptr) {
            Engine::RemoteValues::SetDefaults({{"RewardVideo_special", c.value}});
        } else {
            Engine::RemoteValues::SetDefaults({});
        }
        // Changing the values alone does nothing here: this notice makes the manager read them.
        Ostrel::EventSystem::S().Send(Ostrel::SDKEventID::OnFirebaseRemoteFinish);
        EXPECT_FLOAT_EQ(g->cheatPlayVideoInterval(), c.interval) << (c.value ? c.value : "absent");
    }
    EXPECT_EQ(log.Count("RewardVideo_special is no number"), 3);
    // The countdown restarted from 30 at the arrival.
    EXPECT_FALSE(g->CheckCheatVideoCanShow());
    scope.engine().AdvanceSeconds(30.5);
    // A true answer uses up the waiting time and restarts it, so asking again at once gives false.
    EXPECT_TRUE(g->CheckCheatVideoCanShow());
    EXPECT_FALSE(g->CheckCheatVideoCanShow());
}

TEST_F(GameplayMgrTest, SplitChannelGoesOutOnceWhateverCallsIt) {
    GameplayMgr* g = Start();
    scope.RunFrames(1); // the start notice registers the listener
    Ostrel::EventSystem::S().Send(Ostrel::SDKEventID::OnPemissionCallBack);
    // The handler is called directly after the event has already reached it, so both paths must
    // share one record of having sent.
    g->OnPemissionCallBack(0, Ostrel::EmptyArgs);
    EXPECT_EQ(log.Count("split channel:googleplay"), 1);
}

} // namespace
} // namespace Corbell::Game
