// Ads that really play: the shipped ad tables over the mediation adapter,
// the stand-in's ads drawn on screen and closed by a tap once their
// countdown allows it. The failed panel's skip and the video offer before a
// mini-game grant only after the video has run; the game's gated
// interstitial shows the mixed ad in its panel and counts it.
#include <string>

#include <gtest/gtest.h>

#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/sdk/ads/CreditMixAdDisplayPanel.h"
#include "game/core/ads/ADManager.h"
#include "game/core/results/FaildPanel.h"
#include "game/core/settings/OfferPanels.h"
#include "platform/engine/SceneObject.h"
#include "platform/sdk/MediationScreen.h"
#include "tests/game/core/ads/drawn_video_fixture.h"

namespace Corbell::Game {
namespace {

using testing::DrawnVideoTest;

TEST_F(DrawnVideoTest, TheSkipGrantsTheNextLevelOnlyAfterTheVideoWasWatched) {
    ASSERT_TRUE(VideoReady());
    Player().UpdateLevel(3);
    FaildPanel* panel = Open<FaildPanel>(UIID::FaildPanel);
    ASSERT_NE(panel, nullptr);
    Tap(panel->continueBtn());
    // The video plays over the panel; nothing is granted yet.
    Engine::SceneObject* close = CloseButtonOfTheVideo();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(Player().GetLevel(), 3);
    EXPECT_TRUE(IsOpen(UIID::FaildPanel));
    ASSERT_TRUE(Screenshot("drawn-video-over-failed-panel.png"));
    EXPECT_TRUE(testing::AdBackdrop(At(-530, 0))); // the video covers the panel
    TapObject(close);
    ASSERT_TRUE(scope.RunUntil([&] { return Player().GetLevel() == 4; }));
    scope.RunFrames(2);
    EXPECT_FALSE(IsOpen(UIID::FaildPanel));
    EXPECT_FALSE(Player().GetIsDataDirty() && !IsOpen(UIID::SmallGamePanel)); // saved at once
    EXPECT_FALSE(Events("c_ads_reward_succeed:FaildPanel_JumpLevel").empty()) << ::testing::PrintToString(events);
}

TEST_F(DrawnVideoTest, TheOfferBeforeAMiniGameClosesAfterTheVideoAndOpensTheMiniGame) {
    ASSERT_TRUE(VideoReady());
    Player().UpdateLevel(2);
    CheatPlayVideoPanel* offer = Open<CheatPlayVideoPanel>(UIID::CheatPlayVideoPanel);
    ASSERT_NE(offer, nullptr);
    Tap(offer->playBtn());
    Engine::SceneObject* close = CloseButtonOfTheVideo();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(IsOpen(UIID::CheatPlayVideoPanel)); // still waiting for the video
    TapObject(close);
    ASSERT_TRUE(scope.RunUntil([&] { return !IsOpen(UIID::CheatPlayVideoPanel); }));
    scope.RunFrames(2);
    EXPECT_TRUE(IsOpen(UIID::SmallGamePanel));
    EXPECT_EQ(Events("game_special"), std::vector<std::string>{R"(game_special:{"is_start":"true","game_id":"2"})"});
}

TEST_F(DrawnVideoTest, TheGatedInterstitialShowsTheMixedAdInItsPanelAndCountsIt) {
    ASSERT_TRUE(scope.RunUntil([] { return Ostrel::CustomExtensions::IsMixViewAdReady("MainMixfull"); }));
    ADManager& ads = ADManager::ResetInstance();
    int done = 0;
    ads.PlayInterAD("t", [&] { ++done; }, {});
    scope.RunFrames(2);
    EXPECT_EQ(ads.adCurrentCount(), 1);
    EXPECT_EQ(done, 0); // the ad is on screen
    auto* panel = Find<Ostrel::CreditMixAdDisplayPanel>(UIID::CreditMixAdDisplayPanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Screenshot("mixed-ad-panel.png"));
    EXPECT_TRUE(testing::AdBackdrop(At(-530, 0))); // the mixed ad over everything
    // Closed once its countdown allows; then the panel's back button.
    TapObject(CloseButtonOfTheVideo());
    Tap(panel->backButton());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(IsOpen(UIID::CreditMixAdDisplayPanel));
    EXPECT_FALSE(ads.IsCanShowAD()); // its cool-down runs
    // A request during the cool-down passes straight on, uncounted.
    ads.PlayInterAD("t", [&] { ++done; }, {});
    EXPECT_EQ(done, 2);
    EXPECT_EQ(ads.adCurrentCount(), 1);
}

} // namespace
} // namespace Corbell::Game
