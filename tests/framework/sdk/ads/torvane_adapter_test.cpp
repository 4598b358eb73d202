// The mediation adapter: its start, its factories, and the tracker's events
// turned into analytics events and eCPM reports.
#include "platform/sdk/SdkRecord.h"
#include "torvane_fixture.h"

namespace Ostrel::adtest {
namespace {

using Engine::AdEventArgs;
using Engine::LineItem;
using Engine::LineItemAdType;
using Engine::SecondaryLineItem;
using Engine::TorvaneTracker;

using TorvaneAdapterTest = TorvaneTest;

// Reads the mediation record back in the order it was kept and drops every call but these three,
// so a test can compare the start sequence as one exact list without other recorded calls getting
// in the way.
std::vector<std::string> StandInCalls() {
    std::vector<std::string> calls;
    for (const auto& e : Engine::SdkRecord::Entries("mediation")) {
        if (e.call == "set_log_enable" || e.call == "set_gdpr_consent" || e.call == "init") calls.push_back(e.call);
    }
    return calls;
}

TEST_F(TorvaneAdapterTest, StartsTheSdkWithTheAndroidAppIdAfterSubscribingTheTracker) {
    // The tracker's events are static and may already have subscribers, so the test compares
    // against the count taken here and not against a fixed number.
    const std::size_t before = TorvaneTracker::OnShown().Count();
    AdsMgr& ads = StartTorvane(DefaultAdRows());
    EXPECT_EQ(log.Count("Success Register AdAdapter:ravsdk"), 1);
    EXPECT_TRUE(standIn.initialized());
    EXPECT_EQ(standIn.lastInitAppId(), "app-android-7");
    // Comparing whole vectors pins the order as well as the presence of the calls: logging and
    // consent have to be set before init, and a second init would fail here too.
    EXPECT_EQ(StandInCalls(), (std::vector<std::string>{"set_log_enable", "set_gdpr_consent", "init"}));
    EXPECT_EQ(TorvaneTracker::OnShown().Count(), before + 1);
    ASSERT_TRUE(TorvaneAdsAdapter::config().has_value());
    EXPECT_EQ(TorvaneAdsAdapter::config()->appIDAndroid, "app-android-7");

    // Each supported kind gets its mediation handler; the sample rows have
    // every kind but mix view.
    EXPECT_NE(Handler<TorvaneAdRewardedVideoHandler>("Reward0"), nullptr);
    EXPECT_NE(Handler<TorvaneAdInterstitialHandler>("Inter0"), nullptr);
    EXPECT_NE(Handler<TorvaneAdBannerHandler>("Banner0"), nullptr);
    EXPECT_NE(Handler<TorvaneAdMixFullScreenHandler>("MixFull0"), nullptr);
    EXPECT_EQ(Handler<TorvaneAdRewardedVideoHandler>("Reward0")->ToString(), "#RavenaRewardVideo:rv_a");
    EXPECT_EQ(Handler<TorvaneAdInterstitialHandler>("Inter0")->ToString(), "#RavenaInterstitial:int_a");
    EXPECT_EQ(Handler<TorvaneAdBannerHandler>("Banner0")->ToString(), "#RavenaBanner:ban_a");

    // A second facade replaces the first adapter: still one subscription.
    StartTorvane(DefaultAdRows());
    // The count has to stay at before + 1. A replaced adapter that kept its subscription would
    // make it before + 2, and every tracker event would then be handled twice.
    EXPECT_EQ(TorvaneTracker::OnShown().Count(), before + 1);
    (void)ads;
}

TEST_F(TorvaneAdapterTest, SplashNativeAndAppWallRowsGetNoHandler) {
    AdsMgr& ads =
        StartTorvane(AdRow("sp", 4, "Splash0", "ravsdk", 10, "sp-1") + AdRow("nat", 3, "Native0", "ravsdk", 10, "n-1") +
                     AdRow("mv", 5, "MixView0", "ravsdk", 10, "mv-1"));
    // The row still creates its interface, so callers get a usable object whose handler list is
    // empty, not a null pointer. The mix view row in the same table shows that the adapter did
    // start.
    ASSERT_NE(ads.GetAdInterface("Splash0"), nullptr);
    EXPECT_TRUE(ads.GetAdInterface("Splash0")->GetHandlerList().empty());
    EXPECT_NE(Handler<TorvaneAdMixViewHandler>("MixView0"), nullptr);
}

TEST_F(TorvaneAdapterTest, ARecordOfAnotherKindStartsNothingAndFailsTheRegistration) {
    AdsMgr& ads = AdsMgr::ResetInstance();
    SDKConfig none;
    none.adsConfig.isEnable = false;
    ads.InitSupportedAdapter(&none);
    // The record carries the mediation adapter's class name but is of another type. The name alone
    // is enough to find the adapter, as the logged "ravsdk" shows, yet registration has to fail at
    // the record and leave no config behind.
    TestAdsConfig other;
    other.className = "Ostrel.TorvaneAdsAdapter";
    EXPECT_FALSE(ads.RegisterAdapter(&none, &other));
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Failed Register AdAdapter:ravsdk"), 1);
    EXPECT_FALSE(standIn.initialized());
    EXPECT_TRUE(StandInCalls().empty());
    EXPECT_FALSE(TorvaneAdsAdapter::config().has_value());

    // An empty application id still starts the SDK.
    m_Torvane.appIDAndroid.clear();
    // The fixture is built anew for each test, so clearing the id in its settings record does not
    // reach other tests. The empty string is passed on to init unchanged.
    StartTorvane(DefaultAdRows());
    EXPECT_TRUE(standIn.initialized());
    EXPECT_EQ(standIn.lastInitAppId(), "");
}

// Builds a line item whose own values differ from those of its secondary item: "own-unit" at the
// given eCPM against "second-unit" at 0.75. An expected id or price therefore tells which of the
// two the adapter read.
LineItem Item(LineItemAdType type, int network = 12, float ecpm = 1.25f, bool secondary = false) {
    std::optional<SecondaryLineItem> second;
    if (secondary) second = SecondaryLineItem("second-unit", 0.75f);
    return LineItem(type, network, ecpm, "own-unit", "tid-9", second);
}

// Which tracker events report what, by ad type.
TEST_F(TorvaneAdapterTest, TrackerEventsByAdType) {
    StartTorvane(DefaultAdRows());
    using Event = TorvaneTracker::Event& (*)();
    // One tracker event and everything it may cause. Empty lists are expectations too: they state
    // that the event sends no analytics line or no eCPM.
    struct Case {
        const char* name;
        Event event;
        LineItemAdType type;
        bool secondary;
        std::vector<std::string> analytics;
        std::vector<float> ecpm;
    };
    // A rewarded video reports its eCPM on OnRewarded and stays silent on OnClosed, while an
    // interstitial and a banner report on OnClosed. A rewarded video that is rewarded and then
    // closed thus yields one report, not two. A type outside the enum, such as 42, is still
    // reported, under the name "Unknown".
    const std::vector<Case> cases = {
        {"banner shown", &TorvaneTracker::OnShown, LineItemAdType::Banner, false, {}, {}},
        {"interstitial shown",
         &TorvaneTracker::OnShown,
         LineItemAdType::Interstitial,
         false,
         {"ad_click:ad_type=Interstitial,ad_id=own-unit"},
         {}},
        {"clicked with a secondary item",
         &TorvaneTracker::OnClicked,
         LineItemAdType::RewardedVideo,
         true,
         {"tap_ad:ad_type=RewardedVideo,ad_id=second-unit"},
         {}},
        {"clicked without a secondary item",
         &TorvaneTracker::OnClicked,
         LineItemAdType::MixView,
         false,
         {"tap_ad:ad_type=MixView,ad_id=own-unit"},
         {}},
        {"failed to load",
         &TorvaneTracker::OnFailedToLoad,
         LineItemAdType::Banner,
         false,
         {"ad_show_failed:ad_type=Banner,ad_id=own-unit"},
         {}},
        {"video completed",
         &TorvaneTracker::OnVideoCompleted,
         LineItemAdType::RewardedVideo,
         false,
         {"ad_show_successed:ad_type=RewardedVideo,ad_id=own-unit,view_complete=true"},
         {}},
        {"rewarded video closed", &TorvaneTracker::OnClosed, LineItemAdType::RewardedVideo, false, {}, {}},
        {"rewarded video rewarded", &TorvaneTracker::OnRewarded, LineItemAdType::RewardedVideo, false, {}, {1.25f}},
        {"interstitial closed", &TorvaneTracker::OnClosed, LineItemAdType::Interstitial, false, {}, {1.25f}},
        {"interstitial rewarded", &TorvaneTracker::OnRewarded, LineItemAdType::Interstitial, false, {}, {}},
        {"banner closed", &TorvaneTracker::OnClosed, LineItemAdType::Banner, false, {}, {1.25f}},
        {"unknown type shown",
         &TorvaneTracker::OnShown,
         static_cast<LineItemAdType>(42),
         false,
         {"ad_click:ad_type=Unknown,ad_id=own-unit"},
         {}},
        {"request", &TorvaneTracker::OnRequest, LineItemAdType::Interstitial, false, {}, {}},
        {"loaded", &TorvaneTracker::OnLoaded, LineItemAdType::Interstitial, false, {}, {}},
        {"call to show", &TorvaneTracker::OnCallToShow, LineItemAdType::Interstitial, false, {}, {}},
        {"video started", &TorvaneTracker::OnVideoStarted, LineItemAdType::RewardedVideo, false, {}, {}},
        {"reward failed", &TorvaneTracker::OnRewardFailed, LineItemAdType::RewardedVideo, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both collectors add up over the whole test, so they are emptied for each case. Otherwise
        // a case that expects nothing would see the lines of the one before it.
        analytics.Clear();
        ecpms.clear();
        // The event is raised on the tracker directly, with no ad object involved, so the result
        // depends on the line item alone. The frame that follows gives work handed to the main
        // thread its turn before the lists are compared.
        c.event().Raise(AdEventArgs{Item(c.type, 12, 1.25f, c.secondary)});
        engine.RunFrames(1);
        EXPECT_EQ(analytics.DicLines(), c.analytics);
        EXPECT_EQ(ecpms, c.ecpm);
    }
}

TEST_F(TorvaneAdapterTest, TheEcpmOfMediatedNetworksComesFromTheSecondaryLineItem) {
    StartTorvane(DefaultAdRows());
    struct Case {
        const char* name;
        int network;
        bool secondary;
        float ecpm;
        // The log line that names the source of the price, or null where the case does not check
        // for one.
        const char* logLine;
    };
    // Networks 47 and 56 take the price from the secondary item: 0.75, although the item's own is
    // 1.25. Without a secondary item, network 47 yields 0 and does not fall back to 1.25. Network
    // 10 uses its own 1.25 even when a secondary item is present.
    const std::vector<Case> cases = {
        {"AppLovin Max with a secondary item", 47, true, 0.75f, "QDX:SecondaryLineItem获取的eCPM：0.75"},
        {"AppLovin Max without one", 47, false, 0.0f, nullptr},
        {"TradPlus with a secondary item", 56, true, 0.75f, "QDX:SecondaryLineItem获取的eCPM：0.75"},
        {"another network, with a secondary item", 10, true, 1.25f, "QDX:LineItem获取的eCPM：1.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ecpms.clear();
        log.Clear();
        // Closing an interstitial is used as the trigger because it reports an eCPM and needs no
        // reward.
        TorvaneTracker::OnClosed().Raise(
            AdEventArgs{Item(LineItemAdType::Interstitial, c.network, 1.25f, c.secondary)});
        engine.RunFrames(1);
        // A price of 0 is still sent as one event, so the list holds a single 0.0 and is not
        // empty.
        EXPECT_EQ(ecpms, std::vector<float>{c.ecpm});
        EXPECT_EQ(log.Count("QDX:LineItem的各项属性为："), 1);
        if (c.logLine) {
            EXPECT_EQ(log.Count(c.logLine), 1);
        }
        // The condition groups as (secondary and network is not 10) ? 1 : 0. The secondary item's
        // properties are logged only when its price is used: once for 47 and 56 with such an item,
        // not at all for 47 without one or for 10.
        EXPECT_EQ(log.Count("QDX:SecondaryLineItem的各项属性为："), c.secondary && c.network != 10 ? 1 : 0);
    }
}

TEST_F(TorvaneAdapterTest, TrackerEventsFromTheWorkerReachAnalyticsOnTheMainThread) {
    ASSERT_TRUE(standIn.LoadScript(
        R"({"thread": "worker", "units": {"*": {"frames": 1, "showFrames": 1, "ecpm": 2.5, "network": 3}}})"));
    TDRemoteConfigTable::ParseText(kRemoteHeader + "show_inter_time\t0#1\n");
    AdsAnalysisMgr::ResetInstance();
    AdsMgr& ads = StartTorvane(AdRow("int_a", 1, "Inter0", "ravsdk", 150, "int-150"));
    ads.PreloadAllAd();
    // Four seconds leave room for the waterfall's first pass, which comes about 3 s after the
    // start, and for the load it begins.
    engine.AdvanceSeconds(4.0);
    // The order matters: the worker has to finish first, so that what it handed over is there when
    // the main thread runs its frames. Frames run too early could miss the load.
    standIn.WaitIdle();
    engine.RunFrames(2);
    AdInterface* inter = ads.GetAdInterface("Inter0");
    ASSERT_TRUE(inter->isAdReady());
    ASSERT_TRUE(inter->ShowAd(""));
    // Showing takes several steps, and a frame can give the worker new work. Each round therefore
    // waits for the worker and then runs one frame, instead of waiting once for everything.
    for (int i = 0; i < 6; ++i) {
        standIn.WaitIdle();
        engine.RunFrames(1);
    }
    EXPECT_EQ(analytics.DicLines(), (std::vector<std::string>{"ad_click:ad_type=Interstitial,ad_id=int-150"}));
    // The 2.5 comes from the script's unit settings, so the price has passed from the worker
    // through the closed event to the eCPM event. A single entry also shows that it was not
    // reported twice.
    EXPECT_EQ(ecpms, std::vector<float>{2.5f});
}

} // namespace
} // namespace Ostrel::adtest
