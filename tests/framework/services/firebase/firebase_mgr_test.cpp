#include <gtest/gtest.h>

#include "firebase_test_support.h"
#include "framework/foundation/log_capture.h"
#include "framework/services/firebase/FirebaseMgr.h"
#include "framework/services/revenue/GgMgr.h"
#include "framework/services/revenue/TaichiMgr.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/SdkRecord.h"

namespace {

using namespace Ostrel;
using Ostrel::testing::FirebaseTest;

TEST_F(FirebaseTest, AFirstRunServesTheDefaultsAndTheFetchedValuesFromTheNextRun) {
    Script("Firebase", R"({"values": {"Taichi25_Top50Percent": "id=40|us=50"}})");
    CountFinish();
    FirebaseMgr::S()->Init();
    EXPECT_FALSE(FirebaseMgr::S()->remoteFinish());
    std::string seenAtFinish;
    Listen(SDKEventID::OnFirebaseRemoteFinish,
           OnEvent([&](int, const Args&) { seenAtFinish = Engine::RemoteValues::Text("Taichi25_Top50Percent"); }));
    Frames(5);
    EXPECT_TRUE(FirebaseMgr::S()->remoteFinish());
    EXPECT_TRUE(FirebaseMgr::S()->remoteSuccess());
    EXPECT_EQ(finishCount, 1);
    EXPECT_EQ(seenAtFinish, "id=32");
    EXPECT_EQ(Engine::RemoteValues::Text("Taichi25_Top50Percent"), "id=40|us=50");

    NewRun();
    EXPECT_EQ(Engine::RemoteValues::Text("Taichi25_Top50Percent"), "id=40|us=50");
}

std::vector<int> Values(const ThresholdMap& map, const std::string& country) {
    std::vector<int> out;
    auto it = map.find(country);
    if (it == map.end()) return out;
    for (const auto& v : it->second) out.push_back(v.value_or(-1));
    return out;
}

TEST_F(FirebaseTest, TheConsumersGetTheDefaultsInTheirArgumentOrderOnAFirstRun) {
    Script("Firebase", R"({"values": {"Taichi25_Top50Percent": "id=1", "LevelEvents_Top40Percent": "id=2"}})");
    FirebaseMgr::S()->Init();
    Frames(5);
    ASSERT_TRUE(TaichiMgr::S()->isInit());
    EXPECT_EQ(Values(TaichiMgr::S()->configByCountry(), "id"), (std::vector<int>{32, 46, 65, 96, 162}));
    ASSERT_TRUE(GgMgr::S()->isInit());
    EXPECT_EQ(Values(GgMgr::S()->configByCountryLevel(), "id"), (std::vector<int>{14, 16, 18}));
    EXPECT_EQ(Values(GgMgr::S()->configByCountryIPU(), "id"), (std::vector<int>{1, 5, 6}));
}

TEST_F(FirebaseTest, UnavailableDependenciesStopTheRunAfterOneErrorLine) {
    Script("Firebase", R"({"dependencies": "UnavailableMissing"})");
    Ostrel::testing::LogCapture log;
    CountFinish();
    FirebaseMgr::S()->Init();
    Frames(5);
    EXPECT_EQ(log.Count("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
    EXPECT_EQ(FirebaseMgr::S()->app(), nullptr);
    EXPECT_FALSE(FirebaseMgr::S()->remoteFinish());
    EXPECT_EQ(finishCount, 0);
    EXPECT_TRUE(Engine::SdkRecord::Entries("firebase", "remoteconfig").empty());
    EXPECT_FALSE(TaichiMgr::S()->isInit());
    EXPECT_FALSE(GgMgr::S()->isInit());
}

TEST_F(FirebaseTest, TheManagerIsOnlyNominallyAnAdapter) {
    EXPECT_EQ(FirebaseMgr::S()->GetPriorityScore(), 0);
    EXPECT_THROW(FirebaseMgr::S()->InitWithConfig(nullptr, nullptr), SDKNotImplementedError);
}

} // namespace
