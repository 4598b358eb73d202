/*
 * Drives the ad facade from adapter registration through building the ad data to look-ups,
 * preloading and shows, and checks the results by return values, scripted handlers and counted log
 * lines. Most tests begin with AdsMgr::ResetInstance or with StartAds, which builds the facade
 * from rows of table text. The order is the same throughout: parse tables, register adapters,
 * build the ad data, then look up or show. Tables, preferences and event listeners live outside
 * the facade, so a new instance still meets what was left there. Time passes only when a test
 * moves the simulated engine on.
 */
#include "ads_fixture.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/core/SDKEventID.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"
#include "platform/ui/Screen.h"
#include "framework/tables/TableReadThreadWork.h"

namespace Ostrel::adtest {
namespace {

using FacadeTest = AdsTest;

// Each case gives its outcome in several ways: the answer of RegisterAdapter, the platform count,
// the log line and the later look-up by name. All of them must agree, so a failed start may not
// leave a half-registered adapter behind.
TEST_F(FacadeTest, AdaptersRegisterOnlyWhenTheyStart) {
    struct Case {
        const char* name;
        bool enable;
        std::string className;
        bool initResult;
        bool registered;
        // Null means that the case checks no log line, not that nothing was logged.
        const char* log;
    };
    // The part before the class name does not decide the match: "Elsewhere.TestAdsAdapter"
    // registers just as "Ostrel.TestAdsAdapter" does, while "Ostrel.NoSuchAdapter" has the usual
    // prefix and is still refused.
    const std::vector<Case> cases = {
        {"starts", true, "Ostrel.TestAdsAdapter", true, true, "Success Register AdAdapter:ravsdk"},
        {"bare class name", true, "Elsewhere.TestAdsAdapter", true, true, "Success Register AdAdapter:ravsdk"},
        {"start fails", true, "Ostrel.TestAdsAdapter", false, false, "Failed Register AdAdapter:ravsdk"},
        {"switched off", false, "Ostrel.TestAdsAdapter", true, false, nullptr},
        {"unknown class", true, "Ostrel.NoSuchAdapter", true, false, "Not Support Ads:Ostrel.NoSuchAdapter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases expect the same success line, so without clearing the log the second would
        // count 2 instead of 1.
        log.Clear();
        AdsMgr& ads = AdsMgr::ResetInstance();
        SDKConfig none;
        // With ads switched off this call adds no platform, so the count checked below comes from
        // RegisterAdapter alone.
        none.adsConfig.isEnable = false;
        ads.InitSupportedAdapter(&none);
        TestAdsConfig record;
        record.isEnable = c.enable;
        record.className = c.className;
        record.initResult = c.initResult;
        EXPECT_EQ(ads.RegisterAdapter(&none, &record), c.registered);
        EXPECT_EQ(ads.platformCount(), c.registered ? 1 : 0);
        if (c.log) {
            EXPECT_EQ(log.Count(c.log), 1);
        }
        ads.InitAllAdData();
        EXPECT_EQ(ads.GetAdAdapter("ravsdk") != nullptr, c.registered);
    }
}

TEST_F(FacadeTest, TheAdsAnswersComeBackAfterTheEngineWorldWasReset) {
    // The ads' answers reach the game through the main-thread handler, a
    // component of the engine world: a new world (the next game started in
    // the same process) has none until the ad layer starts again.
    Engine::World::Reset();
    // The facade is replaced along with the world, because Init does its work once per instance: a
    // second Init on the old one would not start the layer again.
    AdsMgr& ads = AdsMgr::ResetInstance();
    ads.Init();
    bool answered = false;
    // A posted action waits for the engine to run frames. It holds a reference to a local
    // variable, so the frames must run before the test ends.
    ThreadMgr::S().mainThread().PostAction(Ostrel::Run<>([&] { answered = true; }));
    engine.RunFrames(2);
    EXPECT_TRUE(answered);
}

TEST_F(FacadeTest, StartUpWithTheSampleSettingsRegistersTheMediationAdapter) {
    AdsMgr& ads = AdsMgr::ResetInstance();
    ads.Init();
    ads.Init(); // once
    // Two calls of Init leave one log line, one registration and one platform, so callers need not
    // keep track of whether the layer has started.
    EXPECT_EQ(log.Count("Init[AdsMgr]"), 1);
    EXPECT_EQ(log.Count("Success Register AdAdapter:ravsdk"), 1);
    EXPECT_EQ(ads.platformCount(), 1);

    SDKConfig off;
    off.adsConfig.isEnable = false;
    AdsMgr::ResetInstance().InitSupportedAdapter(&off);
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Ads System Is Not Enable."), 1);
}

TEST_F(FacadeTest, LookUpsAnswerNullBeforeTheAdDataAndLogWhatIsMissing) {
    AdsMgr& fresh = AdsMgr::ResetInstance();
    EXPECT_EQ(fresh.GetAdInterface("Reward0"), nullptr);
    EXPECT_EQ(fresh.GetAdPlacement("MainReward"), nullptr);
    EXPECT_EQ(fresh.GetAdAdapter("ravsdk"), nullptr);
    // There is no answer to check here: the test only needs the call to return when the placement
    // is unknown.
    fresh.ShowBannerAd("MainBanner", AdSize::Banner, AdPosition::Bottom, 0, 0, true); // nothing

    // "NoFirst" leaves its first interface empty and names Reward0 as its second; "Ghost" names a
    // first interface that no ad row creates.
    AdsMgr& ads = StartAds(DefaultAdRows(), DefaultPlacementRows() + PlacementRow("NoFirst", "", "Reward0", 0, -1) +
                                                 PlacementRow("Ghost", "Nowhere", "Reward0", 0, -1));
    // No look-up of "Ghost" has been made yet, so this error comes from building the ad data.
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Not Find AdInterface For AdPlacement:Ghost"), 1);
    EXPECT_NE(ads.GetAdInterfaceByPlacementID("MainInter", 1), nullptr);
    // A placement without a second interface answers null with a warning only; an unknown
    // placement or an empty first interface counts as an error.
    EXPECT_EQ(ads.GetAdInterfaceByPlacementID("MainReward", 1), nullptr);
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Not Find AdInterface For Ad:MainReward"), 1);
    EXPECT_EQ(ads.GetAdInterfaceByPlacementID("Nope", 0), nullptr);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Not Find Placement:Nope"), 1);
    // Index 1 names Reward0, which exists, yet the answer is null: an empty first interface makes
    // the whole placement invalid.
    EXPECT_EQ(ads.GetAdInterfaceByPlacementID("NoFirst", 1), nullptr);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Invalid AdInterface For Ad:NoFirst"), 1);
    EXPECT_EQ(ads.GetInterfaceByName("Inter0"), ads.GetAdInterface("Inter0"));
    EXPECT_EQ(ads.GetNativeAdHandler("x"), nullptr);
}

TEST_F(FacadeTest, AttributionNamesOfPlatforms) {
    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"Facebook", "fb"}, {"ravena", "ravmob"}, {"RAVSDK", "ravsdk"}, {"", ""}}) {
        // Some names have a fixed short form, as "Facebook" gives "fb". "RAVSDK" only changes to
        // lower case, and an empty name stays empty.
        EXPECT_EQ(AdsMgr::SwitchSdkName(in), out) << in;
    }
    AdsMgr& ads = StartAds();
    ads.InitAfPlatformName();
    EXPECT_EQ(ads.GetAfPlatformName("ravsdk"), "ravsdk");
    // A platform that is not there answers an empty string, so callers must check for that rather
    // than for null.
    EXPECT_EQ(ads.GetAfPlatformName("other"), "");
}

TEST_F(FacadeTest, TuningRowsOverrideTheBuiltInValuesOnlyWhenTheyPassTheirTest) {
    // The rows must be parsed before StartAds, which takes the values over. Of the five only 4 and
    // 20 are accepted: 0 fails "> 0" and leaves 12, 1.0 fails "> 1.0" and leaves 3.0, and "long"
    // cannot be read and leaves 5.
    TDRemoteConfigTable::ParseText(kRemoteHeader +
                                   "ad_max_loading_count\t4\n"
                                   "ad_max_loaded_count\t0\n"          // not > 0
                                   "ad_fullscreen_load_offset\t1.0\n"  // not > 1.0
                                   "ad_failed_wait_duration\t20\n"
                                   "ad_failed_wait_add_offset\tlong\n"); // no number
    StartAds();
    EXPECT_EQ(AdInterface::MAX_LOADING_AD_COUNT, 4);
    EXPECT_EQ(AdInterface::MAX_LOADED_AD_COUNT, 12);
    EXPECT_FLOAT_EQ(AdInterface::FULLSCREEN_AD_LOAD_OFFSET, 3.0f);
    EXPECT_EQ(AdInterface::AD_FAILED_WAIT_DURATION, 20);
    EXPECT_EQ(AdInterface::AD_FAILED_ADD_OFFSET, 5);
    EXPECT_EQ(log.Count("ad_failed_wait_add_offset is no number"), 1);
    // The handler built by the same start already waits 20 seconds, so the tuned value must be in
    // place before handlers are made.
    EXPECT_EQ(Handler("Reward0")->currentFailedWaitDuration(), 20);
}

TEST_F(FacadeTest, RebuildingAddsHandlersForNewRowsOnly) {
    AdsMgr& ads = StartAds();
    auto before = Handler("Reward0", 0);
    // The text repeats the default rows and adds two: one for an interface that exists and one for
    // an interface that does not.
    TDAdConfigTable::ParseText(kAdConfigHeader + DefaultAdRows() + AdRow("rv_c", 2, "Reward0", "ravsdk", 250, "rv-250") +
                               AdRow("new_i", 2, "NewInterface", "ravsdk", 1, "n"));
    ads.ReInitAllAdData();
    std::vector<std::string> ids;
    for (const auto& h : ads.GetAdInterface("Reward0")->GetHandlerList()) ids.push_back(h->adConfig()->id());
    // The row of rv_c comes after the default ones, but its 250 puts it between rv_a and rv_b: a
    // rebuilt list is sorted, not just appended to.
    EXPECT_EQ(ids, (std::vector<std::string>{"rv_a", "rv_c", "rv_b"}));
    // The same object is expected, not an equal one, so whatever state a handler holds survives
    // the rebuild.
    EXPECT_EQ(Handler("Reward0", 0), before);
    EXPECT_EQ(ads.GetAdInterface("NewInterface"), nullptr); // no interface is added
}

TEST_F(FacadeTest, NoAdsModeHidesEverythingOnceAndKeepsBannersHiddenUnlessForced) {
    AdsMgr& ads = StartAds();
    int sent = 0;
    // The listener is kept in a variable because the same one must be handed to UnRegister. It
    // refers to the local counter and may not outlive this test.
    const OnEvent listener([&](int, const Args&) { ++sent; });
    EventSystem::S().Register(SDKEventID::OnNoAdModeChange, listener);
    engine.RunFrames(1);
    ads.ShowBannerAd("MainBanner", AdSize::Banner, AdPosition::Bottom, 0, 0, false);
    auto* banner = dynamic_cast<AdBannerInterface*>(ads.GetAdInterface("Banner0"));
    EXPECT_TRUE(banner->isBannerShow());

    ads.isNoAdsMode(true);
    ads.isNoAdsMode(true);
    // The second call changes nothing and therefore sends no event.
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(banner->isBannerShow());
    EXPECT_EQ(Engine::Prefs::GetInt(AdsMgr::KEY_NO_ADS, 0), 1);
    ads.ShowBannerAd("MainBanner", AdSize::Banner, AdPosition::Bottom, 0, 0, false);
    EXPECT_FALSE(banner->isBannerShow());
    // The last argument forces the banner through no-ads mode. The forced show also takes over the
    // new size and the custom position, here 12 and 34, although the banner was set up with others
    // before.
    ads.ShowBannerAd("MainBanner", AdSize::MediumRectangle, AdPosition::CustomDefine, 12, 34, true);
    EXPECT_TRUE(banner->isBannerShow());
    EXPECT_EQ(banner->adSize(), AdSize::MediumRectangle);
    EXPECT_EQ(banner->adCustomGrid(), std::make_pair(12, 34));

    // The mode is read back at the next start.
    AdsMgr& next = AdsMgr::ResetInstance();
    next.Init();
    EXPECT_TRUE(next.isNoAdsMode());
    next.isNoAdsMode(false);
    // The listener outlives the facade, so its count runs on. It goes from 1 to 2 in total:
    // reading the stored mode at Init sends nothing, and switching it off sends one.
    EXPECT_EQ(sent, 2);
    EventSystem::S().UnRegister(SDKEventID::OnNoAdModeChange, listener);
}

TEST_F(FacadeTest, PreloadingAByTypeCoversOnlyThatKind) {
    AdsMgr& ads = StartAds();
    ads.PreloadAdByType(AdType::Interstitial);
    // The first loading pass is due 3 seconds after the request, so 3.1 seconds lets it run.
    // Checked earlier, the zero for Reward0 would prove nothing.
    engine.AdvanceSeconds(3.1);
    EXPECT_EQ(Handler("Inter0")->script.preloads, 1);
    EXPECT_EQ(Handler("Reward0")->script.preloads, 0);
}

TEST_F(FacadeTest, AMixedFullScreenShowStampsItsPlacementOnlyWhenAnAdShows) {
    AdsMgr& ads = StartAds();
    AdPlacement* placement = ads.GetAdPlacement("MainMixfull");
    engine.AdvanceSeconds(61.0); // the 60 s interval counts from start-up
    ASSERT_TRUE(placement->IsTimeShowAble());
    // A request that shows nothing must not use up the interval, or the player's next chance would
    // be blocked for 60 seconds without an ad having been seen.
    ads.ShowMixFullscreenAd("MainMixfull", false); // nothing loaded: no show
    EXPECT_TRUE(placement->IsTimeShowAble());
    EXPECT_FLOAT_EQ(placement->lastShowTime(), 0.0f);

    auto h = Handler<ScriptedMixHandler>("MixFull0");
    Loaded(h);
    ads.ShowMixFullscreenAd("MainMixfull", false);
    EXPECT_EQ(h->script.shows, 1);
    EXPECT_FALSE(placement->IsTimeShowAble());
    // Its group (1) is shared with "MainInter".
    EXPECT_FALSE(ads.GetAdPlacement("MainInter")->IsTimeShowAble());
    // The ad is closed and another one loaded, so the time rule is the only reason left for the
    // next show to be refused.
    h->HandleOnAdClosed();
    Loaded(h);
    ads.ShowMixFullscreenAd("MainMixfull", false); // refused by the time rule
    EXPECT_EQ(h->script.shows, 1);
}

TEST_F(FacadeTest, ASplashShowsThroughTheMediationInTheScreensOrientation) {
    AdsMgr& ads = StartAds();
    // The unit shown is "sp-9" from this script; the argument of ShowSpalshAD plays no part in the
    // choice.
    Engine::MediationStandIn::S().LoadScript(R"({"appId": "app-1", "unitIds": {"splash": "sp-9"}})");
    Engine::Screen::orientation(Engine::ScreenOrientation::LandscapeRight);
    ads.ShowSpalshAD("unused");
    EXPECT_EQ(Engine::MediationStandIn::S().lastInitAppId(), "app-1");
    EXPECT_EQ(Engine::MediationStandIn::S().showCount("sp-9"), 1);
    const auto lines = Engine::MediationStandIn::S().recordLines();
    EXPECT_NE(lines.back().find("\"orientation\":2"), std::string::npos);
    EXPECT_EQ(analytics.Count("ShowSplashAD"), 1);

    Engine::MediationStandIn::S().LoadScript(R"({})");
    ads.ShowSpalshAD("unused"); // no splash unit: nothing
    // The count stays at 1, so the analytics event stands for a splash that was really requested,
    // not for each call.
    EXPECT_EQ(analytics.Count("ShowSplashAD"), 1);
}

} // namespace
} // namespace Ostrel::adtest

namespace Ostrel::adtest {
namespace {

// The packaged sample tables build the game's four interfaces and placements.
TEST_F(FacadeTest, TheSampleTablesBuildTheGamesInterfacesAndPlacements) {
    // Everything below rests on these rows, so a table that cannot be read ends the test here.
    ASSERT_TRUE(TableReadThreadWork::ReadSync(TDAdConfigTable::metaData().onParse(), "ad_config"));
    ASSERT_TRUE(TableReadThreadWork::ReadSync(TDAdPlacementTable::metaData().onParse(), "ad_placement"));
    ASSERT_TRUE(TableReadThreadWork::ReadSync(TDRemoteConfigTable::metaData().onParse(), "remote_config"));
    // The pacing manager is made anew after the tables are read, so that it works from the sample
    // rows and not from values of an earlier test.
    AdsAnalysisMgr& pacing = AdsAnalysisMgr::ResetInstance();
    EXPECT_EQ(pacing.showInterInterval(), 60); // 60#5, nothing played yet
    EXPECT_EQ(pacing.secInterTime(), 30);

    AdsMgr& ads = AdsMgr::ResetInstance();
    SDKConfig none;
    none.adsConfig.isEnable = false;
    ads.InitSupportedAdapter(&none);
    // The test adapter is registered by hand before InitAllAdData, so it is in place when the
    // handlers for its platform are built.
    ASSERT_TRUE(ads.RegisterAdapter(&none, &m_Record));
    ads.InitAllAdData();
    struct Case {
        const char* name;
        int type;
        std::size_t handlers;
    };
    // The columns are the interface, its ad type and its number of handlers; Reward0 has two, as
    // the sample gives it two ad rows.
    for (const auto& c : std::vector<Case>{{"Reward0", 2, 2}, {"Inter0", 1, 1}, {"Banner0", 0, 1}, {"MixFull0", 6, 1}}) {
        AdInterface* i = ads.GetAdInterface(c.name);
        ASSERT_NE(i, nullptr) << c.name;
        EXPECT_EQ(i->adType(), c.type) << c.name;
        EXPECT_EQ(i->GetHandlerList().size(), c.handlers) << c.name;
    }
    // The exact count also catches an additional interface, which the loop above would not notice.
    EXPECT_EQ(ads.adInterfaceMap()->size(), 4u);
    for (const char* placement : {"MainReward", "MainInter", "MainBanner", "MainMixfull"}) {
        EXPECT_NE(ads.GetAdInterfaceByPlacementID(placement, 0), nullptr) << placement;
    }
    EXPECT_EQ(ads.GetAdInterfaceByPlacementID("MainInter", 1), ads.GetAdInterface("Inter0"));
    // A placement that names a missing interface logs an error during the build, so zero errors
    // shows that the two sample tables fit together.
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 0);

    ads.PreloadAllAd();
    engine.AdvanceSeconds(3.1);
    EXPECT_EQ(Handler("Reward0", 0)->adConfig()->id(), "reward_high");
    EXPECT_EQ(Handler("Reward0", 0)->adState(), AdState::Loading);
    EXPECT_EQ(Handler("Inter0")->adState(), AdState::Loading);
    EXPECT_EQ(Handler<ScriptedMixHandler>("MixFull0")->adState(), AdState::Loading);
    // Preloading everything leaves banners out: this handler is not asked even once, while the
    // other three kinds are loading by now.
    EXPECT_EQ(Handler<ScriptedBannerHandler>("Banner0")->script.preloads, 0);
}

} // namespace
} // namespace Ostrel::adtest
