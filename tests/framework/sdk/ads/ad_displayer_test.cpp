// Show requests: the outcome of each road through the AdDisplayer panel,
// the callback exactly once, the waits and time-outs, the second
// interstitial and the placement's cool-down.
#include "ad_displayer_fixture.h"
#include "framework/sdk/ads/AdPlacement.h"

namespace Ostrel::adtest {
namespace {

class DisplayerTest : public AdsTest {
protected:
    // The reward ID travels with the request and comes back in its result even when nothing was
    // shown, which is why the failed results below still carry "gold". The outcome lands in
    // ui.results some frames later, not at the call.
    void Submit(const std::string& placement, const std::string& tag = "Spot", bool force = false,
                const std::string& reward = "gold") {
        AdDisplayer::Builder()
            ->SetPlacementID(placement)
            .SetRewardID(reward)
            .SetForceShow(force)
            .SetOnAdShowResultCallback(ui.Capture())
            .Show(tag);
    }
    // An interstitial needs PaceInterstitials first, or loading the handler does not yet make its
    // interface ready. The handler is returned so that a test can end its ad and read how often it
    // was shown.
    std::shared_ptr<ScriptedFullScreenHandler> Ready(const std::string& iface) {
        auto h = Handler(iface);
        Loaded(h);
        return h;
    }
    // The handler's ad ends: reward (optional), click (optional), close.
    void EndAd(const std::shared_ptr<AdHandler>& h, bool reward, bool click = false) {
        // Click and reward go before the close because the close ends the ad: with the reward
        // already noted, the request can finish within the three frames below instead of waiting
        // for a late one.
        if (click) h->HandleOnAdClick();
        if (reward) h->HandleOnAdRewarded();
        h->HandleOnAdClosed();
        engine.RunFrames(3);
    }
    // Interstitials count as ready once the pacing check passed.
    void PaceInterstitials(const std::string& extraRows = "") {
        // The rows are in the table before AdsAnalysisMgr is made anew, so the new instance starts
        // with them in place. The clock then moves past the pacing check.
        TDRemoteConfigTable::ParseText(kRemoteHeader + "show_inter_time\t0#1\n" + extraRows);
        AdsAnalysisMgr::ResetInstance();
        engine.AdvanceSeconds(1.1);
    }

    // As a member it is built after the AdsTest base and destroyed before it. The callbacks from
    // Capture hold its address, so it has to outlive a request that may still report.
    DisplayerUI ui;
};

TEST_F(DisplayerTest, EachRoadEndsWithTheCallbackExactlyOnce) {
    struct Case {
        const char* name;
        std::string placementRows;
        bool noAds, force, ready;
        AdResult result;
        int shows;
        int cdEvents;
    };
    // Tab-separated columns: placement, first interface, second interface (empty here), enabled,
    // reward even when disabled, then 100 in all rows of these tests, the cool-down in seconds,
    // its group, and the seconds to wait for a load. With a wait of 0 a request that is not ready
    // fails at once.
    const std::string reward = "MainReward\tReward0\t\t1\t0\t100\t0\t-1\t0\n";
    // No-ads mode grants the reward without an ad unless the request is forced. The cool-down case
    // needs no earlier ad: a placement fresh from StartAds counts as inside its cool-down, so with
    // 30 s the very first request is refused and sends c_ads_in_cd.
    const std::vector<Case> cases = {
        {"no-ads mode", reward, true, false, true, {true, true, false, "gold"}, 0, 0},
        {"no-ads mode, forced", reward, true, true, true, {true, true, false, "gold"}, 1, 0},
        {"disabled, rewards anyway",
         "MainReward\tReward0\t\t0\t1\t100\t0\t-1\t0\n",
         false,
         false,
         true,
         {true, true, false, "gold"},
         0,
         0},
        {"disabled",
         "MainReward\tReward0\t\t0\t0\t100\t0\t-1\t0\n",
         false,
         false,
         true,
         {false, false, false, "gold"},
         0,
         0},
        {"in its cool-down",
         "MainReward\tReward0\t\t1\t0\t100\t30\t-1\t0\n",
         false,
         false,
         true,
         {false, false, false, "gold"},
         0,
         1},
        {"not ready, no wait", reward, false, false, false, {false, false, false, "gold"}, 0, 0},
        {"shown and rewarded", reward, false, false, true, {true, true, false, "gold"}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.results.clear();
        analytics.Clear();
        AdsMgr& ads = StartAds(DefaultAdRows(), c.placementRows);
        ads.isNoAdsMode(c.noAds);
        auto h = Handler("Reward0");
        if (c.ready) Loaded(h);
        Submit("MainReward", "Spot", c.force);
        engine.RunFrames(3);
        if (h->script.shows > 0) EndAd(h, true);
        engine.RunFrames(3);
        // Comparing the whole list with a single result also fails on a missing or a second
        // callback.
        EXPECT_EQ(ui.results, std::vector<AdResult>{c.result});
        EXPECT_EQ(h->script.shows, c.shows);
        EXPECT_EQ(analytics.Count("c_ads_in_cd"), c.cdEvents);
        EXPECT_EQ(ui.Panel(), nullptr); // closed
        ads.isNoAdsMode(false);
    }
}

TEST_F(DisplayerTest, RequestsThatCannotStartOpenNothingOrFailWithoutACallback) {
    StartAds();
    Submit("Nowhere");
    Submit("");
    engine.RunFrames(3);
    // Both requests are turned down before a panel opens. The check for empty results after the
    // next request covers them too, as nothing clears the list in between.
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Invalid First AD PlacementID."), 2);
    EXPECT_EQ(ui.Panel(), nullptr);

    // An argument that is no builder: the request fails and closes.
    UIMgr::S()->OpenTopPanel(SDKUI::AdDisplayer, {}, MakeArgs(5));
    // One frame lets the panel open and fail, two more let it close. The checks sit in between,
    // while the finished panel can still be found.
    engine.RunFrames(1);
    ASSERT_NE(ui.Panel(), nullptr);
    EXPECT_TRUE(ui.Panel()->isFinish());
    EXPECT_FALSE(ui.Panel()->isShowSuccess());
    engine.RunFrames(2);
    EXPECT_EQ(ui.Panel(), nullptr);
    EXPECT_TRUE(ui.results.empty());

    // An interface the facade does not know.
    StartAds(DefaultAdRows(), "MainReward\tGhost0\t\t1\t0\t100\t0\t-1\t0\n");
    // Unlike an unknown placement, a known placement with an unknown interface does start a
    // request, so this failure is reported through the callback.
    Submit("MainReward");
    engine.RunFrames(3);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Not Find ADInterface:Ghost0"), 1);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{false, false, false, "gold"}}));
}

TEST_F(DisplayerTest, TagEventsGoOutOnlyForATag) {
    StartAds();
    Ready("Reward0");
    Submit("MainReward", "FaildPanel_JumpLevel");
    engine.RunFrames(3);
    EndAd(Handler("Reward0"), true);
    EXPECT_EQ(analytics.Lines("ShowAD"), (std::vector<std::string>{"CustomEvent:ShowAD:FaildPanel_JumpLevel-request",
                                                                   "CustomEvent:ShowAD:FaildPanel_JumpLevel-0"}));
    EXPECT_EQ(analytics.DicLines(),
              (std::vector<std::string>{"ad_button_click:ad_position=FaildPanel_JumpLevel",
                                        "ad_show:ad_position=FaildPanel_JumpLevel,is_success=success"}));
    EXPECT_EQ(AdsMgr::S().GetAdInterface("Reward0")->adLogger()->adTag, "FaildPanel_JumpLevel");
    EXPECT_TRUE(AdsMgr::S().IsAdPause());

    analytics.Clear();
    Ready("Reward0");
    Submit("MainReward", "");
    engine.RunFrames(3);
    EndAd(Handler("Reward0"), true);
    EXPECT_TRUE(analytics.Lines("ShowAD").empty());
    EXPECT_TRUE(analytics.DicLines().empty());
    EXPECT_EQ(ui.results.size(), 2u);

    // Failing past the second interface.
    analytics.Clear();
    // Both interface columns name Reward0, which has no loaded ad, and the wait is 0, so both
    // tries fail straight away.
    StartAds(DefaultAdRows(), "MainReward\tReward0\tReward0\t1\t0\t100\t0\t-1\t0\n");
    Submit("MainReward", "T");
    engine.RunFrames(3);
    EXPECT_EQ(analytics.Lines("ShowAD"), (std::vector<std::string>{"CustomEvent:ShowAD:T-request"}));
}

TEST_F(DisplayerTest, AShownInterstitialCountsAsRewardedWithoutARewardEvent) {
    PaceInterstitials();
    StartAds(DefaultAdRows(), "MainInter\tInter0\t\t1\t0\t100\t0\t-1\t0\n");
    auto h = Ready("Inter0");
    ASSERT_TRUE(AdsMgr::S().GetAdInterface("Inter0")->isAdReady());
    Submit("MainInter", "Inter");
    engine.RunFrames(3);
    ASSERT_EQ(h->script.shows, 1);
    EXPECT_EQ(AdsAnalysisMgr::S().interShowCount(), 1);
    // The notices are a click and a close, without a reward, yet the result says rewarded: for an
    // interstitial the show itself earns it.
    EndAd(h, false, true);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{true, true, true, "gold"}}));
}

TEST_F(DisplayerTest, ASecondInterstitialFollowsOnlyForNonOrganicUsersWithPacingAllowed) {
    struct Case {
        const char* name;
        // Compared without regard to case or surrounding blanks: " Non-Organic " is let through
        // just as "non-organic" is, while "Organic" is not.
        const char* attribution;
        const char* pacingRows;
        int wait;
        int shows;
        AdResult result;
        bool nextLoads = true;
    };
    // A second ad takes three things: a non-organic attribution, a secinter_time row and an ad
    // that can be shown in time. The second case has all three and reaches 2 shows; each of the
    // others lacks one and stays at 1.
    const std::vector<Case> cases = {
        {"organic", "Organic", "secinter_time\t5\n", 2, 1, {true, true, false, "gold"}},
        {"non-organic, pacing allows", " Non-Organic ", "secinter_time\t5\n", 2, 2, {true, true, false, "gold"}},
        {"non-organic, no pacing row", "non-organic", "", 2, 1, {true, true, false, "gold"}},
        // The second cannot show at once and may not wait: the first ad's
        // result stands.
        {"non-organic, second not ready", "non-organic", "secinter_time\t5\n", 0, 1, {true, true, false, "gold"}},
        // The second never loads: its wait runs out (the time-out ended
        // with the first ad), one more try, and the first ad's result.
        {"non-organic, second never loads",
         "non-organic",
         "secinter_time\t5\n",
         2,
         1,
         {true, true, false, "gold"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.results.clear();
        Engine::Prefs::SetString("AppsFlyerAttr", c.attribution);
        PaceInterstitials(c.pacingRows);
        // Both interface columns name Inter0, so the first and the second ad come from the same
        // handler and its script.shows counts them together.
        StartAds(DefaultAdRows(), "MainInter\tInter0\tInter0\t1\t0\t100\t0\t-1\t" + std::to_string(c.wait) + "\n");
        auto h = Ready("Inter0");
        Submit("MainInter");
        engine.RunFrames(3);
        ASSERT_EQ(h->script.shows, 1);
        h->HandleOnAdClosed();
        if (c.nextLoads) {
            Loaded(h); // the SDK has the next ad ready
        } else {
            // The close above is only posted, so refusing loads before the next frame applies it
            // keeps a reload from supplying the second ad.
            h->script.preloadAnswer = false;
            engine.RunFrames(1);
        }
        // Longer than the longest wait of 2 s, so a request still waiting for the second ad has
        // given up by now.
        engine.AdvanceSeconds(3.0);
        if (h->script.shows == 2) EndAd(h, false);
        engine.RunFrames(3);
        EXPECT_EQ(h->script.shows, c.shows);
        EXPECT_EQ(ui.results, std::vector<AdResult>{c.result});
    }
}

TEST_F(DisplayerTest, AReusedPanelStartsEachRequestFromClearedState) {
    StartAds();
    auto h = Ready("Reward0");
    Submit("MainReward");
    engine.RunFrames(3);
    // Kept for comparison: Panel() finds nothing once the panel has closed, while the object
    // itself stays cached for the next request.
    AdDisplayer* first = ui.Panel();
    ASSERT_NE(first, nullptr);
    EndAd(h, true, true);
    ASSERT_EQ(ui.results.size(), 1u);
    EXPECT_TRUE(ui.results[0].clicked);
    // The interface holds its listener by pointer. Clearing it at the end keeps later notices from
    // reaching a closed panel.
    EXPECT_EQ(AdsMgr::S().GetAdInterface("Reward0")->adEventListener(), nullptr);

    Loaded(h);
    Submit("MainReward");
    engine.RunFrames(3);
    EXPECT_EQ(ui.Panel(), first); // the cached panel serves again
    EXPECT_FALSE(first->isClickAd());
    EndAd(h, true);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{true, true, true, "gold"}, {true, true, false, "gold"}}));
}

TEST_F(DisplayerTest, AWaitShowsTheSpinnerAndEndsWithTheLoadOrAFinalTry) {
    StartAds(); // MainReward waits up to 5 s
    auto h = Handler("Reward0");
    Submit("MainReward");
    engine.RunFrames(3);
    AdDisplayer* panel = ui.Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isWaiting());
    ASSERT_NE(panel->loadingRoot(), nullptr);
    EXPECT_TRUE(panel->loadingRoot()->activeOwn());
    EXPECT_EQ(panel->adInterface(), AdsMgr::S().GetAdInterface("Reward0"));
    const float before = panel->loadingRoot()->transform()->localEulerAngles().z;
    engine.AdvanceSeconds(1.25); // a quarter turn, clockwise
    const float after = panel->loadingRoot()->transform()->localEulerAngles().z;
    // Clockwise rotation lowers z, which may wrap at zero. From 10 to 280 degrees, 10 - 280 + 360
    // gives 90; from 300 to 210, the sum of 450 folds back to 90. At 72 degrees a second the
    // tolerance of 6 degrees is about 0.08 s, room for whole frames.
    EXPECT_NEAR(std::fmod(before - after + 360.0f, 360.0f), 90.0f, 6.0f);

    // The load ends the wait and the ad shows.
    h->HandleOnAdLoaded();
    engine.RunFrames(2);
    EXPECT_FALSE(panel->isWaiting());
    EXPECT_FALSE(panel->loadingRoot()->activeOwn());
    EXPECT_EQ(h->script.shows, 1);
    EndAd(h, true);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{true, true, false, "gold"}}));

    // Nothing loads: after 5 s one more try without waiting, then the failure.
    ui.results.clear();
    Submit("MainReward");
    engine.RunFrames(3);
    engine.AdvanceSeconds(4.5);
    EXPECT_TRUE(ui.results.empty());
    engine.AdvanceSeconds(1.0);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{false, false, false, "gold"}}));
    EXPECT_EQ(ui.Panel(), nullptr);
}

TEST_F(DisplayerTest, TheInterstitialTimeOutEndsWhenTheAdShows) {
    PaceInterstitials();
    StartAds(DefaultAdRows(), "MainInter\tInter0\t\t1\t0\t100\t0\t-1\t5\n");
    auto h = Ready("Inter0");
    Submit("MainInter");
    engine.RunFrames(3);
    ASSERT_EQ(h->script.shows, 1);
    EXPECT_FALSE(ui.Panel()->hasErrorTimer());
    // Longer than the 60 s an interstitial request waits without an ad, so a timer left running
    // would have reported a failure by now.
    engine.AdvanceSeconds(70.0); // a long ad
    EXPECT_TRUE(ui.results.empty());
    EndAd(h, false);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{true, true, false, "gold"}}));

    // Without an ad, an interstitial request keeps waiting until 60 s passed.
    ui.results.clear();
    StartAds(AdRow("int_a", 1, "Inter0", "ravsdk", 150, "int-150"), "MainInter\tInter0\t\t1\t0\t100\t0\t-1\t5\n");
    Handler("Inter0")->script.preloadAnswer = false;
    Submit("MainInter");
    engine.RunFrames(3);
    EXPECT_TRUE(ui.Panel()->hasErrorTimer());
    // While the error timer runs, the row's 5 s wait does not end the request. The two advances
    // bracket the limit of 60 s: still waiting after 55 s, failed after 61 s.
    engine.AdvanceSeconds(55.0);
    EXPECT_TRUE(ui.results.empty());
    EXPECT_TRUE(ui.Panel()->isWaiting());
    engine.AdvanceSeconds(6.0);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{false, false, false, "gold"}}));
}

TEST_F(DisplayerTest, OnlyARequestThatShowedAnAdStartsTheCoolDown) {
    AdsMgr& ads = StartAds(DefaultAdRows(), "MainReward\tReward0\t\t1\t0\t100\t30\t-1\t0\n");
    AdPlacement* placement = ads.GetAdPlacement("MainReward");
    // The placement starts inside its 30 s cool-down, so the clock has to pass that first.
    engine.AdvanceSeconds(31.0);
    ASSERT_TRUE(placement->IsTimeShowAble());
    // Fails (not ready): the cool-down stays open.
    Submit("MainReward");
    engine.RunFrames(3);
    EXPECT_TRUE(placement->IsTimeShowAble());
    // Shown: closed for 30 s.
    auto h = Ready("Reward0");
    Submit("MainReward");
    engine.RunFrames(3);
    EndAd(h, true);
    EXPECT_FALSE(placement->IsTimeShowAble());
    // Refused requests do not push it further.
    engine.AdvanceSeconds(20.0);
    Submit("MainReward");
    engine.RunFrames(3);
    EXPECT_EQ(analytics.Count("c_ads_in_cd"), 1);
    // 20 s and 11 s make 31 s since the ad, just past the 30 s. Had the refused request restarted
    // the cool-down, 19 s would still be left.
    engine.AdvanceSeconds(11.0);
    EXPECT_TRUE(placement->IsTimeShowAble());
    EXPECT_EQ(ui.results,
              (std::vector<AdResult>{
                  {false, false, false, "gold"}, {true, true, false, "gold"}, {false, false, false, "gold"}}));
}

TEST_F(DisplayerTest, ARewardReportedJustAfterTheCloseCountsForItsRequest) {
    struct Case {
        const char* name;
        int rewardFramesAfterClose; // -1: none
        AdResult result;
        int rewardCounts;
    };
    const std::vector<Case> cases = {
        {"in the same frame", 0, {true, true, false, "gold"}, 1},
        {"a few frames later", 5, {true, true, false, "gold"}, 1},
        {"never: skipped", -1, {true, false, false, "gold"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.results.clear();
        // AdsAnalysisMgr is not reset between cases, so rewards are measured as a difference from
        // this value.
        const int rewardsBefore = AdsAnalysisMgr::S().rewardShowCount();
        StartAds();
        auto h = Ready("Reward0");
        Submit("MainReward");
        engine.RunFrames(3);
        ASSERT_EQ(h->script.shows, 1);
        h->HandleOnAdClosed();
        if (c.rewardFramesAfterClose >= 0) {
            engine.RunFrames(c.rewardFramesAfterClose);
            EXPECT_TRUE(ui.results.empty()); // the request waits for it
            h->HandleOnAdRewarded();
        }
        engine.RunFrames(3);
        // Without a reward the result is held back for kLateRewardSeconds after the close and then
        // goes out as shown but not rewarded.
        if (c.rewardFramesAfterClose < 0) {
            EXPECT_TRUE(ui.results.empty());
            engine.AdvanceSeconds(AdDisplayer::kLateRewardSeconds);
        }
        EXPECT_EQ(ui.results, std::vector<AdResult>{c.result});
        EXPECT_EQ(AdsAnalysisMgr::S().rewardShowCount() - rewardsBefore, c.rewardCounts);
        EXPECT_EQ(AdsMgr::S().GetAdInterface("Reward0")->eventListenerCount(), 0u);
    }

    // Once the next ad of the interface started, a late reward is that ad's.
    ui.results.clear();
    StartAds();
    auto h = Ready("Reward0");
    Submit("MainReward", "First");
    engine.RunFrames(3);
    h->HandleOnAdClosed();
    engine.RunFrames(1);
    Loaded(h);
    Submit("MainReward", "Second");
    engine.RunFrames(3);
    h->HandleOnAdRewarded();
    // This ends First's wait, so its unrewarded result comes first in the list. The reward
    // reported just before stays with Second, which is why the EndAd below sends none and Second
    // still counts as rewarded.
    engine.AdvanceSeconds(AdDisplayer::kLateRewardSeconds);
    EndAd(h, false);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{true, false, false, "gold"}, {true, true, false, "gold"}}));
}

TEST_F(DisplayerTest, EveryRequestWaitingOnOneInterfaceIsCalledBack) {
    StartAds(); // MainReward waits up to 5 s
    auto h = Handler("Reward0");
    Submit("MainReward", "A");
    Submit("MainReward", "B");
    engine.RunFrames(3);
    AdInterface* reward = AdsMgr::S().GetAdInterface("Reward0");
    EXPECT_EQ(reward->eventListenerCount(), 2u);
    // The load shows A's ad; B waits while the interface is busy with it.
    Loaded(h);
    engine.RunFrames(2);
    EXPECT_EQ(h->script.shows, 1);
    EndAd(h, true);
    // One load serves one request: A has reported and B has not. The clock has moved by frames
    // alone, so B is still well inside its 5 s wait.
    ASSERT_EQ(ui.results.size(), 1u);
    // The SDK loads the next one: B's ad.
    Loaded(h);
    engine.RunFrames(2);
    EXPECT_EQ(h->script.shows, 2);
    EndAd(h, true, true);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{true, true, false, "gold"}, {true, true, true, "gold"}}));
    EXPECT_EQ(reward->eventListenerCount(), 0u);
}

TEST_F(DisplayerTest, ALoadWhileTheSecondInterstitialIsOnScreenEndsNothingAndCountsNoShow) {
    Engine::Prefs::SetString("AppsFlyerAttr", "non-organic");
    PaceInterstitials("secinter_time\t5\n");
    // The extra int_b row gives Inter0 a second handler, which can load while the first one's ad
    // is on screen.
    StartAds(DefaultAdRows() + AdRow("int_b", 1, "Inter0", "ravsdk", 100, "int-100"),
             "MainInter\tInter0\tInter0\t1\t0\t100\t0\t-1\t2\n");
    auto first = Ready("Inter0");
    Submit("MainInter");
    engine.RunFrames(3);
    ASSERT_EQ(first->script.shows, 1);
    first->HandleOnAdClosed();
    Loaded(first); // the SDK has the next ad ready: the second interstitial
    engine.AdvanceSeconds(3.0);
    ASSERT_EQ(first->script.shows, 2);
    EXPECT_EQ(AdsAnalysisMgr::S().interShowCount(), 2);
    // Another handler of the interface loads while the second ad is on screen.
    Loaded(Handler("Inter0", 1));
    engine.AdvanceSeconds(3.0);      // past the pacing check and any wait
    EXPECT_TRUE(ui.results.empty()); // still on screen: no callback under the ad
    EXPECT_EQ(Handler("Inter0", 1)->script.shows, 0);
    EXPECT_EQ(AdsAnalysisMgr::S().interShowCount(), 2);
    EndAd(first, false);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{true, true, false, "gold"}}));
}

TEST_F(DisplayerTest, PlacementsOfOneGroupShareTheirCoolDown) {
    StartAds(DefaultAdRows(),
             "MainReward\tReward0\t\t1\t0\t100\t30\t2\t0\nOtherReward\tReward0\t\t1\t0\t100\t30\t2\t0\n");
    // Passes the cool-down both placements start in, so that the refusal further down comes from
    // MainReward's ad.
    engine.AdvanceSeconds(31.0);
    auto h = Ready("Reward0");
    Submit("MainReward");
    engine.RunFrames(3);
    EndAd(h, true);
    // With the next ad loaded, the refusal of OtherReward cannot be put down to a missing ad. Both
    // rows carry 2 in the group column, which holds -1 in the other tests, so MainReward's ad
    // closes OtherReward as well.
    Loaded(h);
    Submit("OtherReward");
    engine.RunFrames(3);
    EXPECT_EQ(analytics.Count("c_ads_in_cd"), 1);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{true, true, false, "gold"}, {false, false, false, "gold"}}));
}

} // namespace
} // namespace Ostrel::adtest
