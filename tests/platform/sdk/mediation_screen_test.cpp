// The mediation stand-in's ads on screen: the full-screen cards with their
// countdown, skip and close, the events in an SDK's order, the auto-close of
// headless runs, and banners and mixed views at their dp rectangles.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/InputScript.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"
#include "platform/sdk/MediationScreen.h"
#include "platform/ui/UI.h"

namespace Engine {
namespace {

class MediationScreenTest : public ::testing::Test {
protected:
    MediationScreenTest() {
        // 420 dpi over Android's 160 dpi baseline gives 420 / 160 = 2.625 pixels a dp, the factor
        // behind the pixel figures expected below.
        Screen::SetResolution(1080, 1920);
        Screen::dpi(420);
        standIn.Reset();
        for (auto* e :
             {&TorvaneTracker::OnShown(), &TorvaneTracker::OnClicked(), &TorvaneTracker::OnVideoCompleted(),
              &TorvaneTracker::OnRewarded(), &TorvaneTracker::OnRewardFailed(), &TorvaneTracker::OnClosed()}) {
            // The event's address is captured by value, because e changes with every turn of the
            // loop while the handler lives on.
            e->Add([this, e](const AdEventArgs&) { tracker.push_back(Name(e)); });
        }
    }
    ~MediationScreenTest() override { standIn.LoadScript(R"({})"); }

    // Tells events apart by address, so each accessor must return the same object on every call.
    // The last return stands for OnClosed, the sixth event subscribed to; a further event added to
    // the constructor's list needs its own line here or it is logged as "closed".
    static std::string Name(const TorvaneTracker::Event* e) {
        if (e == &TorvaneTracker::OnShown()) return "shown";
        if (e == &TorvaneTracker::OnClicked()) return "clicked";
        if (e == &TorvaneTracker::OnVideoCompleted()) return "completed";
        if (e == &TorvaneTracker::OnRewarded()) return "rewarded";
        if (e == &TorvaneTracker::OnRewardFailed()) return "reward failed";
        return "closed";
    }
    // Creates and loads an ad, then runs two frames, enough for the units here that script
    // "frames": 1. It does not check readiness, and the script has to be loaded before the call.
    template <class Ad>
    std::unique_ptr<Ad> Loaded(const std::string& unit) {
        auto ad = std::make_unique<Ad>(unit);
        ad->LoadAd();
        engine.RunFrames(2);
        return ad;
    }
    // False covers three cases: the ad is not drawn, it has no such part, or the part is inactive.
    // A test that expects false should therefore also check that the ad object exists, or a wrong
    // part name goes unnoticed.
    static bool Shown(const std::string& unit, const std::string& part) {
        SceneObject* ad = MediationScreen::AdObject(unit);
        Transform* t = ad ? ad->transform()->Find(part) : nullptr;
        return t && t->sceneObject()->activeInTree();
    }
    // The number by which TapAd and TapClose pick the ad; the ad must have a session, as the
    // pointer is not checked.
    std::int64_t Serial(const MediationAd& ad) const { return ad.session()->serial; }

    EngineTestScope engine;
    MediationStandIn& standIn = MediationStandIn::S();
    std::vector<std::string> tracker;
};

// Each case shows the same 3 s video and leaves it by the button offered at that moment: Skip
// while the countdown runs, Close once it is over.
TEST_F(MediationScreenTest, ARewardedVideoCountsDownRewardsAndClosesOnlyWhenTold) {
    struct Case {
        const char* name;
        bool tapCard;
        double waitSeconds;
        std::vector<std::string> events;
        int rewardAfterCloseFrames = -1; // -1: the reward comes first
    };
    // A wait of 1.0 s ends inside the 3 s countdown, 3.5 s after it. A late reward moves
    // "completed" and "rewarded" behind "closed", while "reward failed" keeps its place before it.
    const std::vector<Case> cases = {
        {"skipped", false, 1.0, {"shown", "reward failed", "closed"}},
        {"watched", false, 3.5, {"shown", "completed", "rewarded", "closed"}},
        {"clicked, then watched", true, 3.5, {"shown", "clicked", "completed", "rewarded", "closed"}},
        {"watched, rewarded after the close", false, 3.5, {"shown", "closed", "completed", "rewarded"}, 3},
        {"skipped, rewarded after the close", false, 1.0, {"shown", "reward failed", "closed"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The optional setting brings its own leading comma, so an empty string leaves valid JSON.
        // With 3 the unit ends in "network": 47, "rewardAfterCloseFrames": 3.
        const std::string late = c.rewardAfterCloseFrames < 0
                                     ? ""
                                     : ", \"rewardAfterCloseFrames\": " + std::to_string(c.rewardAfterCloseFrames);
        ASSERT_TRUE(standIn.LoadScript(
            R"({"units": {"rv": {"frames": 1, "countdownSeconds": 3, "ecpm": 2.5, "network": 47)" + late + "}}}"));
        auto ad = Loaded<RewardedVideoAd>("rv");
        bool rewarded = false;
        ad->OnRewarded().Add([&rewarded](const AdEventArgs&) { rewarded = true; });
        // The tracker outlives a case, so the events of the case before are dropped just ahead of
        // Show.
        tracker.clear();
        ad->Show();
        engine.RunFrames(2);
        ASSERT_NE(MediationScreen::AdObject("rv"), nullptr);
        EXPECT_TRUE(Shown("rv", "Skip"));
        EXPECT_FALSE(Shown("rv", "Close"));
        EXPECT_EQ(standIn.ScreenAds().size(), 1u);
        if (c.tapCard) {
            ASSERT_TRUE(InputScript::TapObject("MediationScreen/Ad-rv/Card"));
            // A scripted tap is spread over several frames; the extra one lets its effect arrive
            // before anything is checked.
            engine.RunFrames(InputScript::pendingFrames() + 1);
        }
        engine.AdvanceSeconds(c.waitSeconds);
        EXPECT_TRUE(standIn.IsShowing(*ad->session())); // no auto-close in this script
        // Derived from the wait against the script's 3 s countdown; change the two together, as
        // this value picks the button tapped and the reward expected.
        const bool watched = c.waitSeconds > 3;
        EXPECT_EQ(Shown("rv", "Close"), watched);
        EXPECT_EQ(Shown("rv", "Skip"), !watched);
        ASSERT_TRUE(InputScript::TapObject(watched ? "MediationScreen/Ad-rv/Close" : "MediationScreen/Ad-rv/Skip"));
        engine.RunFrames(InputScript::pendingFrames() + 1);
        if (c.rewardAfterCloseFrames > 0) {
            EXPECT_EQ(tracker.back(), "closed"); // the reward is still to come
            // For the skipped case these frames must add nothing: its list already ended with
            // "closed".
            engine.RunFrames(c.rewardAfterCloseFrames);
        }
        EXPECT_EQ(tracker, c.events);
        // The ad's own OnRewarded is checked beside the tracker's event, so both routes have to
        // agree.
        EXPECT_EQ(rewarded, watched);
        EXPECT_FALSE(standIn.IsShowing(*ad->session()));
        EXPECT_EQ(MediationScreen::AdObject("rv"), nullptr);
        EXPECT_FALSE(MediationScreen::Root()->activeOwn()); // nothing drawn, nothing in the way
        // The SDK loads the next one by itself.
        engine.RunFrames(3);
        // No second LoadAd was called; the three frames cover the unit's one-frame load after the
        // close.
        EXPECT_TRUE(ad->IsReady());
        standIn.Reset();
    }
}

// Covers both ways out of an interstitial: a tap on Close and the script's auto-close. Unlike the
// rewarded video, it offers no Skip during the countdown.
TEST_F(MediationScreenTest, AnInterstitialOffersItsCloseAfterItsCountdownAndHeadlessRunsCloseItThemselves) {
    ASSERT_TRUE(standIn.LoadScript(R"({"units": {"int": {"frames": 1, "countdownSeconds": 2}}})"));
    auto ad = Loaded<InterstitialAd>("int");
    ad->Show("scene");
    engine.RunFrames(2);
    // TapClose answers false and leaves the ad up while the countdown runs; the same call returns
    // true after 2.1 s.
    EXPECT_FALSE(standIn.TapClose(Serial(*ad)));
    EXPECT_FALSE(Shown("int", "Skip"));
    EXPECT_FALSE(Shown("int", "Close"));
    auto* countdown =
        MediationScreen::AdObject("int")->transform()->Find("Countdown")->sceneObject()->GetComponent<Text>();
    EXPECT_EQ(countdown->text(), "Close in 2 s");
    engine.AdvanceSeconds(2.1);
    EXPECT_TRUE(Shown("int", "Close"));
    EXPECT_TRUE(standIn.TapClose(Serial(*ad)));
    engine.RunFrames(1);
    EXPECT_EQ(tracker, (std::vector<std::string>{"shown", "closed"}));

    // "autoCloseSeconds" closes it by itself, not before its countdown.
    ASSERT_TRUE(
        standIn.LoadScript(R"({"autoCloseSeconds": 1, "units": {"int": {"frames": 1, "countdownSeconds": 2}}})"));
    // The same ad object is used again: it reloads by itself after the close, now under the new
    // script.
    engine.RunFrames(3);
    ASSERT_TRUE(ad->IsReady());
    tracker.clear();
    ad->Show();
    // 1.5 s is past autoCloseSeconds (1) but inside the countdown (2), so the ad must still be up.
    // At 1.5 + 0.6 = 2.1 s both have passed and it is gone: the later of the two decides.
    engine.AdvanceSeconds(1.5);
    EXPECT_TRUE(standIn.IsShowing(*ad->session()));
    engine.AdvanceSeconds(0.6);
    EXPECT_FALSE(standIn.IsShowing(*ad->session()));
    EXPECT_EQ(tracker, (std::vector<std::string>{"shown", "closed"}));
}

TEST_F(MediationScreenTest, UnitsWithoutACountdownCloseAfterTheirFramesAsBefore) {
    // Without countdownSeconds the ad ends by its showFrames, and "click": true yields a "clicked"
    // event with no tap made.
    ASSERT_TRUE(standIn.LoadScript(R"({"units": {"rv": {"frames": 1, "showFrames": 3, "click": true}}})"));
    auto ad = Loaded<RewardedVideoAd>("rv");
    ad->Show();
    engine.RunFrames(2);
    EXPECT_NE(MediationScreen::AdObject("rv"), nullptr); // drawn while it plays
    // With no countdown there is no close to tap, so the call is refused and the ad plays on to
    // its end.
    EXPECT_FALSE(standIn.TapClose(Serial(*ad)));
    // Together with the two frames above this makes six, more than the three the ad stays up.
    engine.RunFrames(4);
    EXPECT_EQ(tracker, (std::vector<std::string>{"shown", "clicked", "completed", "rewarded", "closed"}));
    EXPECT_EQ(MediationScreen::AdObject("rv"), nullptr);
}

// First checks PixelRectOf on hand-made ads, with no ad loaded, then shows real ads and compares
// the drawn rectangle with the same figures.
TEST_F(MediationScreenTest, BannersAndMixedViewsAreRectanglesAtTheirDpPlace) {
    // 420 dpi: 2.625 pixels a dp; the banner is 320 x 50 dp = 840 x 131.25.
    struct Case {
        const char* name;
        MediationAdKind kind;
        int preset;
        bool custom;
        int x, y, w, h;
        Rect pixels;
    };
    // Columns after the kind and preset: custom flag, x, y, width and height in dp, then the
    // expected pixels with y measured down from the top. Bottom banner: x = (1080 - 840) / 2 =
    // 120, y = 1920 - 131.25 = 1788.75. At a point: 10 and 20 dp become 26.25 and 52.5. Lower
    // right: 300 x 250 dp is 787.5 x 656.25, and the negative offsets move it in from the corner.
    // Centred: 200 dp is 525, so x = (1080 - 525) / 2 = 277.5.
    const std::vector<Case> cases = {
        {"banner at the bottom",
         MediationAdKind::Banner,
         MediationPosition::Bottom,
         false,
         0,
         0,
         320,
         50,
         {120, 1788.75f, 840, 131.25f}},
        {"banner at the top",
         MediationAdKind::Banner,
         MediationPosition::Top,
         false,
         0,
         0,
         320,
         50,
         {120, 0, 840, 131.25f}},
        {"banner at a point",
         MediationAdKind::Banner,
         MediationPosition::Custom,
         true,
         10,
         20,
         320,
         50,
         {26.25f, 52.5f, 840, 131.25f}},
        {"mixed view, lower right with an offset",
         MediationAdKind::MixView,
         MediationPosition::BottomRight,
         false,
         -10,
         -20,
         300,
         250,
         {1080 - 787.5f - 26.25f, 1920 - 656.25f - 52.5f, 787.5f, 656.25f}},
        {"mixed view, centred",
         MediationAdKind::MixView,
         MediationPosition::Center,
         false,
         0,
         0,
         200,
         100,
         {277.5f, 828.75f, 525, 262.5f}},
    };
    // A screen narrower than the banner (540 pixels at 420 dpi) shows it
    // smaller, across its width.
    {
        // The banner would need 840 pixels, so it shrinks to 540 and keeps its shape: height 540 *
        // 50 / 320 = 84.375. With no preset set it sits at the bottom, y = 960 - 84.375 = 875.625.
        Screen::SetResolution(540, 960);
        MediationScreenAd ad;
        ad.kind = MediationAdKind::Banner;
        ad.widthDp = 320;
        ad.heightDp = 50;
        const Rect r = MediationScreen::PixelRectOf(ad);
        EXPECT_NEAR(r.width, 540, 0.01);
        EXPECT_NEAR(r.height, 540 * 50 / 320.0f, 0.01);
        EXPECT_NEAR(r.x, 0, 0.01);
        EXPECT_NEAR(r.y, 960 - 540 * 50 / 320.0f, 0.01);
        // The table below is worked out for 1080 x 1920, so the size must be put back before the
        // loop.
        Screen::SetResolution(1080, 1920);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediationScreenAd ad;
        ad.kind = c.kind;
        ad.positionPreset = c.preset;
        ad.customPosition = c.custom;
        ad.xDp = c.x;
        ad.yDp = c.y;
        ad.widthDp = c.w;
        ad.heightDp = c.h;
        const Rect r = MediationScreen::PixelRectOf(ad);
        EXPECT_NEAR(r.x, c.pixels.x, 0.01);
        EXPECT_NEAR(r.y, c.pixels.y, 0.01);
        EXPECT_NEAR(r.width, c.pixels.width, 0.01);
        EXPECT_NEAR(r.height, c.pixels.height, 0.01);
    }

    // Drawn where the ad says, until hidden; a tap is a click.
    ASSERT_TRUE(standIn.LoadScript(R"({"units": {"*": {"frames": 1}}})"));
    // The script's "*" entry serves both "ban" and "mv", which have no entries of their own.
    auto banner = Loaded<BannerAd>("ban");
    banner->SetPosition(MediationPosition::Top);
    banner->Show();
    auto mix = Loaded<MixViewAd>("mv");
    mix->SetExpressAdSize(200, 100);
    mix->SetPositionRelative(MediationPosition::Center, 0, 0);
    mix->Show();
    engine.RunFrames(2);
    const auto ads = standIn.ScreenAds();
    ASSERT_EQ(ads.size(), 2u);
    // ScreenAds lists the banner first, as it was shown first; the indexes here and below rest on
    // that order.
    EXPECT_EQ(ads[0].unitId, "ban");
    EXPECT_FALSE(ads[0].fullScreen);
    EXPECT_EQ(ads[1].widthDp, 200);
    auto* rt = MediationScreen::AdObject("mv")->GetComponent<RectTransform>();
    EXPECT_NEAR(rt->anchoredPosition().x, 277.5f, 0.01);
    // The UI's y axis points up from the top edge, so the pixel y of 828.75 from the "centred"
    // case turns negative.
    EXPECT_NEAR(rt->anchoredPosition().y, -828.75f, 0.01);
    EXPECT_NEAR(rt->sizeDelta().y, 262.5f, 0.01);
    // Drops the two "shown" events so that the tap's event stands alone.
    tracker.clear();
    ASSERT_TRUE(InputScript::TapObject("MediationScreen/Ad-ban"));
    engine.RunFrames(InputScript::pendingFrames() + 1);
    EXPECT_EQ(tracker, std::vector<std::string>{"clicked"});
    // An Android width wins over the express size.
    mix->SetAndroidWidth(250);
    engine.RunFrames(1);
    // The width is changed while the view is on screen and takes effect within a frame, without
    // another Show.
    EXPECT_EQ(standIn.ScreenAds()[1].widthDp, 250);
    banner->Hide();
    engine.RunFrames(1);
    EXPECT_EQ(MediationScreen::AdObject("ban"), nullptr);
    EXPECT_NE(MediationScreen::AdObject("mv"), nullptr);
    mix->Hide();
    engine.RunFrames(1);
    EXPECT_TRUE(standIn.ScreenAds().empty());
    // A hidden ad takes no taps: TapAd returns false although the ad object and its session still
    // exist.
    EXPECT_FALSE(standIn.TapAd(Serial(*mix)));
}

// What a player reads on an ad: the texts shown under it.
std::string ShownTexts(const std::string& unit) {
    // Stays empty when the unit is not on screen.
    std::string all;
    SceneObject* ad = MediationScreen::AdObject(unit);
    if (ad == nullptr) return all;
    // The "|" closes each text, so a search for "Ad|" needs a text that ends in "Ad" and does not
    // match a word that merely starts with it.
    for (Text* t : ad->GetComponentsInChildren<Text>()) all += t->text() + "|";
    return all;
}

// A named function, because InstallFiguresQuery is handed its address.
bool DebugOn() { return true; }

// Looks at the same units twice: first as a player sees them, with unit name and eCPM absent, then
// with the figures query installed.
TEST_F(MediationScreenTest, AdsShowAdvertsInRotationAndTheirFiguresOnlyInDebugMode) {
    ASSERT_TRUE(
        standIn.LoadScript(R"({"units": {"*": {"frames": 1, "countdownSeconds": 1, "ecpm": 1.5, "network": 56}}})"));
    const std::vector<std::string> adverts = {"Pebble Garden", "Brewly", "Skyhop"};
    // Returns the first known name that ends a text, or an empty string when no advert of the list
    // is shown.
    auto advertOf = [&](const std::string& texts) {
        for (const auto& name : adverts)
            if (texts.find(name + "|") != std::string::npos) return name;
        return std::string();
    };
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // A new ad object for the same unit each time; the rotation must move on all the same.
        auto ad = Loaded<InterstitialAd>("int-a-150");
        ad->Show("scene");
        engine.RunFrames(2);
        const std::string texts = ShownTexts("int-a-150");
        seen.push_back(advertOf(texts));
        EXPECT_FALSE(seen.back().empty()) << texts;
        EXPECT_NE(texts.find("Ad|"), std::string::npos) << texts; // the small tag
        EXPECT_EQ(texts.find("int-a-150"), std::string::npos) << texts;
        EXPECT_EQ(texts.find("eCPM"), std::string::npos) << texts;
        EXPECT_TRUE(Shown("int-a-150", "Card/Picture"));
        EXPECT_TRUE(Shown("int-a-150", "Card/Hint"));
        // Steps past the 1 s countdown; before that TapClose would return false and end the test.
        engine.AdvanceSeconds(1.1);
        ASSERT_TRUE(standIn.TapClose(Serial(*ad)));
        engine.RunFrames(2);
    }
    // Compares neighbours: two ads in a row must differ, while the first and third are left open.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);

    auto banner = Loaded<BannerAd>("ban-a-050");
    banner->Show();
    engine.RunFrames(2);
    std::string texts = ShownTexts("ban-a-050");
    EXPECT_FALSE(advertOf(texts).empty()) << texts;
    EXPECT_EQ(texts.find("ban-a-050"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("eCPM"), std::string::npos) << texts;
    EXPECT_TRUE(Shown("ban-a-050", "TagArea/AdTag"));
    banner->Hide();
    engine.RunFrames(1);

    // In debug mode the figures show too.
    MediationScreen::InstallFiguresQuery(&DebugOn);
    // The banner object from above is shown again, this time with the query in place before Show.
    banner->Show();
    auto ad = Loaded<InterstitialAd>("int-a-150");
    ad->Show("scene");
    engine.RunFrames(2);
    EXPECT_TRUE(Shown("int-a-150", "Details"));
    // The figures come from the script's "*" entry: network 56 and ecpm 1.5.
    EXPECT_NE(ShownTexts("int-a-150").find("unit int-a-150 - network 56 - eCPM 1.5"), std::string::npos);
    EXPECT_NE(ShownTexts("ban-a-050").find("eCPM 1.5"), std::string::npos);
    // The query is not tied to this fixture, so it is taken out here; left in, later tests would
    // draw the figures as well.
    MediationScreen::InstallFiguresQuery(nullptr);
}

TEST_F(MediationScreenTest, AnAdvertsLineNeverLeavesAWordAloneOnItsLastLine) {
    struct Case {
        int width, height;
    };
    // The dpi stays at 420 while the width changes, so the text has a different room in dp to wrap
    // in: 518 pixels are about 197 dp, 1080 about 411.
    for (const Case c : {Case{1080, 1920}, Case{518, 922}, Case{720, 1280}, Case{1440, 2560}}) {
        Screen::SetResolution(c.width, c.height);
        for (int i = 0; i < 3; ++i) { // each advert of the rotation
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " advert " + std::to_string(i));
            ASSERT_TRUE(standIn.LoadScript(R"({"units": {"*": {"frames": 1, "countdownSeconds": 1}}})"));
            auto full = Loaded<InterstitialAd>("int-a-150");
            auto banner = Loaded<BannerAd>("ban-a-050");
            full->Show("scene");
            banner->Show();
            engine.RunFrames(2);
            for (const char* where : {"int-a-150/Card/Line", "ban-a-050/Line"}) {
                SCOPED_TRACE(where);
                // Splits at the first slash: "int-a-150/Card/Line" gives the unit "int-a-150" and,
                // two steps below, the path "Card/Line" inside the ad.
                const std::string unit = std::string(where).substr(0, std::string(where).find('/'));
                SceneObject* ad = MediationScreen::AdObject(unit);
                ASSERT_NE(ad, nullptr);
                Transform* t = ad->transform()->Find(std::string(where).substr(unit.size() + 1));
                ASSERT_NE(t, nullptr);
                const std::vector<std::string> lines = t->sceneObject()->GetComponent<Text>()->Lines();
                ASSERT_FALSE(lines.empty());
                // A space in the last line means at least two words stand there. Text that fits on
                // one line is exempt, as a single word may then be all there is.
                if (lines.size() > 1) EXPECT_NE(lines.back().find(' '), std::string::npos) << lines.back();
                EXPECT_LE(lines.size(), 2u);
            }
            engine.AdvanceSeconds(1.1);
            ASSERT_TRUE(standIn.TapClose(Serial(*full)));
            // Both ads leave the screen before the next turn, which looks up the same two unit
            // names again.
            banner->Hide();
            engine.RunFrames(2);
        }
    }
}

TEST_F(MediationScreenTest, TheRotationOfAdvertsStartsAgainAtAReset) {
    // The adverts of a run after a reset (the next game started in the same
    // process) are the ones a fresh process shows.
    ASSERT_TRUE(standIn.LoadScript(R"({"units": {"*": {"frames": 1, "countdownSeconds": 1}}})"));
    // Reads the texts while the ad is still up and does not close it; both calls below come after
    // a Reset.
    auto firstShown = [&] {
        auto ad = Loaded<InterstitialAd>("int-a-150");
        ad->Show("scene");
        engine.RunFrames(2);
        return ShownTexts("int-a-150");
    };
    standIn.Reset();
    const std::string first = firstShown();
    ASSERT_FALSE(first.empty());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The banner is made but not shown: if making an ad moved the rotation on and Reset kept
        // that count, the next interstitial would show another advert.
        auto other = std::make_unique<BannerAd>("ban-a-050"); // one more ad object made before the reset
        standIn.Reset();
        // Loaded again after the Reset so that firstShown works with the same units in each turn.
        ASSERT_TRUE(standIn.LoadScript(R"({"units": {"*": {"frames": 1, "countdownSeconds": 1}}})"));
        // Compares the whole text of the ad, not just the advert's name.
        EXPECT_EQ(firstShown(), first);
    }
}

TEST_F(MediationScreenTest, OnTheWorkerThreadTheDrawnAdsEventsArriveThereInOrder) {
    ASSERT_TRUE(standIn.LoadScript(R"({"thread": "worker", "units": {"rv": {"frames": 1, "countdownSeconds": 1}}})"));
    std::mutex mutex;
    std::vector<std::string> seen;
    // Starts true and turns false for good as soon as one handler runs on the test's own thread.
    bool offMain = true;
    const auto main = std::this_thread::get_id();
    // Made by hand instead of through Loaded, because the handlers go on before LoadAd and the
    // worker has to be waited for between frames.
    auto ad = std::make_unique<RewardedVideoAd>("rv");
    // Builds a handler that notes its name under the lock. The name is captured by value, since
    // the parameter is gone once note returns; the mutex, list and flag are captured by reference
    // and are declared before the ad, so they outlive it.
    auto note = [&](const char* what) {
        return [&, what](const AdEventArgs&) {
            std::lock_guard lock(mutex);
            seen.emplace_back(what);
            offMain = offMain && std::this_thread::get_id() != main;
        };
    };
    ad->OnShown().Add(note("shown"));
    ad->OnClicked().Add(note("clicked"));
    ad->OnRewarded().Add(note("rewarded"));
    ad->OnClosed().Add(note("closed"));
    ad->LoadAd();
    for (int i = 0; i < 3; ++i) {
        engine.RunFrames(1);
        // Running a frame does not mean the worker has finished; waiting after each one lets the
        // load complete in step with the frames.
        standIn.WaitIdle();
    }
    ASSERT_TRUE(ad->IsReady());
    ad->Show();
    engine.RunFrames(2);
    // Lets "shown" be recorded before the tap, so the expected order does not depend on thread
    // timing.
    standIn.WaitIdle();
    EXPECT_TRUE(standIn.TapAd(Serial(*ad)));
    engine.AdvanceSeconds(1.1);
    standIn.WaitIdle();
    EXPECT_TRUE(standIn.TapClose(Serial(*ad)));
    standIn.WaitIdle();
    // The worker writes to the list under this mutex, so reading it takes the lock too.
    std::lock_guard lock(mutex);
    // "completed" is missing because no handler was added for it, not because the video was cut
    // short.
    EXPECT_EQ(seen, (std::vector<std::string>{"shown", "clicked", "rewarded", "closed"}));
    EXPECT_TRUE(offMain);
}

TEST_F(MediationScreenTest, TheSplashCoversTheScreenUntilClosed) {
    ASSERT_TRUE(standIn.LoadScript(R"({"units": {"spl": {"countdownSeconds": 1}}})"));
    SplashAd splash("spl");
    // The splash is shown without a LoadAd before it, and one frame is enough for it to be drawn.
    splash.Show(SplashAd::kPortrait);
    engine.RunFrames(1);
    ASSERT_NE(MediationScreen::AdObject("spl"), nullptr);
    EXPECT_TRUE(standIn.ScreenAds()[0].fullScreen);
    // As with the other countdowns, closing is refused until the scripted second has passed.
    EXPECT_FALSE(standIn.TapClose(splash.session()->serial));
    engine.AdvanceSeconds(1.1);
    EXPECT_TRUE(standIn.TapClose(splash.session()->serial));
    engine.RunFrames(1);
    EXPECT_EQ(MediationScreen::AdObject("spl"), nullptr);
    EXPECT_TRUE(tracker.empty()); // a splash reports nothing
}

} // namespace
} // namespace Engine
