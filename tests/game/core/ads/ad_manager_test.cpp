// The game's ad layer over the facade with no ads loaded: the cool-down,
// the test switch, the gated interstitial and the show-mode keys.
#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/core/ads/ADManager.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "platform/prefs/Prefs.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

class ADManagerTest : public ::testing::Test {
protected:
    // The reference binds to a fresh manager, after the scope above it has been built, so no
    // cool-down is carried over from another test.
    ADManagerTest() : ads(ADManager::ResetInstance()) { GameDataMgr::S().Init(); }

    GameStartScope scope;
    GameLogCapture log;
    ADManager& ads;
};

TEST_F(ADManagerTest, OneCoolDownRunsAndANewAdRestartsIt) {
    // Passing false starts the cool-down; calling without an argument only asks.
    ads.IsCanShowAD(false);
    scope.engine().AdvanceSeconds(30);
    ads.IsCanShowAD(false); // restarts: 40 s from now
    // 45 s after the first call, when its own 40 s would be over. Still being blocked proves that
    // the second call replaced the first timer.
    scope.engine().AdvanceSeconds(15);
    EXPECT_FALSE(ads.IsCanShowAD());
    // 15 + 26 = 41 s after the restart, just past the 40 s. The timer id then returns to -1,
    // meaning none is running.
    scope.engine().AdvanceSeconds(26);
    EXPECT_TRUE(ads.IsCanShowAD());
    EXPECT_EQ(ads.coolDownTimerId(), -1);
}

TEST_F(ADManagerTest, RewardedRequests) {
    // Nothing loaded: no reward, no cool-down.
    int rewards = 0;
    ads.PlayRewardAD("t", [&](bool) { ++rewards; });
    scope.RunFrames(2);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(ads.IsCanShowAD());
    // The test switch grants at once, as clicked.
    GameplayMgr::S()->SetCheatingForTest(true);
    bool clicked = false;
    // No frame runs before the checks, so the callback must be called inside PlayRewardAD itself.
    ads.PlayRewardAD("t", [&](bool c) {
        ++rewards;
        clicked = c;
    });
    GameplayMgr::S()->SetCheatingForTest(false);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(clicked);
}

TEST_F(ADManagerTest, TheGatedInterstitialGoesOnAndCountsOnlyAShownAd) {
    struct Case {
        bool coolingDown;
        bool cheat;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.coolingDown << c.cheat);
        // Each case needs its own cool-down and count. The calls below go through S() because
        // `ads` was bound before this reset.
        ADManager::ResetInstance();
        if (c.coolingDown) ADManager::S().IsCanShowAD(false);
        GameplayMgr::S()->SetCheatingForTest(c.cheat);
        int done = 0;
        ADManager::S().PlayInterAD("t", [&] { ++done; }, {});
        // The caller's next step hangs on this callback, so it must run exactly once whether or
        // not an ad appears.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(ADManager::S().adCurrentCount(), 0); // no mixed ad loaded here
    }
    GameplayMgr::S()->SetCheatingForTest(false);
    // One message for three cases: a blocked or cheated request doesn't complain that no ad is
    // ready.
    EXPECT_EQ(log.Count("ADIsNotReady"), 1); // the untranslated key: no language table here
}

TEST_F(ADManagerTest, TheShowModeKeysAreWrittenOnce) {
    // Must come before the event is sent, so that the manager is listening for it.
    ads.Init();
    Ostrel::EventSystem::S().Send(EventID::OnLoadABTestDataFinished);
    EXPECT_EQ(Engine::Prefs::GetInt(ADManager::kShowModeKey, -1), 1);
    EXPECT_EQ(Engine::Prefs::GetInt(ADManager::kShowIntervalKey, -1), 1);
    // 7 differs from the default of 1, so a second write by the next event would show.
    Engine::Prefs::SetInt(ADManager::kShowIntervalKey, 7);
    Ostrel::EventSystem::S().Send(EventID::OnLoadABTestDataFinished);
    EXPECT_EQ(Engine::Prefs::GetInt(ADManager::kShowIntervalKey, -1), 7);
}

TEST_F(ADManagerTest, AnUnknownInterfaceIsNotReady) {
    EXPECT_FALSE(AdsMgrExtend::S().AdsIsReadyByName("NoSuchInterface"));
    EXPECT_FALSE(AdsMgrExtend::S().CheckAdsIsReady());
}

} // namespace
} // namespace Corbell::Game
