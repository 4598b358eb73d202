/*
 * Checks how the root object of the game comes to be and when it lets gameplay begin. The first
 * GameMgr::S() finds or makes the root and asks for the logo panel, whose hooks then bring in the
 * start process. The end of that process and the end of the logo each raise a counter, and
 * gameplay starts when it reaches 2, in whichever order they come. The fixture clears the
 * registries around each test and captures the log, which serves as evidence of what ran.
 */
#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "game/core/startup/GameMgr.h"
#include "game/core/startup/LogoPanel.h"
#include "game/core/startup/StartProcessModule.h"
#include "game/core/base/UIID.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

class GameMgrTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the capture begins once the engine
    // is clean and ends before the engine is taken down.
    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(GameMgrTest, FirstUseMakesOneRootOnItsPathAndAsksForTheLogoInsideTheCall) {
    GameMgr* root = GameMgr::S();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(GameMgr::S(), root);
    EXPECT_EQ(Engine::Object::FindAll<GameMgr>().size(), 1u);
    EXPECT_EQ(Engine::SceneObject::Find("[Game]/GameMgr"), root->sceneObject());
    // The scope has emptied the panel table, so this entry must have been added during the first
    // use.
    ASSERT_NE(Ostrel::UIDataTable::Get(UIID::LogoPanel), nullptr);

    scope.RunFrames(1);  // the logo's open hook
    auto* logo = dynamic_cast<LogoPanel*>(Ostrel::UIMgr::S()->FindPanel(UIID::LogoPanel));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->hasListener());
    // The start hook has added the start process, whose first node began.
    EXPECT_NE(root->GetCom<StartProcessModule>(), nullptr);
    EXPECT_EQ(log.Count("ExecuteNode:InitEnvironmentNode"), 1);
}

TEST_F(GameMgrTest, ARootAlreadyInTheSceneIsTheOneUsed) {
    // The root is placed before the first call to S(), under another name; the empty default path
    // then proves that no second one was made.
    auto* placed = Engine::SceneObject::Create("Root")->AddComponent<GameMgr>();
    EXPECT_EQ(GameMgr::S(), placed);
    EXPECT_EQ(Engine::SceneObject::Find("[Game]/GameMgr"), nullptr);
}

TEST_F(GameMgrTest, InitLogsAndSendsNoAnalyticsEventYet) {
    GameMgr::S()->InitGameMgr();
    EXPECT_EQ(log.Count("Init[GameMgr]"), 1);
    EXPECT_EQ(log.Count("new_device"), 0);
}

TEST_F(GameMgrTest, GameplayWaitsForTheSecondConditionWhenTheProcessEndsFirst) {
    GameMgr* root = GameMgr::S();
    scope.RunFrames(1);
    ASSERT_NE(Ostrel::UIMgr::S()->FindPanel(UIID::LogoPanel), nullptr);

    root->OnStartProcessFinish();
    // One finished condition raises the counter to 1. The line 回传2 is logged when gameplay is
    // initialised, so a count of 0 means it is still held back, and the logo stays open.
    EXPECT_EQ(log.Count("Start process finished"), 1);
    EXPECT_EQ(root->gameplayInitSchedule(), 1);
    EXPECT_EQ(log.Count("回传2"), 0);
    EXPECT_NE(Ostrel::UIMgr::S()->FindPanel(UIID::LogoPanel), nullptr);

    root->OnLogoPanelFinish();
    EXPECT_EQ(root->gameplayInitSchedule(), 2);
    EXPECT_EQ(log.Count("回传2"), 1);
    // The logo panel is looked up only after one more frame, which gives its closing time to take
    // effect.
    scope.RunFrames(1);
    EXPECT_EQ(Ostrel::UIMgr::S()->FindPanel(UIID::LogoPanel), nullptr);
}

TEST_F(GameMgrTest, GameplayWaitsForTheSecondConditionWhenTheLogoEndsFirst) {
    GameMgr* root = GameMgr::S();
    // No frame has run yet, so the counter must also work before the logo's open hook.
    root->OnLogoPanelFinish();
    EXPECT_EQ(root->gameplayInitSchedule(), 1);
    EXPECT_EQ(log.Count("回传2"), 0);
    root->OnStartProcessFinish();
    EXPECT_EQ(root->gameplayInitSchedule(), 2);
    EXPECT_EQ(log.Count("回传2"), 1);
}

TEST_F(GameMgrTest, NewDeviceIsOfferedOnceTheSdkLayerHasItsAdaptersAndOnlyOnce) {
    GameMgr* root = GameMgr::S();
    root->InitGameMgr();
    EXPECT_EQ(log.Count("事件埋点：new_device"), 0); // the after-permission step has not run
    Ostrel::EventSystem::S().Send(Ostrel::SDKEventID::OnPemissionCallBack);
    EXPECT_EQ(log.Count("事件埋点：new_device"), 1);
    // The same notice comes again, and the count staying at 1 shows that the event is not
    // repeated.
    Ostrel::EventSystem::S().Send(Ostrel::SDKEventID::OnPemissionCallBack);
    EXPECT_EQ(log.Count("事件埋点：new_device"), 1);
}

TEST_F(GameMgrTest, NoRootIsMadeOnceQuittingHasBegun) {
    // The flag is static and outlives the test, so it has to be put back below, or later tests
    // would get no root. The checks between are EXPECT and not ASSERT, so a failure still reaches
    // the reset.
    Ostrel::MonoSingleton::isApplicationQuit(true);
    EXPECT_EQ(GameMgr::S(), nullptr);
    EXPECT_EQ(Engine::Object::FindAll<GameMgr>().size(), 0u);
    Ostrel::MonoSingleton::isApplicationQuit(false);
}

} // namespace
} // namespace Corbell::Game
