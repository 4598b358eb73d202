// The mediation handlers over the stand-in: what each asks of its ad object
// and how the object's events reach the handler bases.
#include "framework/foundation/util/DisplayMetricsUtil.h"
#include "framework/tables/TDAdNativeViewTable.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/ui/Screen.h"
#include "torvane_fixture.h"

namespace Ostrel::adtest {
namespace {

using TorvaneHandlerTest = TorvaneTest;

// Counts the notices an interface passes on.
struct CountingListener : IAdInterfaceEventListener {
    // Plain counters are enough because the tests read them only after running frames, once the
    // notices have been delivered.
    int loads = 0, failures = 0, closes = 0, clicks = 0, rewards = 0;
    void OnAdLoadEvent() override { ++loads; }
    void OnAdLoadFailedEvent() override { ++failures; }
    void OnAdRewardEvent() override { ++rewards; }
    void OnAdCloseEvent() override { ++closes; }
    void OnOffwallCloseEvent(const std::string&, double) override {}
    void OnAdClickEvent() override { ++clicks; }
    // The interface asks its listener for a placement id, so a fixed one is returned, whatever
    // kind of ad the test uses.
    std::string adPlacementID() const override { return "MainBanner"; }
};

// The stand-in's record entries of one call, e.g. "show".
std::vector<Engine::SdkEntry> Calls(const std::string& call) {
    // Entries add up until SdkRecord::ClearMemory is called, so a size check covers everything
    // since the last clearing and not just the latest step.
    return Engine::SdkRecord::Entries("mediation", "torvane", call);
}

// The table text opens with three tab-separated lines: names, types, names again. A test appends
// its rows after them with the columns in this order.
const std::string kNativeViewHeader = "Id\tLayoutName\tWidthType\tWidth\tInteractiveArea\tHeightType\tHeight\n"
                                      "string\tstring\tstring\tfloat\tstring\tstring\tfloat\n"
                                      "Id\tLayoutName\tWidthType\tWidth\tInteractiveArea\tHeightType\tHeight\n";

TEST_F(TorvaneHandlerTest, ABannerPreloadedThreeTimesReportsEachLoadOnce) {
    AdsMgr& ads = StartTorvane(AdRow("ban_a", 0, "Banner0", "ravsdk", 50, "ban-50"));
    auto banner = Handler<TorvaneAdBannerHandler>("Banner0");
    ASSERT_NE(banner, nullptr);
    CountingListener listener;
    ads.GetAdInterface("Banner0")->adEventListener(&listener);
    // All three loads go through one handler. If each preload subscribed to the object's events
    // again, the second round would add two notices and the count would run ahead of i.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(banner->PreLoadAd());
        engine.RunFrames(3);
        EXPECT_EQ(listener.loads, i);
        EXPECT_EQ(banner->adState(), AdState::Loaded);
    }
    EXPECT_EQ(standIn.loadCount("ban-50"), 3);
    // The listener lives on this test's stack while the interface holds a plain pointer to it, so
    // the pointer is taken back before the listener goes away.
    ads.GetAdInterface("Banner0")->adEventListener(nullptr);
}

TEST_F(TorvaneHandlerTest, BannerPositionsAndAnEmptyUnit) {
    AdsMgr& ads = StartTorvane(AdRow("ban_a", 0, "Banner0", "ravsdk", 50, "ban-50"));
    auto banner = Handler<TorvaneAdBannerHandler>("Banner0");
    EXPECT_FALSE(banner->DoShowAd()); // no object yet
    ASSERT_TRUE(banner->PreLoadAd());
    engine.RunFrames(2);
    AdInterface* iface = ads.GetAdInterface("Banner0");
    struct Case {
        AdPosition position;
        int preset, x, y;
    };
    // Top becomes preset 0 and Center preset 6. CustomDefine becomes -1, and only then are x and y
    // compared, with the grid's 30 and 400. The same grid is set in every round, so the position
    // alone selects between preset and coordinates.
    for (const Case& c : {Case{AdPosition::Top, 0, 0, 0}, Case{AdPosition::Center, 6, 0, 0},
                          Case{AdPosition::CustomDefine, -1, 30, 400}}) {
        iface->adPosition(c.position);
        iface->adCustomGrid({30, 400});
        ASSERT_TRUE(banner->DoShowAd());
        const auto& session = *banner->bannerView()->session();
        EXPECT_EQ(session.positionPreset, c.preset);
        if (c.preset == -1) {
            EXPECT_EQ(session.positionX, c.x);
            EXPECT_EQ(session.positionY, c.y);
        }
    }
    EXPECT_TRUE(banner->isShowing());
    // Density is measured against 160 dpi, the Android baseline: a 320 dpi screen would give 2.0.
    EXPECT_FLOAT_EQ(banner->screenDensity(), Engine::Screen::dpi() / 160.0f);

    // Destroyed with its load still in flight: the answer reaches nobody and
    // the next preload makes a new object.
    EXPECT_TRUE(banner->DoRefreshAd());
    EXPECT_EQ(banner->adState(), AdState::Loading);
    banner->DestryAD();
    EXPECT_EQ(banner->bannerView(), nullptr);
    EXPECT_FALSE(banner->isShowing());
    // These frames would have delivered the answer. The state stays Loading since nothing resets
    // it on destruction, so Loading does not prove that an ad object exists.
    engine.RunFrames(3);
    EXPECT_EQ(banner->adState(), AdState::Loading);
    // One object served the preload, the three shows and the refresh. Only the preload after the
    // destruction creates another.
    EXPECT_EQ(Calls("create").size(), 1u);
    ASSERT_TRUE(banner->DoPreLoadAd());
    EXPECT_EQ(Calls("create").size(), 2u);

    // Made by hand from a row whose unit id is empty, without going through the facade. The
    // preload has to refuse and return false.
    auto fresh = std::make_shared<TorvaneAdBannerHandler>();
    TDAdConfigTable::ParseText(kAdConfigHeader + AdRow("ban_x", 0, "Banner9", "ravsdk", 50, ""));
    fresh->SetAdConfig(TDAdConfigTable::dataList().front());
    EXPECT_FALSE(fresh->DoPreLoadAd());
}

TEST_F(TorvaneHandlerTest, AnInterstitialInStateNoneWithAReadyObjectStillShows) {
    AdsMgr& ads = StartTorvane(AdRow("int_a", 1, "Inter0", "ravsdk", 150, "int-150"));
    auto inter = Handler<TorvaneAdInterstitialHandler>("Inter0");
    ASSERT_TRUE(inter->PreLoadAd());
    EXPECT_TRUE(inter->DoPreLoadAd()); // an existing object: true, no second load
    engine.RunFrames(2);
    EXPECT_EQ(standIn.loadCount("int-150"), 1);
    ASSERT_EQ(inter->adState(), AdState::Loaded);
    // The SDK's own closed notice of an earlier ad puts the handler back to
    // NONE while the object stays ready.
    inter->interstitialAd()->session()->closed.Raise(Engine::AdEventArgs{});
    engine.RunFrames(1);
    ASSERT_EQ(inter->adState(), AdState::NONE);
    ASSERT_TRUE(inter->isAdReady());

    ads.GetAdInterface("Inter0")->adSceneId("scene_3");
    // The show is decided by the object's readiness, not by the state. Requiring Loaded here would
    // leave a ready ad unused after a late closed notice.
    EXPECT_TRUE(inter->ShowAd());
    EXPECT_EQ(inter->adState(), AdState::Showing);
    ASSERT_EQ(Calls("show").size(), 1u);
    // The scene id was set on the interface after loading, so it is read at the time of the show.
    EXPECT_EQ(Calls("show")[0].args.value("scene", std::string()), "scene_3");
    EXPECT_FALSE(inter->ShowAd()); // on screen: not ready
}

TEST_F(TorvaneHandlerTest, AReadyRewardedVideoRefusesToPreloadAndKeepsItsState) {
    StartTorvane(AdRow("rv_a", 2, "Reward0", "ravsdk", 300, "rv-300"));
    auto reward = Handler<TorvaneAdRewardedVideoHandler>("Reward0");
    ASSERT_TRUE(reward->PreLoadAd());
    // The return value tells whether preloading is in order, not whether a load was started. The
    // load count of 1 at the end shows that this second call started none.
    EXPECT_TRUE(reward->DoPreLoadAd()); // loading, not ready: true without a load
    engine.RunFrames(2);
    ASSERT_EQ(reward->adState(), AdState::Loaded);
    // Once the video is ready the answer turns to false, and the state must not fall back to
    // Loading, which would hide an ad that can be shown.
    EXPECT_FALSE(reward->DoPreLoadAd());
    EXPECT_EQ(reward->adState(), AdState::Loaded);
    EXPECT_EQ(standIn.loadCount("rv-300"), 1);
}

TEST_F(TorvaneHandlerTest, ARewardedVideoForwardsItsEventsAndKeepsTheClosedAdsData) {
    // The first load fails after one frame and the retry, two frames later, gets a fill. The shown
    // ad then clicks, rewards and closes within two frames, so one run passes through both the
    // failure and the success path.
    ASSERT_TRUE(standIn.LoadScript(
        R"({"units": {"rv-300": {"outcomes": ["fail:Network down", "fill"], "frames": 1, "retryFrames": 2, "showFrames": 2,
            "click": true, "reward": true}}})"));
    AdsMgr& ads = StartTorvane(AdRow("rv_a", 2, "Reward0", "ravsdk", 300, "rv-300"));
    auto reward = Handler<TorvaneAdRewardedVideoHandler>("Reward0");
    CountingListener listener;
    AdInterface* iface = ads.GetAdInterface("Reward0");
    iface->adEventListener(&listener);
    ASSERT_TRUE(reward->PreLoadAd());
    engine.RunFrames(2);
    // The rewarded video reports the error's full text.
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "AD-AdLoadFailed:rv_a-AdError{code=3, message=Network down}"), 1);
    EXPECT_EQ(reward->adState(), AdState::Failed);
    // Four frames cover the retry delay of two and the load's own frame. The test makes no second
    // PreLoadAd call, so the handler has to recover from Failed through the object's events alone.
    engine.RunFrames(4); // the stand-in loads again by itself
    ASSERT_TRUE(reward->isAdReady());
    ASSERT_TRUE(reward->ShowAd());
    engine.RunFrames(6);
    EXPECT_EQ(listener.clicks, 1);
    EXPECT_EQ(listener.rewards, 1);
    EXPECT_EQ(listener.closes, 1);
    // The handler returns its event data under a general pointer type, and static_pointer_cast
    // makes no check at run time. The cast holds only as long as the handler stores AdEventArgs.
    // The data is read after the close, when it must still be there.
    auto args = std::static_pointer_cast<const Engine::AdEventArgs>(reward->adEventArgs());
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->lineItem.GetAdUnit().GetId(), "rv-300");
    EXPECT_FALSE(args->lineItem.GetTId().empty());
    iface->adEventListener(nullptr);
}

TEST_F(TorvaneHandlerTest, MixedLayoutsTakeTheKnownAreasInOrder) {
    struct Case {
        std::vector<std::string> entries;
        std::vector<std::string> areas;
    };
    // Names are matched exactly, including case and spaces: "Title", " title" and the empty entry
    // are dropped without an error. Some are translated, such as "choice" to "ad_choices" and
    // "adv" to "advertiser", while others, such as "price", pass unchanged. The order of the
    // entries is kept.
    const std::vector<Case> cases = {
        {{"title", "Title", "icon"}, {"title", "icon"}},
        {{"root", "choice", "store", "price"}, {"root", "ad_choices", "store", "price"}},
        {{"subtitle", "body", "adv", "action", "media", "ratebar", "ratetext"},
         {"subtitle", "body", "advertiser", "call_to_action", "media", "rating_bar", "rating_text"}},
        {{"", " title", "banner"}, {}},
    };
    for (const auto& c : cases) {
        const auto layout = BuildMixAdLayout("card", c.entries);
        EXPECT_EQ(layout.layoutName(), "card");
        EXPECT_EQ(layout.interactiveArea().areas(), c.areas);
    }
}

TEST_F(TorvaneHandlerTest, AMixViewWithoutWidthPassesItsExpressSizeAndReloadsWhenHidden) {
    // The row has to be in the table before the preload, which takes size and layout from it. The
    // areas are separated by "|", and "Title" is lost on the way, so title|Title|icon leaves title
    // and icon.
    TDAdNativeViewTable::ParseText(kNativeViewHeader +
                                   "MixView0\tsmall_card\tPixel\t0\ttitle|Title|icon\tPixel\t420\n");
    Engine::Screen::SetResolution(1080, 1920);
    AdsMgr& ads = StartTorvane(AdRow("mv_a", 5, "MixView0", "ravsdk", 80, "mv-80"));
    auto mix = Handler<TorvaneAdMixViewHandler>("MixView0");
    ASSERT_NE(mix, nullptr);
    ASSERT_TRUE(mix->PreLoadAd());
    const auto& session = *mix->mixViewAd()->session();
    EXPECT_EQ(session.androidWidthDp, 0);
    EXPECT_EQ(session.androidHeightDp, DisplayMetricsUtil::PixelToDp(420));
    EXPECT_EQ(session.expressWidthDp, DisplayMetricsUtil::PixelToDp(0));
    EXPECT_EQ(session.expressHeightDp, DisplayMetricsUtil::PixelToDp(420));
    ASSERT_TRUE(session.layout.has_value());
    EXPECT_EQ(session.layout->layoutName(), "small_card");
    EXPECT_EQ(session.layout->interactiveArea().areas(), (std::vector<std::string>{"title", "icon"}));
    engine.RunFrames(2);
    ASSERT_TRUE(mix->isAdReady());

    auto* iface = dynamic_cast<AdMixAdInterface*>(ads.GetAdInterface("MixView0"));
    // A value outside the named positions selects the custom grid, so the session gets preset -1
    // and the x of 12.
    iface->adMixPos(static_cast<AdPosition>(-1));
    iface->adCustomGrid({12, 34});
    ASSERT_TRUE(mix->ShowAd());
    EXPECT_TRUE(mix->isShowing());
    EXPECT_EQ(session.positionPreset, -1);
    EXPECT_EQ(session.positionX, 12);
    iface->adMixPos(AdPosition::BottomLeft);
    // Moves an ad that is already on screen, without another show. BottomLeft becomes preset 4,
    // and the grid's y of 34 is still passed along with it.
    mix->SyncAdPosition();
    EXPECT_EQ(session.positionPreset, 4);
    EXPECT_EQ(session.positionY, 34);
    engine.RunFrames(2);

    // Hiding also asks for the next ad at once: the state goes to Loading and the unit's load
    // count rises from 1 to 2.
    mix->HideAd();
    EXPECT_FALSE(mix->isShowing());
    EXPECT_EQ(mix->adState(), AdState::Loading);
    EXPECT_EQ(standIn.loadCount("mv-80"), 2);
    // A failed load drops the object (its clean step); the next preload makes one.
    mix->DoCleanAd();
    EXPECT_EQ(mix->mixViewAd(), nullptr);
    EXPECT_FALSE(mix->DoShowAd());
}

TEST_F(TorvaneHandlerTest, AMixViewClickReachesTheInterfaceAndTheClickEvent) {
    // Only the full-screen unit clicks by script. The mix view's click is raised by hand below, so
    // the two clicks come at known moments and can be counted apart.
    ASSERT_TRUE(standIn.LoadScript(
        R"({"units": {"mv-80": {"frames": 1}, "mxf-80": {"frames": 1, "showFrames": 2, "click": true}}})"));
    AdsMgr& ads = StartTorvane(AdRow("mv_a", 5, "MixView0", "ravsdk", 80, "mv-80") +
                               AdRow("mix_a", 6, "MixFull0", "ravsdk", 80, "mxf-80"));
    int clicked = 0;
    OnEvent onClick([&clicked](int, const Args&) { ++clicked; });
    // Both mix kinds announce clicks under this one event id, so the counter goes from 1 to 2. The
    // callback refers to a local variable and has to be unregistered before the test returns.
    EventSystem::S().Register(SDKEventID::OnMixViewViewClicked, onClick);
    auto view = Handler<TorvaneAdMixViewHandler>("MixView0");
    auto full = Handler<TorvaneAdMixFullScreenHandler>("MixFull0");
    ASSERT_TRUE(view->PreLoadAd());
    ASSERT_TRUE(full->PreLoadAd());
    engine.RunFrames(2);
    ASSERT_TRUE(view->ShowAd());
    engine.RunFrames(1);
    view->mixViewAd()->session()->clicked.Raise(Engine::AdEventArgs{});
    engine.RunFrames(1);
    EXPECT_EQ(clicked, 1);

    ASSERT_TRUE(full->ShowAd());
    EXPECT_TRUE(full->isShowing());
    engine.RunFrames(6);
    EXPECT_EQ(clicked, 2);
    EXPECT_FALSE(full->isShowing()); // cleared by its closed event
    EXPECT_EQ(ads.GetAdInterface("MixFull0")->isShowing(), false);
    EventSystem::S().UnRegister(SDKEventID::OnMixViewViewClicked, onClick);
}

TEST_F(TorvaneHandlerTest, TheSplashShowsInTheScreensOrientation) {
    ASSERT_TRUE(standIn.LoadScript(R"({"unitIds": {"splash_key": "spl-9"}})"));
    // The adapter makes no handler for splash rows, so the handler is built by hand and needs only
    // the config table, not a started facade.
    TDAdConfigTable::ParseText(kAdConfigHeader + AdRow("sp", 4, "Splash0", "ravsdk", 10, "splash_key"));
    struct Case {
        Engine::ScreenOrientation orientation;
        int shown;
    };
    // Both landscape directions are sent as 2 and portrait as 1.
    for (const Case& c :
         {Case{Engine::ScreenOrientation::LandscapeRight, 2}, Case{Engine::ScreenOrientation::LandscapeLeft, 2},
          Case{Engine::ScreenOrientation::Portrait, 1}}) {
        // Empties the record for each orientation, so that the size check below sees this round's
        // show alone.
        Engine::SdkRecord::ClearMemory();
        auto splash = std::make_shared<TorvaneAdSplashAdHandler>();
        splash->SetAdConfig(TDAdConfigTable::dataList().front());
        // A splash calls itself ready before it has an ad object, so readiness is no promise that
        // showing will work: the call below returns false.
        EXPECT_TRUE(splash->isAdReady());
        EXPECT_FALSE(splash->DoShowAd()); // nothing made yet
        ASSERT_TRUE(splash->DoPreLoadAd());
        ASSERT_NE(splash->splashAd(), nullptr);
        // The configured id is a key that the script maps to the real unit, here "splash_key" to
        // "spl-9".
        EXPECT_EQ(splash->splashAd()->unitId(), "spl-9");
        // The orientation changes after the ad object was made, so the handler has to read it when
        // showing and not when preloading.
        Engine::Screen::orientation(c.orientation);
        EXPECT_TRUE(splash->DoShowAd());
        ASSERT_EQ(Calls("show").size(), 1u);
        // A missing argument reads as 0, which matches neither expected value, so it fails the
        // check.
        EXPECT_EQ(Calls("show")[0].args.value("orientation", 0), c.shown);
    }
    EXPECT_EQ(standIn.loadCount("spl-9"), 0);
}

} // namespace
} // namespace Ostrel::adtest
