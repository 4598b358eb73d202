#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"
#include "platform/sdk/SdkRecord.h"

namespace Engine {
namespace {

class MediationStandInTest : public ::testing::Test {
protected:
    void SetUp() override { MediationStandIn::S().Reset(); }
    void TearDown() override {
        // A script can move events to a worker thread, so outstanding deliveries are waited for
        // before the script is replaced.
        MediationStandIn::S().WaitIdle();
        MediationStandIn::S().LoadScript(R"({})");
    }

    EngineTestScope engine;
    MediationStandIn& standIn = MediationStandIn::S();
};

// Events of one ad object, in arrival order.
struct Seen {
    std::mutex mutex;
    std::vector<std::string> events;
    // One id per event, in step with the order of arrival. Take leaves this list alone, so a test
    // can check the threads of its whole run at the end.
    std::vector<std::thread::id> threads;
    void Add(std::string what) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns the events since the previous Take and forgets them. Each expectation therefore
    // covers just the frames run in between, and an empty result shows that those frames were
    // silent.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        auto out = events;
        events.clear();
        return out;
    }
};

// Works for any ad type that offers these five events; events that only some types have are added
// by the test itself. The handlers hold `seen` by reference, so it has to be alive whenever an
// event can arrive.
template <class Ad>
void Watch(Ad& ad, Seen& seen) {
    ad.OnLoaded().Add([&seen] { seen.Add("loaded"); });
    ad.OnFailedToLoad().Add([&seen](const AdError& e) { seen.Add("failed:" + e.GetMessage()); });
    ad.OnShown().Add([&seen](const AdEventArgs&) { seen.Add("shown"); });
    ad.OnClicked().Add([&seen](const AdEventArgs&) { seen.Add("clicked"); });
    ad.OnClosed().Add([&seen](const AdEventArgs&) { seen.Add("closed"); });
}

TEST_F(MediationStandInTest, LoadsAnswerWithTheScriptedOutcomesInTurnAfterTheirFrames) {
    // The outcomes are used up in order, one per load: load 1 fails, load 2 fills. `frames` delays
    // both answers, and `retryFrames` is the pause before the automatic second load.
    ASSERT_TRUE(standIn.LoadScript(R"({"units": {"u1": {"outcomes": ["fail:No Fill", "fill"], "frames": 3, "retryFrames": 4}}})"));
    InterstitialAd ad("u1");
    Seen seen;
    Watch(ad, seen);
    ad.LoadAd();
    // Frame 2 of 3, still silent. Checking the frame before and the frame of the answer catches a
    // delay that is off by one in either direction.
    engine.RunFrames(2);
    EXPECT_TRUE(seen.Take().empty());
    engine.RunFrames(1);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"failed:No Fill"}));
    EXPECT_FALSE(ad.IsReady());
    // The stand-in loads a failed interstitial again by itself: 4 frames of
    // rest, then 3 frames until the answer.
    engine.RunFrames(6);
    EXPECT_TRUE(seen.Take().empty());
    engine.RunFrames(1);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(ad.IsReady());
    EXPECT_EQ(standIn.loadCount("u1"), 2);
    // The last outcome repeats; a unit without a script entry fills on the next frame.
    InterstitialAd other("u2");
    Seen otherSeen;
    Watch(other, otherSeen);
    other.LoadAd();
    engine.RunFrames(1);
    EXPECT_EQ(otherSeen.Take(), (std::vector<std::string>{"loaded"}));
}

TEST_F(MediationStandInTest, AShownRewardedVideoIsNotReadyUntilItReloadedItself) {
    ASSERT_TRUE(standIn.LoadScript(
        R"({"units": {"rv": {"frames": 2, "showFrames": 3, "click": true, "ecpm": 2.5, "network": 47,
                             "secondary": {"unitId": "max-1", "ecpm": 2.25}}}})"));
    RewardedVideoAd ad("rv");
    Seen seen;
    Watch(ad, seen);
    // Watch covers the events common to the ad types, so the two of a rewarded video are added
    // here.
    ad.OnVideoCompleted().Add([&seen](const AdEventArgs&) { seen.Add("completed"); });
    ad.OnRewarded().Add([&seen](const AdEventArgs&) { seen.Add("rewarded"); });
    std::vector<LineItem> closedItems;
    // Watch drops the event arguments, so the line item of the closed ad is collected through the
    // tracker's static event instead.
    TorvaneTracker::OnClosed().Add([&](const AdEventArgs& args) { closedItems.push_back(args.lineItem); });

    ad.Show("early"); // not loaded: refused
    engine.RunFrames(1);
    EXPECT_TRUE(seen.Take().empty());
    ad.LoadAd();
    engine.RunFrames(2);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"loaded"}));
    ASSERT_TRUE(ad.IsReady());

    ad.Show("scene-1");
    // Readiness ends with the Show call itself, before a frame has run and before "shown" arrives.
    EXPECT_FALSE(ad.IsReady());
    engine.RunFrames(1);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"shown"}));
    EXPECT_TRUE(standIn.IsShowing(*ad.session()));
    // Long enough for the 3 show frames to end in "closed", but not for the 2 frame reload that
    // follows, so the ad is still not ready.
    engine.RunFrames(4);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"clicked", "completed", "rewarded", "closed"}));
    EXPECT_FALSE(ad.IsReady());
    ASSERT_EQ(closedItems.size(), 1u);
    EXPECT_EQ(closedItems[0].GetAdType(), LineItemAdType::RewardedVideo);
    EXPECT_EQ(closedItems[0].GetNetwork(), MediationNetwork::AppLovin_Max);
    EXPECT_FLOAT_EQ(closedItems[0].GetEcpm(), 2.5f);
    EXPECT_EQ(closedItems[0].GetAdUnit().GetId(), "rv");
    // Has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(closedItems[0].GetSecondaryLineItem(), nullptr);
    EXPECT_EQ(closedItems[0].GetSecondaryLineItem()->GetAdUnitId(), "max-1");
    EXPECT_FALSE(closedItems[0].GetTId().empty());

    engine.RunFrames(2);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(ad.IsReady());
    // Show was called twice, but the refused early call does not count.
    EXPECT_EQ(standIn.showCount("rv"), 1);
}

TEST_F(MediationStandInTest, BannersShowAndHideWithoutClosingAndTheirSettingsAreKept) {
    BannerAd banner("b1");
    Seen seen;
    Watch(banner, seen);
    banner.LoadAd();
    banner.LoadAd(); // still loading: one answer
    engine.RunFrames(1);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"loaded"}));
    banner.SetPosition(10, 20);
    banner.Show();
    // More frames than a fill needs, and still no "closed": a banner stays up until it is hidden.
    engine.RunFrames(3);
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"shown"}));
    EXPECT_TRUE(standIn.IsShowing(*banner.session()));
    EXPECT_EQ(banner.session()->positionX, 10);
    EXPECT_TRUE(banner.session()->customPosition);
    banner.Hide();
    // Hiding takes effect at once; no frame is run between the two calls.
    EXPECT_FALSE(standIn.IsShowing(*banner.session()));

    // Shown while loading: it appears once the load fills.
    BannerAd early("b2");
    Seen earlySeen;
    Watch(early, earlySeen);
    early.LoadAd();
    early.Show();
    // True although the load has not been answered yet: for a banner this follows the request to
    // show, while the "shown" event waits for the fill.
    EXPECT_TRUE(standIn.IsShowing(*early.session()));
    engine.RunFrames(1);
    EXPECT_EQ(earlySeen.Take(), (std::vector<std::string>{"loaded", "shown"}));

    MixViewAd mix("m1");
    mix.SetNativeAdLayout(NativeAdLayout("style", InteractiveArea::Builder().AddTitle().AddIconLayout().Build()));
    mix.SetExpressAdSize(300, 250);
    // The mix view is never loaded here: layout and size are stored on the session as soon as they
    // are set.
    ASSERT_TRUE(mix.session()->layout.has_value());
    EXPECT_EQ(mix.session()->layout->interactiveArea().areas(), (std::vector<std::string>{"title", "icon"}));
    EXPECT_EQ(mix.session()->expressWidthDp, 300);
}

TEST_F(MediationStandInTest, WorkerEventsArriveInOrderOnTheStandInsOwnThread) {
    // The "*" entry serves units without an entry of their own, here both w1 and w2.
    ASSERT_TRUE(standIn.LoadScript(R"({"thread": "worker", "units": {"*": {"frames": 1, "showFrames": 1}}})"));
    InterstitialAd first("w1");
    InterstitialAd second("w2");
    Seen seen;
    Watch(first, seen);
    // A label of its own, so that one shared list shows the order between the two ads.
    second.OnLoaded().Add([&seen] { seen.Add("loaded-2"); });
    first.LoadAd();
    second.LoadAd();
    engine.RunFrames(1);
    // RunFrames only advances the engine; the worker may still be delivering. Without the wait
    // Take could run too early and miss events.
    standIn.WaitIdle();
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"loaded", "loaded-2"}));
    first.Show();
    // Three frames cover the showing, the close after 1 show frame and the automatic reload after
    // 1 more.
    engine.RunFrames(3);
    standIn.WaitIdle();
    EXPECT_EQ(seen.Take(), (std::vector<std::string>{"shown", "closed", "loaded"}));
    // Covers all five events of the test. The list is read without its mutex, which relies on
    // WaitIdle having returned just before.
    for (const auto& id : seen.threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(MediationStandInTest, AMalformedScriptIsLoggedAndEveryUnitFillsOnTheNextFrame) {
    std::vector<std::string> errors;
    // Other kinds of log line are ignored, since exactly one error is expected per bad script.
    const int listener = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind k) {
        if (k == LogKind::Error) errors.push_back(m);
    });
    // In turn: broken syntax, an unknown outcome, an unknown thread name, and valid JSON that is
    // not an object.
    for (const char* bad : {"{not json", R"({"units": {"u": {"outcomes": ["maybe"]}}})", R"({"thread": "gpu"})", "[1]"}) {
        errors.clear();
        EXPECT_FALSE(standIn.LoadScript(bad)) << bad;
        ASSERT_EQ(errors.size(), 1u) << bad;
        EXPECT_NE(errors[0].find("Mediation stand-in: malformed script"), std::string::npos);
        // Uses the unit that the second script names, so a script that was refused halfway must
        // leave nothing of its entry behind.
        InterstitialAd ad("u");
        Seen seen;
        Watch(ad, seen);
        ad.LoadAd();
        engine.RunFrames(1);
        EXPECT_EQ(seen.Take(), (std::vector<std::string>{"loaded"})) << bad;
    }
    LogSink::RemoveListener(listener);
}

TEST_F(MediationStandInTest, ConfigurationComesFromThePersistentCopyBeforeThePackagedScript) {
    // The packaged sample.
    standIn.LoadDefaultScript();
    EXPECT_EQ(TorvaneConfigUtil::GetAppId(), "corbell-android-app");
    EXPECT_EQ(TorvaneConfigUtil::GetAdUnitId("splash"), "spl-a-001");
    EXPECT_EQ(TorvaneConfigUtil::GetAdUnitId("nothing"), "");

    const auto folder = std::filesystem::path(Application::persistentDataPath()) / "StandIns";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before it is loaded.
    std::ofstream(folder / "Mediation.json") << R"({"appId": "local-copy", "channel": "qa", "unitIds": {"splash": "s-2"}})";
    standIn.LoadDefaultScript();
    EXPECT_EQ(TorvaneConfigUtil::GetAppId(), "local-copy");
    EXPECT_EQ(TorvaneConfigUtil::GetChannel(), "qa");
    EXPECT_EQ(TorvaneConfigUtil::GetAdUnitId("splash"), "s-2");

    TorvaneAds::SetLogEnable(true);
    TorvaneAds::Init("local-copy");
    EXPECT_TRUE(standIn.initialized());
    EXPECT_EQ(standIn.lastInitAppId(), "local-copy");
}

TEST_F(MediationStandInTest, EveryCallAndEventIsWrittenToTheRecordFile) {
    InterstitialAd ad("rec");
    ad.LoadAd();
    engine.RunFrames(1);
    ad.Show("s");
    // The first frame brings "shown", the second "closed" and the automatic reload. The default
    // fill would need one more frame, so the record ends with "load" and has no second "loaded".
    engine.RunFrames(2);
    std::vector<std::string> whats;
    for (const auto& entry : SdkRecord::ReadFile(SdkRecord::FilePath("mediation"))) {
        EXPECT_EQ(entry.service, "torvane");
        EXPECT_EQ(entry.name, "rec");
        whats.push_back(entry.call);
    }
    EXPECT_EQ(whats, (std::vector<std::string>{"create", "load", "loaded", "show", "shown", "closed", "load"}));
    EXPECT_EQ(SdkRecord::Entries("mediation", "torvane", "loaded")[0].args.value("kind", ""), "interstitial");
    EXPECT_EQ(standIn.recordLines().size(), whats.size());
}

TEST_F(MediationStandInTest, AnotherServiceCanBeInstalled) {
    struct Quiet : IMediationService {
        int calls = 0;
        void SetLogEnable(bool) override {}
        void SetGdprConsent(bool) override {}
        void Init(const std::string&) override { ++calls; }
        std::string GetAppId() override { return "other"; }
        std::string GetChannel() override { return {}; }
        std::string GetAdUnitId(std::string_view) override { return {}; }
        void Attach(const std::shared_ptr<MediationAdSession>&) override { ++calls; }
        void Detach(const std::shared_ptr<MediationAdSession>&) override { ++calls; }
        void Call(const std::shared_ptr<MediationAdSession>&, MediationCall, const std::string&, int) override { ++calls; }
        bool IsReady(const MediationAdSession&) override { return true; }
    };
    auto quiet = std::make_shared<Quiet>();
    Mediation::Install(quiet);
    {
        // The ad lives in an inner block so that its destructor reports to Quiet before the
        // service is taken out again.
        InterstitialAd ad("q");
        ad.LoadAd();
        EXPECT_TRUE(ad.IsReady());
        TorvaneAds::Init("x");
        EXPECT_EQ(TorvaneConfigUtil::GetAppId(), "other");
    }
    Mediation::Install(nullptr);
    // Attach on construction, Call for LoadAd, Init, and Detach on destruction. IsReady and the
    // config getters do not count.
    EXPECT_EQ(quiet->calls, 4);
    EXPECT_EQ(standIn.loadCount("q"), 0);
}

} // namespace
} // namespace Engine
