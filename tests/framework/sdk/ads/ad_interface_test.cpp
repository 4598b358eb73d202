#include "ads_fixture.h"

#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"
#include "platform/ui/Screen.h"

namespace Ostrel::adtest {
namespace {

using InterfaceTest = AdsTest;

TEST_F(InterfaceTest, EachInterfaceNameGetsTheClassOfItsFirstRowsKind) {
    struct Case {
        int type;
        const char* kind; // "banner", "full", "mix", "base", "none"
    };
    // Each type gets an interface name of its own, such as I5 for type 5, so one row alone decides
    // the class of one interface. Types 3 and 7 are the ones that must give no interface.
    const std::vector<Case> cases = {{0, "banner"}, {1, "full"}, {2, "full"}, {9, "full"}, {4, "base"},
                                     {5, "mix"},    {6, "mix"},  {3, "none"}, {7, "none"}};
    std::string rows;
    for (const auto& c : cases) rows += AdRow("r" + std::to_string(c.type), c.type, "I" + std::to_string(c.type), "ravsdk", 1, "u");
    AdsMgr& ads = StartAds(rows, "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        AdInterface* i = ads.GetAdInterface("I" + std::to_string(c.type));
        // The order of the casts matters: an object that is both a mix and a full-screen interface
        // counts as mix. What matches none of the three derived classes is reported as base.
        const std::string kind = !i                                        ? "none"
                                 : dynamic_cast<AdMixAdInterface*>(i)      ? "mix"
                                 : dynamic_cast<AdFullScreenInterface*>(i) ? "full"
                                 : dynamic_cast<AdBannerInterface*>(i)     ? "banner"
                                                                           : "base";
        EXPECT_EQ(kind, c.kind);
        if (i) {
            EXPECT_EQ(i->adType(), c.type);
        }
    }
    // One event for each refused type, 3 and 7, with the type number as its last part. The seven
    // other types must not add to the count.
    EXPECT_EQ(analytics.Count("InterfaceInitFailed"), 2);
    const auto lines = analytics.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CustomEvent:InterfaceInitFailed:3"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CustomEvent:InterfaceInitFailed:7"), lines.end());
}

// Values 100, 300, 100, 200 must come out as b (300), d (200), a (100), c (100). The sort has to
// be stable, because a and c tie and a has the earlier row.
TEST_F(InterfaceTest, HandlersComeBestFirstAndEqualValuesKeepTableOrder) {
    AdsMgr& ads = StartAds(AdRow("a", 2, "R", "ravsdk", 100, "ua") + AdRow("b", 2, "R", "ravsdk", 300, "ub") +
                           AdRow("c", 2, "R", "ravsdk", 100, "uc") + AdRow("d", 2, "R", "ravsdk", 200, "ud"),
                           "");
    std::vector<std::string> ids;
    for (const auto& h : ads.GetAdInterface("R")->GetHandlerList()) ids.push_back(h->adConfig()->id());
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "d", "a", "c"}));
    // Initialising again from the same rows must rebuild the list, not append to it or reverse the
    // tie: four ids again, in the same order.
    ads.ReInitAllAdData();
    ids.clear();
    for (const auto& h : ads.GetAdInterface("R")->GetHandlerList()) ids.push_back(h->adConfig()->id());
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "d", "a", "c"}));
}

// One waterfall pass over A (300), B (200), C (100) of one adapter.
TEST_F(InterfaceTest, AWaterfallLoadsTheBestFreeUnitOfItsAdapter) {
    struct Case {
        const char* name;
        AdState a, b, c;
        int loads; // index that the pass loads, -1 none
    };
    // The three states stand for the units in descending value, so index 0 is A. A loaded unit
    // ends the pass, while a failed or loading one is stepped over to the next free unit.
    const std::vector<Case> cases = {
        {"A loaded", AdState::Loaded, AdState::NONE, AdState::NONE, -1},
        {"A failed, B loaded", AdState::Failed, AdState::Loaded, AdState::NONE, -1},
        {"A failed, B and C free", AdState::Failed, AdState::NONE, AdState::NONE, 1},
        {"A loading, B free", AdState::Loading, AdState::NONE, AdState::NONE, 1},
        {"all free", AdState::NONE, AdState::NONE, AdState::NONE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts the ads again, so the interface and its handlers are looked up after
        // this call and not carried over from the case before.
        StartAds(AdRow("A", 2, "R", "ravsdk", 300, "ua") + AdRow("B", 2, "R", "ravsdk", 200, "ub") + AdRow("C", 2, "R", "ravsdk", 100, "uc"),
                 "");
        auto* r = dynamic_cast<AdFullScreenInterface*>(AdsMgr::S().GetAdInterface("R"));
        const AdState states[] = {c.a, c.b, c.c};
        for (int i = 0; i < 3; ++i) {
            auto h = Handler("R", i);
            if (states[i] == AdState::Loaded) Loaded(h);
            if (states[i] == AdState::Failed) h->SetAdStateFailed();
            // The loading state is reached through a real preload, which is why the counts below
            // are compared with a snapshot and not with zero.
            if (states[i] == AdState::Loading) h->PreLoadAd();
        }
        std::vector<int> before;
        // Taken after the set-up and before the pass, so the differences show only what
        // DoPreLoadWork loaded.
        for (int i = 0; i < 3; ++i) before.push_back(Handler("R", i)->script.preloads);
        // The pass is called directly, so no preload timer has to run first.
        r->waterfalls()[0]->DoPreLoadWork();
        // For "A failed, B and C free" the differences must be 0, 1, 0: one pass starts one load
        // at most, and C stays untouched although it is free.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Handler("R", i)->script.preloads - before[i], i == c.loads ? 1 : 0) << i;
        if (c.loads >= 0) {
            EXPECT_EQ(r->waterfalls()[0]->lastLoadingIndex(), c.loads);
        }
    }
}

// Loaded ads of other adapters stop a candidate worth less than two of them.
TEST_F(InterfaceTest, TwoLoadedAdsAtOrAboveACandidateStopIt) {
    // One config for each platform. The interface ends up with two waterfalls, since its handlers
    // are split by adapter.
    TestAdsConfig first, second;
    second.platform = "othernet";
    // The loaded ads are worth 300 and 250. A candidate of 200 has both above it and is stopped,
    // while 280 has only the 300 above it and loads.
    for (int candidate : {200, 280}) {
        SCOPED_TRACE(candidate);
        StartAds(AdRow("x1", 2, "R", "ravsdk", 300, "u1") + AdRow("x2", 2, "R", "ravsdk", 250, "u2") +
                     AdRow("y", 2, "R", "othernet", candidate, "u3"),
                 "", {&first, &second});
        auto* r = dynamic_cast<AdFullScreenInterface*>(AdsMgr::S().GetAdInterface("R"));
        ASSERT_EQ(r->waterfalls().size(), 2u);
        // Looks handlers up by id, because the value order moves with the candidate: x1, x2, y at
        // 200, but x1, y, x2 at 280.
        auto byId = [&](const std::string& id) {
            for (const auto& h : r->GetHandlerList())
                if (h->adConfig()->id() == id) return std::dynamic_pointer_cast<ScriptedFullScreenHandler>(h);
            return std::shared_ptr<ScriptedFullScreenHandler>();
        };
        Loaded(byId("x1"));
        Loaded(byId("x2"));
        EXPECT_EQ(r->GetAlreadyLoadCount(), 2);
        // Index 1 is the waterfall that holds y. Its own adapter has nothing loaded, so only the
        // count across adapters can hold it back.
        r->waterfalls()[1]->DoPreLoadWork();
        EXPECT_EQ(byId("y")->script.preloads, candidate == 280 ? 1 : 0);
    }
}

// Nothing may load at 2.9 s, and the first pass must have run by 3.1 s. The two checks close in on
// the interval from both sides.
TEST_F(InterfaceTest, PreloadingRunsAPassEveryThreeSecondsOfRealTime) {
    AdsMgr& ads = StartAds();
    ads.PreloadAllAd();
    auto best = Handler("Reward0", 0);
    engine.AdvanceSeconds(2.9);
    EXPECT_EQ(best->script.preloads, 0);
    engine.AdvanceSeconds(0.2);
    EXPECT_EQ(best->script.preloads, 1);
    EXPECT_EQ(Handler("Reward0", 1)->script.preloads, 0); // one load at a time per adapter
    // Banners are not preloaded here.
    EXPECT_EQ(Handler<ScriptedBannerHandler>("Banner0")->script.preloads, 0);
    // The interstitial interface had its first pass in the same span, so its best handler is
    // already loading.
    EXPECT_EQ(ads.GetAdInterface("Inter0")->GetHandlerList()[0]->adState(), AdState::Loading);
}

TEST_F(InterfaceTest, AFullScreenShowGoesPastAHandlerThatCannotShow) {
    StartAds();
    AdInterface* reward = AdsMgr::S().GetAdInterface("Reward0");
    auto a = Handler("Reward0", 0), b = Handler("Reward0", 1);
    Loaded(a);
    Loaded(b);
    // The handler is loaded and still answers false when asked to show. It counts as asked, so
    // both handlers end with one show, but only the second goes on screen.
    a->script.showAnswer = false;
    EXPECT_TRUE(reward->ShowAd("gem"));
    EXPECT_EQ(a->script.shows, 1);
    EXPECT_EQ(b->script.shows, 1);
    EXPECT_EQ(b->adState(), AdState::Showing);
    EXPECT_EQ(reward->rewardID(), "gem");
    EXPECT_FALSE(reward->ShowAd("again")); // one at a time
    b->HandleOnAdClosed();
    // The close notice reaches the interface on a later frame, so isShowing is read after one has
    // run.
    engine.RunFrames(1);
    EXPECT_FALSE(reward->isShowing());
}

TEST_F(InterfaceTest, InterstitialsWaitForThePacingWhileRewardedVideosDoNot) {
    TDRemoteConfigTable::ParseText(kRemoteHeader + "show_inter_time\t5#1\n");
    // The manager is reset after the table is parsed, so the instance used by StartAds is made
    // with the new pacing value already in place.
    AdsAnalysisMgr::ResetInstance();
    StartAds();
    Loaded(Handler("Inter0"));
    // Both interfaces have a loaded handler, so the interstitial's refusal below can come only
    // from the pacing and not from a missing ad.
    Loaded(Handler("Reward0"));
    EXPECT_FALSE(AdsMgr::S().GetAdInterface("Inter0")->isAdReady());
    EXPECT_TRUE(AdsMgr::S().GetAdInterface("Reward0")->isAdReady());
    engine.AdvanceSeconds(6.1);
    EXPECT_TRUE(AdsMgr::S().GetAdInterface("Inter0")->isAdReady());
    // The platform name is matched without regard to case. A platform that the interface has no
    // ready ad for gives false even when the interface itself is ready.
    EXPECT_TRUE(AdsMgr::S().GetAdInterface("Inter0")->CheckIsAdReady("RAVSDK"));
    EXPECT_FALSE(AdsMgr::S().GetAdInterface("Inter0")->CheckIsAdReady("other"));
}

// The event carries the new readiness and fires on a change only, so two checks in the same state
// give one entry.
TEST_F(InterfaceTest, ReadinessChangesAreSignalledToListenersUntilTheyLeave) {
    StartAds();
    AdInterface* reward = AdsMgr::S().GetAdInterface("Reward0");
    std::vector<bool> seen;
    const int token = reward->On_AdStateUpdateEvent.Add([&](bool ready) { seen.push_back(ready); });
    Loaded(Handler("Reward0"));
    reward->CheckAdState(); // unchanged: nothing
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    reward->ShowAd("");
    Handler("Reward0")->HandleOnAdClosed();
    engine.RunFrames(1);
    reward->CheckAdState();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Once the token is removed, the next load makes the ad ready again but seen keeps its two
    // entries. The listener holds seen by reference and so must not outlive this test.
    reward->On_AdStateUpdateEvent.Remove(token);
    Loaded(Handler("Reward0"));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(InterfaceTest, BannersFailOverCheckALoadingUnitAfterFiveSecondsAndRefreshBack) {
    // A static setting shared by the interfaces, set before StartAds so that it holds for the
    // whole run.
    AdInterface::AD_FAILED_WAIT_DURATION = 20;
    StartAds();
    auto* banner = dynamic_cast<AdBannerInterface*>(AdsMgr::S().GetAdInterface("Banner0"));
    auto a = Handler<ScriptedBannerHandler>("Banner0", 0), b = Handler<ScriptedBannerHandler>("Banner0", 1);
    // A banner show succeeds with nothing loaded: it takes the best unit, starts its load and
    // makes it current at once.
    ASSERT_TRUE(banner->ShowAd(""));
    EXPECT_FALSE(banner->ShowAd("")); // already showing
    EXPECT_EQ(banner->currentHandler(), a);
    EXPECT_EQ(a->script.preloads, 1);
    EXPECT_EQ(a->script.syncs, 1);
    // Still loading after 5 s: hidden, failed, the next one takes over.
    engine.AdvanceSeconds(5.1);
    EXPECT_EQ(a->adState(), AdState::Failed);
    EXPECT_EQ(banner->currentHandler(), b);
    EXPECT_EQ(b->script.preloads, 1);
    // B has to be loaded here, or the five-second check would fail it just as it failed A.
    Loaded(b);
    // A's wait (20 s) ends before the 31 s refresh, which switches back to it.
    engine.AdvanceSeconds(31.0);
    EXPECT_EQ(a->adState(), AdState::Loading);
    EXPECT_EQ(banner->currentHandler(), a);
    EXPECT_EQ(b->script.hides, 1);
    // A failure notice of the unit on screen moves on at once.
    a->HandleOnAdFailedToLoad("no fill");
    // The failure is heard on the next frame, and the interface then goes to B without waiting for
    // a timer.
    engine.RunFrames(1);
    EXPECT_EQ(banner->currentHandler(), b);
    // Hidden: no handler, no timers.
    banner->HideAd();
    EXPECT_EQ(banner->currentHandler(), nullptr);
    // A stopped timer reads zero or less, so the check is for a bound and not for one exact value.
    EXPECT_LE(banner->refreshTickTimer(), 0);
    EXPECT_LE(banner->checkTickTimer(), 0);
}

TEST_F(InterfaceTest, ABannerOnScreenLongEnoughIsRefreshedInPlace) {
    // With a single unit there is nothing to switch back to, so the refresh has to renew the unit
    // already on screen.
    StartAds(AdRow("ban_a", 0, "Banner0", "ravsdk", 50, "ban-50"), "");
    auto* banner = dynamic_cast<AdBannerInterface*>(AdsMgr::S().GetAdInterface("Banner0"));
    auto a = Handler<ScriptedBannerHandler>("Banner0");
    engine.RunFrames(1); // shows are timed from a moment after start-up
    banner->ShowAd("");
    Loaded(a);
    // The count is taken after the show and the load, so refreshes made by those steps do not
    // disturb the comparison.
    const int refreshes = a->script.refreshes;
    engine.AdvanceSeconds(31.1);
    EXPECT_EQ(banner->currentHandler(), a);
    EXPECT_EQ(a->script.refreshes, refreshes + 1);
    EXPECT_GT(banner->refreshTickTimer(), 0);
}

TEST_F(InterfaceTest, ASplashShowStopsAtTheFirstHandlerThatShows) {
    // Type 4 gives an interface of the base class, so the splash show is the base's own. The
    // values 20 and 10 put s1 first.
    AdsMgr& ads = StartAds(AdRow("s1", 4, "Splash0", "ravsdk", 20, "sp1") + AdRow("s2", 4, "Splash0", "ravsdk", 10, "sp2"), "");
    AdInterface* splash = ads.GetAdInterface("Splash0");
    auto s1 = Handler("Splash0", 0), s2 = Handler("Splash0", 1);
    Loaded(s1);
    Loaded(s2);
    splash->ShowSplashAD();
    EXPECT_TRUE(splash->isShowing());
    EXPECT_EQ(s1->script.shows, 1);
    EXPECT_EQ(s2->script.shows, 0);
    // The test never initialises the mediation itself, so this must have happened on the way here.
    EXPECT_TRUE(Engine::MediationStandIn::S().initialized());
}

// Without a row for the tag, the tag itself becomes the scene id and one line is logged. Setting
// the same tag again once the table has its row gives scene_7.
TEST_F(InterfaceTest, SceneIdsComeFromTheSceneTableOrAreTheTagItself) {
    StartAds();
    AdInterface* reward = AdsMgr::S().GetAdInterface("Reward0");
    reward->adSceneId("FaildPanel_JumpLevel");
    EXPECT_EQ(reward->adSceneId(), "FaildPanel_JumpLevel");
    EXPECT_EQ(log.Count("Can't find key FaildPanel_JumpLevel"), 1);
    TDAdSceneConfigTable::ParseText("Id\tSceneId\nstring\tstring\nId\tSceneId\nFaildPanel_JumpLevel\tscene_7\n");
    reward->adSceneId("FaildPanel_JumpLevel");
    EXPECT_EQ(reward->adSceneId(), "scene_7");
}

TEST_F(InterfaceTest, MixedInterfacesTakeTheirLayoutFromTheNativeViewTable) {
    // Parsed before StartAds, so the row named after the interface is there when the interface is
    // built.
    TDAdNativeViewTable::ParseText(
        "Id\tLayoutName\tWidthType\tWidth\tInteractiveArea\tHeightType\tHeight\n"
        "string\tstring\tstring\tfloat\tstring\tstring\tfloat\n"
        "Id\tLayoutName\tWidthType\tWidth\tInteractiveArea\tHeightType\tHeight\n"
        "MixFull0\tlarge_card\tRatio\t0.5\ttitle|icon|media\tPixel\t300.7\n");
    AdsMgr& ads = StartAds();
    auto* mix = dynamic_cast<AdMixAdInterface*>(ads.GetAdInterface("MixFull0"));
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->adStyle(), "large_card");
    // Ratio multiplies the screen width, so 0.5 on a screen 1080 wide gives 540. Pixel takes the
    // number as it is and drops the fraction, so 300.7 becomes 300.
    EXPECT_EQ(mix->width(), Engine::Screen::width() / 2);
    EXPECT_EQ(mix->height(), 300);
    EXPECT_EQ(mix->adInteractAreas(), (std::vector<std::string>{"title", "icon", "media"}));
    // Hidden while showing: every handler hides.
    auto h = Handler<ScriptedMixHandler>("MixFull0");
    Loaded(h);
    ASSERT_TRUE(mix->ShowAd(""));
    mix->HideAd();
    EXPECT_EQ(h->script.hides, 1);
    EXPECT_FALSE(mix->isShowing());
}

} // namespace
} // namespace Ostrel::adtest
