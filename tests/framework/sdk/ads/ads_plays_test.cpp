// The facade's rewarded and interstitial plays, the level-based
// interstitial cool-down, and the ad call shortcuts on CustomExtensions.
#include "ad_displayer_fixture.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/tables/table_test_support.h"
#include "platform/engine/Time.h"

namespace Ostrel::adtest {
namespace {

// Adds a journal to the ads fixture, in which callbacks and the reward event write their entries,
// so that a test can compare the order in which they ran and not just their number.
class PlaysTest : public AdsTest {
protected:
    PlaysTest() {
        EventSystem::S().Register(EngineEventID::OnRewardAdsSuccess, m_OnReward);
        // The counter and the common callback are static and outlive a test, so each test starts
        // by putting them back.
        CustomExtensions::m_AdNotShowCount = 0;
        CustomExtensions::SetAdCommonCallback({});
    }
    ~PlaysTest() override {
        // The listener and the shortcut callback hold a pointer to this fixture, so both must be
        // gone before it is destroyed.
        EventSystem::S().UnRegister(EngineEventID::OnRewardAdsSuccess, m_OnReward);
        CustomExtensions::SetAdCommonCallback({});
    }
    void PaceInterstitials() {
        // The value has the form of the packaged 60#5, which gives a 60 s interval before anything
        // was played; 0#1 therefore starts without one. The manager is created again so that it
        // reads the new row.
        TDRemoteConfigTable::ParseText(kRemoteHeader + "show_inter_time\t0#1\n");
        AdsAnalysisMgr::ResetInstance();
    }
    // Plays the shown ad of `iface` to its end.
    void EndAd(const std::string& iface, bool reward, bool click = false) {
        // Takes the part of the ad network. Click and reward are reported before the close, since
        // the close is what settles the play, and frames run on both sides of it so that deferred
        // steps get done. Interstitials have no reward and pass false, so they go through the
        // extra wait as well.
        auto h = Handler(iface);
        engine.RunFrames(3);
        if (click) h->HandleOnAdClick();
        if (reward) h->HandleOnAdRewarded();
        h->HandleOnAdClosed();
        engine.RunFrames(3);
        // A rewarded video closed without its reward waits a moment for it.
        if (!reward) engine.AdvanceSeconds(AdDisplayer::kLateRewardSeconds);
    }

    DisplayerUI ui;
    std::vector<std::string> journal;
    // Kept as a member because the same object is needed to unregister. The entry includes how
    // many succeed events were already counted, so "after 1 succeed" proves that the analytics
    // event came before this one.
    OnEvent m_OnReward = OnEvent([this](int, const Args&) {
        journal.push_back("OnRewardAdsSuccess after " + std::to_string(analytics.Count("c_ads_reward_succeed")) +
                          " succeed");
    });
};

TEST(AdsPlaysCoolDown, TheLevelGateAndTheCoolDownOfEachLevel) {
    struct Case {
        const char* config;
        double now; // seconds since start-up; no success yet
        int level;
        bool showable;
    };
    // The parts are open level, cool-down, sub level and sub cool-down. With "3|30|10|60", levels
    // 1 to 3 never pass, 4 to 10 need 30 s and higher ones 60 s: at 59 s level 11 is refused, at
    // 60 s it passes, so the limit itself counts as elapsed. In "0|x|0.5|9" the sub level becomes
    // 0; were that a gate, level 1 would need 9 s and fail at time 0.
    const std::vector<Case> cases = {
        {"", 0, 1, true}, // the built-in -1 values: every level passes
        {"-1|22|-1|-1", 21, 1, false},
        {"-1|22|-1|-1", 22, 99, true},
        {"3|30|10|60", 500, 3, false}, // levels up to 3 get none
        {"3|30|10|60", 29, 4, false},
        {"3|30|10|60", 30, 10, true},
        {"3|30|10|60", 59, 11, false}, // above level 10: 60 s
        {"3|30|10|60", 60, 11, true},
        {"5|12", 12, 6, true}, // a shorter value sets the parts it has
        {"5|12", 11, 60, false},
        {"0|x|0.5|9", 0, 1, true}, // no numbers count 0; levels below 1 are no gate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.config) + " at " + std::to_string(c.now) + " level " + std::to_string(c.level));
        // Each case gets its own engine scope, and with it a fresh clock. Otherwise the 500 s of
        // one case would satisfy the cool-downs of the next.
        Engine::EngineTestScope engine;
        testing::TableLogCapture log;
        AdsMgr& ads = AdsMgr::ResetInstance();
        ads.InitRemoteInterCd(c.config);
        Engine::Clock::SkipRealTime(c.now);
        EXPECT_EQ(ads.IsTimeShowAble(c.level), c.showable);
        if (*c.config) {
            EXPECT_EQ(log.Count(std::string("pelko inter config ") + c.config), 1);
        }
    }
    AdsMgr& ads = AdsMgr::ResetInstance();
    ads.InitRemoteInterCd("5|12");
    EXPECT_EQ(ads.interOpenLevel(), 5);
    EXPECT_FLOAT_EQ(ads.interCd(), 12.0f);
    // The two parts that "5|12" lacks stay at -1, which switches the second stage off: in the
    // table above, level 60 is measured against 12 s.
    EXPECT_EQ(ads.interSubLevel(), -1);
    EXPECT_FLOAT_EQ(ads.subInterCd(), -1.0f);
    ads.SetInterCd(2, 3.0f, 4, 5.0f);
    // Empty text must not reset anything, so that values set through SetInterCd survive a missing
    // remote setting.
    ads.InitRemoteInterCd(""); // changes nothing
    EXPECT_EQ(ads.interOpenLevel(), 2);
    EXPECT_FLOAT_EQ(ads.subInterCd(), 5.0f);
}

TEST_F(PlaysTest, ARewardedSuccessRunsItsCallbacksInOrderAndDelaysInterstitials) {
    PaceInterstitials();
    AdsMgr& ads = StartAds();
    // No level gate and 22 s for every level, counted from the last rewarded success.
    ads.InitRemoteInterCd("-1|22|-1|-1");
    ads.SetAdCommonCallback([this] { journal.push_back("common"); });
    engine.AdvanceSeconds(23.0);
    Loaded(Handler("Reward0"));
    ads.PlayRewardAd(
        "Spot", [this](bool clicked) { journal.push_back(std::string("success clicked=") + (clicked ? "1" : "0")); },
        [this] { journal.push_back("failed"); }, "Reward0");
    EndAd("Reward0", true, true);
    // The caller's callback runs first, then the common one, and the engine event comes last,
    // after the succeed event was counted.
    EXPECT_EQ(journal, (std::vector<std::string>{"success clicked=1", "common", "OnRewardAdsSuccess after 1 succeed"}));
    EXPECT_EQ(analytics.Lines("c_ads"),
              (std::vector<std::string>{"CustomEvent:c_ads_reward_click:Spot", "CustomEvent:c_ads_reward_ready:Spot",
                                        "CustomEvent:c_ads_reward_succeed:Spot"}));
    // The stamp is made when the play ends in success; the interstitial cool-down is measured from
    // it.
    EXPECT_NEAR(ads.recordShowTime(), Engine::Time::realtimeSinceStartup(), 0.5);

    // The success closes interstitials for 22 s; the rewarded play itself is
    // never refused by it.
    analytics.Clear();
    // An ad is ready, so the cool-down alone can refuse the play. The refusal leaves one event and
    // no c_ads_inter_cilck, which means that the cool-down is checked before the request is
    // counted.
    Loaded(Handler("Inter0"));
    ads.PlayInterAd(
        "Level", [this](bool) { journal.push_back("inter"); }, 5, "Inter0", "MainInter");
    EXPECT_EQ(analytics.Lines("c_ads"), (std::vector<std::string>{"CustomEvent:c_ads_in_remote_cd:Level"}));
    journal.clear();
    Loaded(Handler("Reward0"));
    ads.PlayRewardAd(
        "Spot", {}, [this] { journal.push_back("failed"); }, "Reward0");
    EndAd("Reward0", false); // closed without a reward
    // Closing without the reward runs the failed callback alone; neither the common callback nor
    // the reward event follows.
    EXPECT_EQ(journal, (std::vector<std::string>{"failed"}));

    engine.AdvanceSeconds(23.0);
    analytics.Clear();
    ads.PlayInterAd(
        "Level", [this](bool clicked) { journal.push_back(std::string("inter clicked=") + (clicked ? "1" : "0")); }, 5,
        "Inter0", "MainInter");
    EndAd("Inter0", false);
    // An interstitial needs no reward to succeed. It runs the common callback too, but sends no
    // OnRewardAdsSuccess.
    EXPECT_EQ(journal, (std::vector<std::string>{"failed", "inter clicked=0", "common"}));
    // c_ads_inter_cilck belongs to the request and not to a tap on the advert: it is there
    // although clicked is 0.
    EXPECT_EQ(analytics.Lines("c_ads"),
              (std::vector<std::string>{"CustomEvent:c_ads_inter_cilck:Level", "CustomEvent:c_ads_inter_ready:Level",
                                        "CustomEvent:c_ads_inter_success:Level"}));
}

TEST_F(PlaysTest, MissedRewardedRequestsShowTheNotReadyMessageAndTheNetworkWordingFromTheFifteenth) {
    AdsMgr& ads = StartAds();
    int failed = 0;
    // Nothing is loaded, so every request is a miss and raises the count by one. The look at the
    // fourteenth pins the change of wording to exactly the fifteenth: up to then only the plain
    // message has been shown.
    for (int miss = 1; miss <= 15; ++miss) {
        ads.PlayRewardAd(
            "Spot", {}, [&failed] { ++failed; }, "Reward0");
        engine.AdvanceSeconds(0.5);
        EXPECT_EQ(ads.adNotShowCount(), miss);
        if (miss == 14) {
            EXPECT_TRUE(ui.TextShown(AdsMgr::kNotReadyMsg));
            EXPECT_FALSE(ui.TextShown(AdsMgr::kNotReadyNetworkMsg));
        }
    }
    EXPECT_TRUE(ui.TextShown(AdsMgr::kNotReadyNetworkMsg));
    EXPECT_EQ(failed, 0); // no callback without an ad
    EXPECT_TRUE(ui.results.empty());
    // An unknown interface is a miss as well; a ready one resets the count.
    ads.PlayRewardAd("Spot", {}, {}, "Nowhere");
    // Fifteen misses from the loop and this one make 16.
    EXPECT_EQ(ads.adNotShowCount(), 16);
    Loaded(Handler("Reward0"));
    ads.PlayRewardAd("Spot", {}, {}, "Reward0");
    // The count covers misses in a row: finding a ready ad puts it back to 0 at the request,
    // before the ad has been played to its end.
    EXPECT_EQ(ads.adNotShowCount(), 0);
}

TEST_F(PlaysTest, NoAdsModeStillShowsThePlays) {
    PaceInterstitials();
    AdsMgr& ads = StartAds();
    // Set before both plays. The mode hides banners, but has no say in these two calls: each
    // reaches its handler once and ends in its success callback.
    ads.isNoAdsMode(true);
    engine.AdvanceSeconds(31.0); // past the placement's own interval
    Loaded(Handler("Reward0"));
    Loaded(Handler("Inter0"));
    int rewarded = 0, inter = 0;
    ads.PlayRewardAd(
        "Spot", [&rewarded](bool) { ++rewarded; }, {}, "Reward0");
    EndAd("Reward0", true);
    // No level cool-down is set in this test, so the rewarded success just before does not hold
    // the interstitial back.
    ads.PlayInterAd(
        "Level", [&inter](bool) { ++inter; }, 1, "Inter0", "MainInter");
    EndAd("Inter0", false);
    EXPECT_EQ(Handler("Reward0")->script.shows, 1);
    EXPECT_EQ(Handler("Inter0")->script.shows, 1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(inter, 1);
    // An interstitial play without a ready ad ends silently.
    analytics.Clear();
    ads.PlayInterAd(
        "Level", [&inter](bool) { ++inter; }, 1, "Inter0", "MainInter");
    // The frames give a late callback the chance to run, so the unchanged count means that none
    // was queued.
    engine.RunFrames(3);
    EXPECT_EQ(inter, 1);
    // The request is counted even without an ad; the ready and success events are what is missing.
    EXPECT_EQ(analytics.Lines("c_ads"), (std::vector<std::string>{"CustomEvent:c_ads_inter_cilck:Level"}));
}

TEST_F(PlaysTest, TheShortcutsUseTheSameRequestsWithTheirOwnCounterAndCallback) {
    PaceInterstitials();
    AdsMgr& ads = StartAds();
    // Both common callbacks are set, with different entries, so the journal shows which of them a
    // play used. Plays through CustomExtensions must run the shortcut's and leave the facade's
    // alone.
    ads.SetAdCommonCallback([this] { journal.push_back("facade common"); });
    CustomExtensions::SetAdCommonCallback([this] { journal.push_back("shortcut common"); });
    engine.AdvanceSeconds(31.0); // past the placement's own interval

    // An interstitial through PlayAd: its own events, no reward event.
    Loaded(Handler("Inter0"));
    EXPECT_TRUE(CustomExtensions::IsAdReady("Inter0"));
    EXPECT_FALSE(CustomExtensions::IsAdReady("Nowhere"));
    // The same PlayAd call serves both kinds, and the interface decides: Inter0 gives the
    // interstitial events, Reward0 further down the rewarded ones.
    CustomExtensions::PlayAd(
        "Shop", [this](bool) { journal.push_back("success"); }, [this] { journal.push_back("failed"); }, "Inter0",
        "MainInter");
    EndAd("Inter0", false);
    EXPECT_EQ(analytics.Lines("c_ads"),
              (std::vector<std::string>{"CustomEvent:c_ads_inter_cilck:Shop", "CustomEvent:c_ads_inter_ready:Shop",
                                        "CustomEvent:c_ads_inter_success:Shop"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"success", "shortcut common"}));
    // A rewarded success through the facade stamps this time. The interstitial played here leaves
    // it at 0 and so starts no cool-down.
    EXPECT_FLOAT_EQ(ads.recordShowTime(), 0.0f); // no show time recorded

    // A rewarded video: the reward event after the succeed event.
    analytics.Clear();
    journal.clear();
    Loaded(Handler("Reward0"));
    CustomExtensions::PlayAd(
        "Shop", [this](bool clicked) { journal.push_back(clicked ? "clicked" : "success"); }, {}, "Reward0",
        "MainReward");
    EndAd("Reward0", true, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"clicked", "shortcut common", "OnRewardAdsSuccess after 1 succeed"}));

    // Nothing ready, any number of times: the same message, the shortcut's own count.
    for (int i = 0; i < 16; ++i) CustomExtensions::PlayAd("Shop", {}, {}, "Reward0", "MainReward");
    engine.AdvanceSeconds(1.0);
    // Sixteen misses would be past the facade's change of wording at the fifteenth, but the
    // shortcut keeps the plain message. The two counters are separate: these misses leave the
    // facade's at 0.
    EXPECT_EQ(CustomExtensions::m_AdNotShowCount, 16);
    EXPECT_EQ(ads.adNotShowCount(), 0);
    EXPECT_TRUE(ui.TextShown(AdsMgr::kNotReadyMsg));
    EXPECT_FALSE(ui.TextShown(AdsMgr::kNotReadyNetworkMsg));

    // PlayInterAd reports a shown ad; without one, nothing.
    journal.clear();
    int inter = 0;
    CustomExtensions::PlayInterAd(
        "Shop", [&inter](bool) { ++inter; }, "Inter0", "MainInter");
    engine.RunFrames(3);
    // Unlike a shown ad, a request with nothing ready is not reported at all: neither the caller's
    // callback nor the common one runs.
    EXPECT_EQ(inter, 0);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PlaysTest, MixedViewReadinessFollowsThePlacementsTimeRule) {
    StartAds(DefaultAdRows(), DefaultPlacementRows());
    EXPECT_FALSE(CustomExtensions::IsMixViewAdReady("Nowhere"));
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Not Find Placement:Nowhere"), 1);
    // Loaded before the first check, so the refusal that follows comes from the time rule and not
    // from a missing ad. At 61 s the same ad counts as ready without another load.
    Loaded(Handler<ScriptedMixHandler>("MixFull0"));
    EXPECT_FALSE(CustomExtensions::IsMixViewAdReady("MainMixfull")); // 60 s interval from start-up
    engine.AdvanceSeconds(61.0);
    EXPECT_TRUE(CustomExtensions::IsMixViewAdReady("MainMixfull"));
}

} // namespace
} // namespace Ostrel::adtest
