// The whole road of a notice: the mediation stand-in answers on its own
// thread, a handler that drives a real ad object reports to its base, and the
// interface hears it on the main thread, in order.
#include "ads_fixture.h"

#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"

namespace Ostrel::adtest {
namespace {

// A full-screen handler over the stand-in's interstitial object.
class MediationInterstitialHandler : public AdFullScreenHandler {
public:
    // Before the first preload there is no ad object, and that counts as not ready.
    bool isAdReady() const override { return m_Ad && m_Ad->IsReady(); }
    bool DoPreLoadAd() override {
        // The ad object is made once. A later preload sends no second request, because the object
        // loads again by itself after a failure or a close.
        if (m_Ad) return true;
        m_Ad = std::make_unique<Engine::InterstitialAd>(adConfig()->unitID());
        // The callbacks hold the handler weakly. A strong pointer would form a cycle, handler to
        // ad to callback to handler, and neither would be freed. Locking keeps the handler alive
        // for the length of one notice and drops the notice if the handler is gone.
        std::weak_ptr<AdHandler> self = weak_from_this();
        m_Ad->OnLoaded().Add([self] {
            if (auto h = self.lock()) h->HandleOnAdLoaded();
        });
        m_Ad->OnFailedToLoad().Add([self](const Engine::AdError& e) {
            if (auto h = self.lock()) h->HandleOnAdFailedToLoad(e.GetMessage());
        });
        m_Ad->OnShown().Add([self](const Engine::AdEventArgs&) {
            if (auto h = self.lock()) h->HandleOnAdOpened();
        });
        m_Ad->OnClosed().Add([self](const Engine::AdEventArgs&) {
            if (auto h = self.lock()) h->HandleOnAdClosed();
        });
        // Loading comes after all four callbacks are added, since the answer may arrive on another
        // thread before this method returns.
        m_Ad->LoadAd();
        return true;
    }
    bool DoShowAd() override {
        // Needs the object made by DoPreLoadAd. True means only that the show was asked for; the
        // opening itself is reported through OnShown.
        m_Ad->Show("scene");
        return true;
    }

private:
    std::unique_ptr<Engine::InterstitialAd> m_Ad;
};

class MediationAdapter : public AbstractAdsAdapter {
public:
    std::string adPlatform() const override { return "ravsdk"; }
    std::shared_ptr<AdHandler> CreateInterstitialHandler() override { return std::make_shared<MediationInterstitialHandler>(); }
};
// Registers the adapter so that it can be found by class name; the test asks for it through
// m_Record.className.
OSTREL_REGISTER_SDK_ADAPTER(MediationAdapter, IAdAdapter)

struct OrderListener : IAdInterfaceEventListener {
    // Add fills both lists together. The test later clears events but not threads, so the thread
    // check covers the load and the show.
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    void Add(const char* e) {
        events.emplace_back(e);
        threads.push_back(std::this_thread::get_id());
    }
    void OnAdLoadEvent() override { Add("load"); }
    void OnAdLoadFailedEvent() override { Add("failed"); }
    void OnAdRewardEvent() override { Add("reward"); }
    void OnAdCloseEvent() override { Add("close"); }
    void OnOffwallCloseEvent(const std::string&, double) override {}
    void OnAdClickEvent() override { Add("click"); }
    std::string adPlacementID() const override { return "MainInter"; }
};

using MediationThreadTest = AdsTest;

TEST_F(MediationThreadTest, WorkerThreadNoticesReachTheInterfaceOnTheMainThreadInOrder) {
    auto& standIn = Engine::MediationStandIn::S();
    ASSERT_TRUE(standIn.LoadScript(
        R"({"thread": "worker", "units": {"int-1": {"outcomes": ["fail:No Fill", "fill"], "frames": 2, "retryFrames": 2, "showFrames": 2}}})"));
    TDRemoteConfigTable::ParseText(kRemoteHeader + "show_inter_time\t0#1\n");
    AdsAnalysisMgr::ResetInstance();
    AdInterface::FULLSCREEN_AD_LOAD_OFFSET = 1.5f;
    // Replaces the class in the SDK record before StartAds, so the ads are built over this adapter
    // and not the scripted one.
    m_Record.className = "Ostrel.MediationAdapter";
    AdsMgr& ads = StartAds(AdRow("int", 1, "Inter0", "ravsdk", 100, "int-1"), "");
    AdInterface* inter = ads.GetAdInterface("Inter0");
    OrderListener listener;
    inter->adEventListener(&listener);
    ads.PreloadAllAd();

    // First pass at 1.5 s: the load fails ("No Fill", not serious), the unit
    // rests 50 s, while the stand-in loads again by itself and fills.
    engine.AdvanceSeconds(1.6);
    // Each round first lets the worker finish and then runs one frame for the main thread to hear
    // it. Ten rounds leave ample room for two frames of loading and two of retrying.
    for (int i = 0; i < 10; ++i) {
        standIn.WaitIdle();
        engine.RunFrames(1);
    }
    standIn.WaitIdle();
    engine.RunFrames(1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"failed", "load"}));
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "AD-AdLoadFailed:int-No Fill"), 1);
    auto handler = inter->GetHandlerList()[0];
    EXPECT_EQ(handler->adState(), AdState::Loaded);
    // A plain lack of fill rests the unit but must not switch off its platform.
    EXPECT_TRUE(handler->isAdPlatformEnable());
    ASSERT_TRUE(inter->isAdReady());

    listener.events.clear();
    ASSERT_TRUE(inter->ShowAd(""));
    for (int i = 0; i < 10; ++i) {
        standIn.WaitIdle();
        engine.RunFrames(1);
    }
    EXPECT_EQ(listener.events, (std::vector<std::string>{"close", "load"}));
    for (const auto& id : listener.threads) EXPECT_EQ(id, std::this_thread::get_id());
    const auto lines = analytics.Lines("IPU_Interstitial");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CustomEvent:IPU_Interstitial:IPU_0"), 1);
    EXPECT_TRUE(inter->isAdReady()); // the stand-in reloaded it
    inter->adEventListener(nullptr);
    standIn.LoadScript("{}");
}

} // namespace
} // namespace Ostrel::adtest
