// The start's wait for the A/B values, and the one remote value reader.
#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/sdk/core/SDKEventID.h"
#include "game/core/startup/ABTestModule.h"
#include "game/core/ab/ABRemoteKeyValueConfig.h"
#include "game/core/ab/FirebaseGetValueMgr.h"
#include "platform/engine/SceneObject.h"
#include "platform/sdk/Firebase.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

class TestRoot : public Ostrel::AbstractModuleMgr {};

// A provider that never answers.
class SilentABTestModule : public ABTestModule {
protected:
    // Doing nothing here means no answer arrives, which leaves the time limit as the one way for
    // the wait to end.
    void StartProviderCheck(Ostrel::AbstractActor*) override {}
};

TEST(ABTestModuleWait, TheShippedAssetAnswersInTheFrameTheModuleIsAdded) {
    GameStartScope scope;
    GameLogCapture log;
    ABRemoteKeyValueConfig::ResetInstance();
    auto* root = Engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
    ABTestModule* module = root->AddCom<ABTestModule>();
    // No frame has run since AddCom, so the answer must have come while the module was being
    // added.
    EXPECT_TRUE(module->isABLoadFinish());
    ASSERT_NE(ABRemoteKeyValueConfig::S(), nullptr);
    EXPECT_EQ(ABRemoteKeyValueConfig::S()->tableValuesMap.count("special_event"), 1u);
    scope.engine().AdvanceSeconds(4); // the give-up timer was cancelled
    EXPECT_EQ(log.Count("AB test module load finish : True"), 1);
    EXPECT_EQ(log.Count("did not arrive"), 0);
}

TEST(ABTestModuleWait, AProviderThatNeverAnswersIsGivenUpAfterThreeSeconds) {
    GameStartScope scope;
    GameLogCapture log;
    auto* root = Engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
    ABTestModule* module = root->AddCom<SilentABTestModule>();
    // The two advances, to 2.9 s and then 3.1 s, enclose the three-second limit from both sides.
    scope.engine().AdvanceSeconds(2.9);
    EXPECT_FALSE(module->isABLoadFinish());
    scope.engine().AdvanceSeconds(0.2);
    EXPECT_TRUE(module->isABLoadFinish());
    EXPECT_EQ(log.Count("AB test module load finish : False"), 1);
    EXPECT_EQ(log.OfType(Engine::LogKind::Error).size(), 1u);
    module->OnABLoadFinish(true); // a late answer changes nothing
    // The text stops before the True or False, so a second finish with either answer would be
    // counted.
    EXPECT_EQ(log.Count("AB test module load finish"), 1);
}

TEST(FirebaseGetValueMgr, AnswersThreeUntilTheRemoteConfigurationArrives) {
    GameStartScope scope;
    // The 7 differs from the fallback of 3, so the returned number tells which source was used.
    Engine::RemoteValues::SetDefaults({{FirebaseGetValueMgr::kLazadaEntranceKey, "7"}});
    // A new instance starts without a finish mark left by an earlier test.
    FirebaseGetValueMgr& mgr = FirebaseGetValueMgr::ResetInstance();
    mgr.Init();
    EXPECT_EQ(mgr.LazadaEntrance_Ipu(), 3);
    // The next line already expects the result, so the event has to reach the manager during Send.
    Ostrel::EventSystem::S().Send(Ostrel::SDKEventID::OnFirebaseRemoteFinish);
    EXPECT_TRUE(mgr.IsRemoteFinish());
    EXPECT_EQ(mgr.LazadaEntrance_Ipu(), 7);
    // Takes back the listener for this manager and, with the next statement, the default values,
    // so that neither carries over into a later test.
    Ostrel::EventSystem::S().UnRegister(Ostrel::SDKEventID::OnFirebaseRemoteFinish,
                                        Ostrel::OnEvent(&mgr, &FirebaseGetValueMgr::OnFirebaseRemoteFinish));
    Engine::RemoteValues::SetDefaults({});
}

} // namespace
} // namespace Corbell::Game
