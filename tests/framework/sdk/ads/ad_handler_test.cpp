/*
 * Holds the ad handlers to their rules: which config rows get one, how a unit moves from NONE
 * through Loading and Loaded to Showing or Failed, and how long a failure keeps it from loading
 * again. SDK notices are posted, not applied at the call, so a test reports one, runs a frame and
 * then looks at the state, the listener or the analytics. Handlers are mostly reached through
 * their interface, which forwards notices to its listener, so StartAds has to build the interfaces
 * first. Time moves only when a test advances the engine.
 */
#include "ads_fixture.h"

namespace Ostrel::adtest {
namespace {

using HandlerTest = AdsTest;

// A listener that writes down what its interface forwards, with the thread.
struct RecordingListener : IAdInterfaceEventListener {
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // Both lists grow together, so the thread at an index is the one that delivered the event at
    // that index.
    void Add(const char* e) {
        events.emplace_back(e);
        threads.push_back(std::this_thread::get_id());
    }
    void OnAdLoadEvent() override { Add("load"); }
    void OnAdLoadFailedEvent() override { Add("failed"); }
    void OnAdRewardEvent() override { Add("reward"); }
    void OnAdCloseEvent() override { Add("close"); }
    void OnOffwallCloseEvent(const std::string&, double) override { Add("offwall"); }
    void OnAdClickEvent() override { Add("click"); }
    std::string adPlacementID() const override { return "MainReward"; }
};

TEST_F(HandlerTest, RowsGetHandlersOnlyWhenUsable) {
    struct Case {
        const char* name;
        std::string rows;
        std::vector<std::string> handlerIds; // of interface "X", best first
        const char* log;
    };
    // Among rows with the same key the first one wins, not the better paid: "a" with 10 is kept
    // and "b" with 20 dropped. The eCPM limit itself is excluded, so -99999 passes and -100000
    // does not.
    const std::vector<Case> cases = {
        {"empty unit id", AdRow("a", 2, "X", "ravsdk", 10, "") + AdRow("b", 2, "X", "ravsdk", 5, "u-b"), {"b"}, nullptr},
        {"eCPM -99999 is taken, -100000 is not",
         AdRow("a", 2, "X", "ravsdk", -99999, "u-a") + AdRow("b", 2, "X", "ravsdk", -100000, "u-b"), {"a"}, nullptr},
        {"same platform, type, unit and interface",
         AdRow("a", 2, "X", "ravsdk", 10, "u") + AdRow("b", 2, "X", "ravsdk", 20, "u"), {"a"}, nullptr},
        {"unknown platform", AdRow("a", 2, "X", "nowhere", 10, "u-a") + AdRow("b", 2, "X", "ravsdk", 5, "u-b"), {"b"},
         "Not Find AdAdapter For Ad:a"},
        {"a kind without handler (app wall)", AdRow("a", 9, "X", "ravsdk", 10, "u-a"), {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        AdsMgr& ads = StartAds(c.rows, "");
        AdInterface* x = ads.GetAdInterface("X");
        // The interface exists even when none of its rows got a handler, as in the app wall case,
        // where the list is empty.
        ASSERT_NE(x, nullptr);
        std::vector<std::string> ids;
        for (const auto& h : x->GetHandlerList()) ids.push_back(h->adConfig()->id());
        EXPECT_EQ(ids, c.handlerIds);
        if (c.log) {
            EXPECT_EQ(log.Count(Engine::LogKind::Error, c.log), 1);
        }
        // A rebuild makes no second handler for a row it has seen.
        ads.ReInitAllAdData();
        EXPECT_EQ(x->GetHandlerList().size(), c.handlerIds.size());
    }
}

TEST_F(HandlerTest, KeysOfEveryRowAreRemembered) {
    AdsMgr& ads = StartAds(AdRow("a", 2, "X", "ravsdk", 10, "u") + AdRow("b", 2, "X", "ravsdk", 20, "u") +
                           AdRow("c", 9, "W", "ravsdk", 1, "w"),
                           "");
    const auto* map = ads.adHandlerMap();
    ASSERT_NE(map, nullptr);
    // Three rows make two keys, because a key is platform, type, unit and interface joined by
    // underscores and rows a and b agree in all four.
    ASSERT_EQ(map->size(), 2u);
    EXPECT_NE(map->Find("ravsdk_2_u_X"), nullptr);
    ASSERT_TRUE(map->Contains("ravsdk_9_w_W"));
    // Find returns a pointer to the stored value. The Contains check before it makes the outer
    // pointer valid to follow; the null is the stored handler itself.
    EXPECT_EQ(*map->Find("ravsdk_9_w_W"), nullptr); // seen, without handler
    EXPECT_EQ(log.Count("AD-Init Handle:a"), 1);
    EXPECT_EQ(log.Count("AD-Init Handle:b"), 0);
}

TEST_F(HandlerTest, SeriousFailuresHoldNeitherFillNorNet) {
    struct Case {
        std::optional<std::string_view> msg;
        bool serious;
    };
    // The search ignores case and takes parts of words: "internet down" holds "net", while
    // "Internal error" does not. A missing message is not serious, but an empty one is.
    for (const auto& c : std::vector<Case>{{std::nullopt, false}, {"No Fill", false}, {"NO FILL", false}, {"Network timeout", false},
                                           {"internet down", false}, {"Internal error", true}, {"", true}}) {
        EXPECT_EQ(AdHandler::CheckIsSeriousFailedError(c.msg), c.serious) << (c.msg ? std::string(*c.msg) : "null");
    }
}

TEST_F(HandlerTest, ASeriousFailurePausesThePlatformAndKindOnceFor35Seconds) {
    StartAds();
    auto a = Handler("Reward0", 0);
    auto b = Handler("Reward0", 1);
    ASSERT_TRUE(a && b);
    a->HandleOnAdFailedToLoad("internal error");
    engine.RunFrames(1);
    EXPECT_FALSE(a->isAdPlatformEnable());
    EXPECT_FALSE(b->isAdPlatformEnable()); // same platform and kind
    EXPECT_TRUE(Handler("Inter0")->isAdPlatformEnable());
    engine.AdvanceSeconds(20.0);
    b->HandleOnAdFailedToLoad("internal error"); // inside the pause: not paused again
    engine.RunFrames(1);
    // 20 s and 15.5 s make 35.5 s since the first failure, just past the pause of 35 s. Had b's
    // failure started the pause again, it would last until 55 s and the next check would fail.
    engine.AdvanceSeconds(15.5);
    EXPECT_TRUE(a->isAdPlatformEnable());
    // Not serious: no pause.
    a->HandleOnAdFailedToLoad("no fill");
    engine.RunFrames(1);
    EXPECT_TRUE(a->isAdPlatformEnable());
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "AD-AdLoadFailed:rv_a-no fill"), 1);
}

TEST_F(HandlerTest, FailureWaitsFollowTheKindAfterTheFirstSuccess) {
    StartAds();
    struct Case {
        const char* iface;
        int afterSuccess;
    };
    for (const auto& c : std::vector<Case>{{"Banner0", 30}, {"Reward0", 50}, {"MixFull0", 10}}) {
        SCOPED_TRACE(c.iface);
        auto h = AdsMgr::S().GetAdInterface(c.iface)->GetHandlerList()[0];
        EXPECT_EQ(h->currentFailedWaitDuration(), 50); // the tuning value until a load succeeds
        Loaded(h);
        EXPECT_EQ(h->currentFailedWaitDuration(), c.afterSuccess);
    }
    // A first failure waits 50 s, then the unit may load again.
    auto r = Handler("Inter0");
    r->HandleOnAdFailedToLoad("no fill");
    engine.RunFrames(1);
    EXPECT_EQ(r->adState(), AdState::Failed);
    EXPECT_FALSE(r->PreLoadAd());
    // The two advances bracket the 50 s wait: still Failed at 49 s, back to NONE by 50.5 s. Until
    // then PreLoadAd refuses, as the check above shows.
    engine.AdvanceSeconds(49.0);
    EXPECT_EQ(r->adState(), AdState::Failed);
    engine.AdvanceSeconds(1.5);
    EXPECT_EQ(r->adState(), AdState::NONE);
    EXPECT_GE(r->script.cleans, 1);
}

TEST_F(HandlerTest, NoticesFromAnotherThreadApplyInOrderOnTheMainThread) {
    StartAds();
    auto h = Handler("Reward0");
    AdInterface* reward = AdsMgr::S().GetAdInterface("Reward0");
    RecordingListener listener;
    reward->adEventListener(&listener);
    FromOtherThread([&] {
        h->HandleOnAdLoaded();
        h->HandleOnAdOpened();
        h->HandleOnAdRewarded();
        h->HandleOnAdClick();
        h->HandleOnOffwallBack("coins", 5.0);
        h->HandleOnAdClosed();
    });
    EXPECT_TRUE(listener.events.empty()); // nothing ran on the reporting thread
    // Even the handler's own state is untouched before the frame runs, so the reporting thread
    // changes nothing but the queue of notices.
    EXPECT_EQ(h->adState(), AdState::NONE);
    engine.RunFrames(1);
    // Six notices give five events, since the listener interface has no call for an opened ad. The
    // order is that of the reports.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"load", "reward", "click", "offwall", "close"}));
    for (const auto& id : listener.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(h->adState(), AdState::NONE);
    EXPECT_TRUE(reward->hasReward());
    EXPECT_EQ(analytics.Count("InterfaceClickCount"), 1);
    reward->adEventListener(nullptr);
}

TEST_F(HandlerTest, AHandlerThatGoesIgnoresItsPostedNotices) {
    StartAds();
    // Made by hand and not taken from an interface, whose handler list would keep it alive after
    // the reset below.
    auto h = std::make_shared<ScriptedFullScreenHandler>();
    h->SetAdConfig(TDAdConfigTable::GetData("rv_a"));
    h->HandleOnAdLoaded();
    h.reset();
    engine.RunFrames(1); // no crash, nothing to apply
    SUCCEED();
}

TEST_F(HandlerTest, FullScreenUnitsLoadOnlyFromNone) {
    StartAds();
    auto h = Handler("Inter0");
    EXPECT_TRUE(h->PreLoadAd());
    EXPECT_EQ(h->adState(), AdState::Loading);
    EXPECT_FALSE(h->PreLoadAd()); // still loading
    // The second call was refused before it reached the SDK, so the count stays at 1.
    EXPECT_EQ(h->script.preloads, 1);
    EXPECT_EQ(log.Count("AD-PreLoadAd:int_a - Time:"), 1);
    // A refused SDK call leaves the state and logs.
    auto r = Handler("Reward0", 1);
    r->script.preloadAnswer = false;
    EXPECT_FALSE(r->PreLoadAd());
    // The state stays NONE and not Loading, so a later PreLoadAd can try again.
    EXPECT_EQ(r->adState(), AdState::NONE);
    EXPECT_EQ(log.Count("AD-PreLoadAd:rv_b - Failed"), 1);
    // Show needs ready and Loaded.
    EXPECT_FALSE(h->ShowAd());
    Loaded(h);
    EXPECT_TRUE(h->ShowAd());
    EXPECT_EQ(h->adState(), AdState::Showing);
}

TEST_F(HandlerTest, BannerUnitsRefuseToShowWhenFailedAndReportTheirValueOffTheMediation) {
    StartAds(AdRow("b1", 0, "Banner0", "ravsdk", 50, "u1") + AdRow("b2", 0, "Banner0", "othernet", 2500, "u2"), "",
             {});
    // Only the ravsdk adapter exists: the othernet row gets no handler.
    auto h = std::dynamic_pointer_cast<ScriptedBannerHandler>(AdsMgr::S().GetAdInterface("Banner0")->GetHandlerList()[0]);
    h->SetAdStateFailed();
    EXPECT_FALSE(h->ShowAd());
    // The refusal comes before the SDK call: a failed banner never reaches its show.
    EXPECT_EQ(h->script.shows, 0);

    TestAdsConfig other;
    other.platform = "othernet";
    StartAds(AdRow("b2", 0, "Banner0", "othernet", 2500, "u2"), "", {&other});
    auto o = std::dynamic_pointer_cast<ScriptedBannerHandler>(AdsMgr::S().GetAdInterface("Banner0")->GetHandlerList()[0]);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->ShowAd());
    EXPECT_FALSE(o->ShowAd()); // already showing
    const auto calls = analytics.Calls();
    // The refused second ShowAd sends no event. This check also guarantees that the search below
    // finds a call to read from.
    ASSERT_EQ(analytics.Count("ADShow"), 1);
    auto it = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.eventID == "ADShow"; });
    // The reported value is the row's eCPM divided by 1000, the worth of a single view: 2500 /
    // 1000 = 2.5.
    EXPECT_FLOAT_EQ(it->value, 2.5f);
    EXPECT_EQ(it->form, "CustomValueEvent");
}

} // namespace
} // namespace Ostrel::adtest
