// Show requests over the mediation handlers and the stand-in: a request
// submitted before its video has loaded, the shown ad's transaction ids
// kept in "torvaneTid", and "RepeatTid" for an id seen before.
#include "ad_displayer_fixture.h"
#include "torvane_fixture.h"

namespace Ostrel::adtest {
namespace {

class TorvaneDisplayerTest : public TorvaneTest {
protected:
    TorvaneDisplayerTest() {
        EXPECT_TRUE(standIn.LoadScript(R"({"units": {"*": {"frames": 1, "showFrames": 2, "reward": true}}})"));
        Engine::TorvaneTracker::OnLoaded().Add(
            [this](const Engine::AdEventArgs& e) { loadedTids.push_back(e.lineItem.GetTId()); });
    }
    void PlayRewarded() {
        AdDisplayer::Builder()
            ->SetPlacementID("MainReward")
            .SetRewardID("gold")
            .SetOnAdShowResultCallback(ui.Capture())
            .Show("Spot");
        engine.RunFrames(12);
    }

    DisplayerUI ui;
    std::vector<std::string> loadedTids;
};

// A request submitted while nothing is loaded waits (the spinner) and shows
// the video that loads within the wait; a failed load of the best unit
// starts the wait again for the next one. The waterfall's first pass comes
// 3 s after the request, the placement waits 5 s.
TEST_F(TorvaneDisplayerTest, ARequestThatWaitsShowsTheVideoThatLoadsWithinTheWait) {
    struct Case {
        const char* name;
        const char* script;
        double resultAt; // seconds after the request
        AdResult result;
    };
    const Case cases[] = {
        {"loads within the wait", R"({"units": {"*": {"frames": 60, "showFrames": 2, "reward": true}}})", 4.1,
         {true, true, false, "gold"}},
        {"the best unit finds no fill, the next one loads",
         R"({"units": {"*": {"frames": 60, "showFrames": 2, "reward": true},
                       "rv-300": {"outcomes": ["fail:No Fill"], "frames": 30}}})",
         7.1, {true, true, false, "gold"}},
        {"loads after the wait", R"({"units": {"*": {"frames": 240, "showFrames": 2, "reward": true}}})", 5.1,
         {false, false, false, "gold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.results.clear();
        standIn.Reset();
        ASSERT_TRUE(standIn.LoadScript(c.script));
        StartTorvane(AdRow("rv_a", 2, "Reward0", "ravsdk", 300, "rv-300") +
                     AdRow("rv_b", 2, "Reward0", "ravsdk", 200, "rv-200"));
        PlayRewarded(); // nothing has loaded yet
        AdDisplayer* panel = ui.Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isWaiting());
        engine.AdvanceSeconds(c.resultAt - 0.5); // PlayRewarded ran 0.2 s
        EXPECT_TRUE(ui.results.empty());
        EXPECT_TRUE(panel->isWaiting()); // the spinner still turns
        engine.AdvanceSeconds(0.6);
        EXPECT_EQ(ui.results, std::vector<AdResult>{c.result});
        EXPECT_EQ(ui.Panel(), nullptr);
        standIn.WaitIdle();
    }
}

TEST_F(TorvaneDisplayerTest, TheShownAdsTransactionIdsAreKeptAndARepeatedOneIsReported) {
    AdsMgr& ads = StartTorvane(AdRow("rv_a", 2, "Reward0", "ravsdk", 300, "rv-300"));
    ads.PreloadAllAd();
    engine.AdvanceSeconds(4.0); // the waterfall's first pass, and the load
    ASSERT_EQ(loadedTids.size(), 1u);
    const std::string first = loadedTids.back();
    PlayRewarded();
    ASSERT_EQ(ui.results, (std::vector<AdResult>{{true, true, false, "gold"}}));
    EXPECT_EQ(Engine::Prefs::GetString(AdDisplayer::kTidKey), first + ";");
    EXPECT_EQ(analytics.Count("RepeatTid"), 0);

    // The stand-in loaded the next ad; pretend its id was seen before.
    engine.RunFrames(3);
    ASSERT_EQ(loadedTids.size(), 2u);
    const std::string second = loadedTids.back();
    Engine::Prefs::SetString(AdDisplayer::kTidKey, second + ";" + first + ";");
    PlayRewarded();
    ASSERT_EQ(ui.results.size(), 2u);
    EXPECT_EQ(analytics.Count("RepeatTid"), 1);
    EXPECT_EQ(Engine::Prefs::GetString(AdDisplayer::kTidKey), second + ";" + first + ";");

    // The list keeps the last 200 ids.
    engine.RunFrames(3);
    std::string many;
    for (int i = 0; i < 200; ++i) many += "old-" + std::to_string(i) + ";";
    Engine::Prefs::SetString(AdDisplayer::kTidKey, many);
    const std::string third = loadedTids.back();
    PlayRewarded();
    ASSERT_EQ(ui.results.size(), 3u);
    const std::string kept = Engine::Prefs::GetString(AdDisplayer::kTidKey);
    EXPECT_EQ(kept.rfind("old-1;", 0), 0u) << kept;
    EXPECT_EQ(kept.substr(kept.size() - third.size() - 1), third + ";");
    EXPECT_EQ(std::count(kept.begin(), kept.end(), ';'), 200);
}

} // namespace
} // namespace Ostrel::adtest
