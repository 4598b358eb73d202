/*
 * Checks which analytics events the ad interfaces' loggers send, at what point, and which counts
 * outlive a run. Most tests build the ad data with StartAds, feed load, reward, open or close
 * notices to a scripted handler, and run a frame so that the notices are applied. The fixture's
 * recorder then holds the calls as "form:event:label" lines to compare. Tests that compare the
 * whole list clear the recorder just before the step they examine, because StartAds itself sends
 * the INIT events.
 */
#include "ads_fixture.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsStore.h"

namespace Ostrel::adtest {
namespace {

using LoggerTest = AdsTest;

TEST_F(LoggerTest, EventNamesFollowTheAdKind) {
    struct Case {
        int type;
        const char* state;
        const char* ipu;
        const char* impression;
    };
    // Types 5 and 6 share one set of names, while 0 and 4 have none. The type streamed into each
    // check tells which row failed.
    for (const auto& c : std::vector<Case>{{1, "InterstitialState", "IPU_Interstitial", "Impression_Inter"},
                                           {2, "RewardVideoState", "IPU_RewardVideo", "Impression_Video"},
                                           {5, "MixViewState", "IPU_MixView", "Impression_MixView"},
                                           {6, "MixViewState", "IPU_MixView", "Impression_MixView"},
                                           {0, "", "", ""},
                                           {4, "", "", ""}}) {
        AdEventLogger logger(c.type);
        EXPECT_EQ(logger.stateEventKey(), c.state) << c.type;
        EXPECT_EQ(logger.ipuEventKey(), c.ipu) << c.type;
        EXPECT_EQ(logger.impressionKey(), c.impression) << c.type;
    }
}

TEST_F(LoggerTest, InterfacesMarkTheirStartAndBannersSendNothing) {
    StartAds();
    const auto lines = analytics.Lines();
    for (const char* expected : {"CustomEvent:IPU_RewardVideo:INIT_0", "CustomEvent:IPU_Interstitial:INIT_0", "CustomEvent:IPU_MixView:INIT_0"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    // The default rows form four interfaces. Reward0 has two rows but sends one mark, so three
    // lines remain once the banner is left out.
    EXPECT_EQ(analytics.Lines("IPU_").size(), 3u); // the banner interface's logger is off
    AdEventLogger off(AdType::Interstitial);
    off.isEnable = false;
    analytics.Clear();
    off.LogIPUInit();
    off.LogIPU(TDAdConfigTable::GetData("int_a").get());
    EXPECT_TRUE(analytics.Lines().empty());
}

TEST_F(LoggerTest, TheStartMarksOfAllInterfacesAreStoredInOneWriteBeforeTheirEventsGoOut) {
    // Start puts a new recorder behind adapter(), so the hook below must be set after it, and
    // before StartAds, which sends the INIT events.
    analytics.Start();
    const std::string path = Engine::Prefs::Path();
    std::vector<std::uint64_t> commitsAtEvent;
    std::vector<std::string> storedAtFirstEvent;
    analytics.adapter()->onCustomEvent = [&](const AnalyticsCall& call) {
        if (call.eventID.rfind("IPU_", 0) != 0) return;
        commitsAtEvent.push_back(Engine::Prefs::Store().Commits());
        // The store is inspected at the first event only; later events just add their commit
        // number.
        if (commitsAtEvent.size() > 1) return;
        Engine::PrefsStore look; // another connection: only what is committed
        // A failed ASSERT here leaves the lambda, not the test; the list then stays empty and the
        // size check at the end fails as well.
        ASSERT_TRUE(look.Open(path));
        for (const char* mark : {"IPU_RewardVideoINIT", "IPU_InterstitialINIT", "IPU_MixViewINIT"})
            if (look.HasKey(mark)) storedAtFirstEvent.push_back(mark);
    };
    StartAds();
    // The hook refers to locals of this test, while the recorder lives on in the hub, so it is
    // removed before they go.
    analytics.adapter()->onCustomEvent = nullptr;
    ASSERT_EQ(commitsAtEvent.size(), 3u);
    EXPECT_EQ(commitsAtEvent.front(), commitsAtEvent.back()); // nothing written between them
    EXPECT_EQ(storedAtFirstEvent.size(), 3u);
}

TEST_F(LoggerTest, ImpressionsCountPerInterfaceAndEveryTenthIsReported) {
    StartAds();
    AdInterface* reward = AdsMgr::S().GetAdInterface("Reward0");
    auto h = Handler("Reward0");
    analytics.Clear();
    // Each pass is one complete view: load, show, reward, close. The frame at the end applies the
    // notices before the next load.
    for (int i = 0; i < 20; ++i) {
        Loaded(h);
        ASSERT_TRUE(reward->ShowAd(""));
        h->HandleOnAdRewarded();
        h->HandleOnAdClosed();
        engine.RunFrames(1);
    }
    EXPECT_EQ(AdAnalysisMgr::S().GetRecord("Reward0")->rewardCount(), 20);
    // The stored count uses the interface's name as its key.
    EXPECT_EQ(Engine::Prefs::GetInt("Reward0", 0), 20);
    const auto lines = analytics.Lines();
    std::vector<std::string> counts;
    for (const auto& l : lines)
        if (l.rfind("CustomEvent:RewardCount:", 0) == 0) counts.push_back(l);
    // Twenty rewards give two reports, at 10 and at 20, each label carrying the running total.
    EXPECT_EQ(counts, (std::vector<std::string>{"CustomEvent:RewardCount:Reward0-10", "CustomEvent:RewardCount:Reward0-20"}));
    EXPECT_EQ(analytics.Count("IPU_RewardVideo"), 20);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CustomEvent:Impression_Video:ravsdk"), 20);

    // A rewarded video closed without its reward counts nothing.
    analytics.Clear();
    Loaded(h);
    reward->ShowAd("");
    h->HandleOnAdClosed();
    engine.RunFrames(1);
    EXPECT_EQ(analytics.Count("IPU_RewardVideo"), 0);

    // The count goes on from the stored value in the next run.
    AdAnalysisMgr::ResetInstance().RecordAdReward("Reward0");
    // The new manager reads the stored 20 and adds one. A count from zero would give 1, and a
    // counted unrewarded close would give 22.
    EXPECT_EQ(AdAnalysisMgr::S().GetRecord("Reward0")->rewardCount(), 21);
}

TEST_F(LoggerTest, AMixedViewOpeningCountsWithoutAnImpression) {
    StartAds(AdRow("mv", 5, "Mix0", "ravsdk", 10, "mv-1"), "");
    // The handler type must be named: the default is the full-screen one, and the cast would
    // return null for a mixed view.
    auto h = Handler<ScriptedMixHandler>("Mix0");
    analytics.Clear();
    h->HandleOnAdOpened();
    engine.RunFrames(1);
    EXPECT_EQ(AdAnalysisMgr::S().GetRecord("Mix0")->rewardCount(), 1);
    // Comparing the whole list also proves that no Impression_MixView was sent.
    EXPECT_EQ(analytics.Lines(), (std::vector<std::string>{"CustomEvent:IPU_MixView:IPU_0"}));
}

TEST_F(LoggerTest, InterstitialsCountAtTheirCloseWithTheListenersPlacement) {
    // The row is parsed before the manager is remade and the ads start, so neither begins with the
    // fixture's empty remote table.
    TDRemoteConfigTable::ParseText(kRemoteHeader + "show_inter_time\t0#1\n");
    AdsAnalysisMgr::ResetInstance();
    StartAds();
    engine.AdvanceSeconds(1.1);
    AdInterface* inter = AdsMgr::S().GetAdInterface("Inter0");
    struct L : IAdInterfaceEventListener {
        void OnAdLoadEvent() override {}
        void OnAdLoadFailedEvent() override {}
        void OnAdRewardEvent() override {}
        void OnAdCloseEvent() override {}
        void OnOffwallCloseEvent(const std::string&, double) override {}
        void OnAdClickEvent() override {}
        std::string adPlacementID() const override { return "MainInter"; }
    } listener;
    inter->adEventListener(&listener);
    EXPECT_EQ(inter->adLogger()->adPlacement, "MainInter");
    inter->SetAdTag("SuccessPanel_Next");
    EXPECT_EQ(inter->adLogger()->adTag, "SuccessPanel_Next");
    auto h = Handler("Inter0");
    Loaded(h);
    ASSERT_TRUE(inter->ShowAd(""));
    // Cleared after the show, so the lines below can only come from the close.
    analytics.Clear();
    h->HandleOnAdClosed();
    engine.RunFrames(1);
    EXPECT_EQ(analytics.Lines(), (std::vector<std::string>{"CustomEvent:IPU_Interstitial:IPU_0", "CustomEvent:Impression_Inter:ravsdk"}));
    // Removing the listener empties the placement, and also keeps the interface, which outlives
    // this test's local listener, from holding a dangling pointer.
    inter->adEventListener(nullptr);
    EXPECT_EQ(inter->adLogger()->adPlacement, "");
}

} // namespace
} // namespace Ostrel::adtest
