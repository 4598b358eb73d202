// The road of a rewarded video as a player meets it, played headless on the
// simulated clock over the packaged mediation script: the show request
// waits with its spinner while the unit loads, the stand-in draws the ad
// over everything, the close button comes after the countdown, and the game
// shows again. The pictures go to "test-output/sdk/" in the build folder:
// rewarded-1-wait.png, rewarded-2-ad.png, rewarded-3-closed.png.
#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "ad_displayer_fixture.h"
#include "framework/foundation/core/EngineEventID.h"
#include "platform/input/InputScript.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/sdk/MediationScreen.h"
#include "platform/sdk/StandInScript.h"
#include "platform/ui/UI.h"
#include "tests/platform/render/RenderTestUtil.h"
#include "torvane_fixture.h"

namespace Ostrel::adtest {
namespace {

using Engine::Color32;

using Engine::RenderTest::CountPixels;

// The game behind: a warm paper colour.
bool Game(Color32 c) { return c.r > 215 && c.g > 205 && c.b > 175 && c.r - c.b > 15; }
// The advert's white card.
bool Card(Color32 c) { return c.r >= 250 && c.g >= 250 && c.b >= 250; }
// Its dark lettering (the advert's name and line).
bool Ink(Color32 c) { return c.r < 100 && c.g < 100 && c.b < 110; }
// The spinner's dots: warm white to amber, bright.
bool Spinner(Color32 c) { return c.r > 200 && c.g > 150 && c.b > 90 && c.r >= c.b; }
bool White(Color32 c) { return c.r > 225 && c.g > 225 && c.b > 225; }

class AdRoadTest : public TorvaneTest {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    AdRoadTest() {
        Engine::Screen::SetResolution(kWidth, kHeight);
        standIn.LoadDefaultScript(); // the packaged script, as the game plays it
        m_Folder = std::filesystem::current_path() / "test-output" / "sdk";
        std::filesystem::create_directories(m_Folder);
        BuildGame();
    }

    // The game under the ads: a full-screen page of the UI root.
    void BuildGame() { ASSERT_NE(BuildGamePage(), nullptr); }

    Engine::Surface Shot(const std::string& name) {
        const std::string file = (m_Folder / name).string();
        std::string error;
        EXPECT_TRUE(Engine::WriteScreenshot(m_Renderer, file, &error)) << error;
        Engine::Surface shot;
        EXPECT_TRUE(shot.ReadPng(file, &error)) << error;
        return shot;
    }

    // A part of the drawn rewarded ad is on screen.
    static bool Shown(const std::string& part) {
        Engine::SceneObject* ad = Engine::MediationScreen::AdObject("rv-a-300");
        Engine::Transform* t = ad ? ad->transform()->Find(part) : nullptr;
        return t && t->sceneObject()->activeInTree();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrames(1);
    }

    DisplayerUI ui;
    std::filesystem::path m_Folder;
    Engine::SoftwareRenderer m_Renderer;
};

TEST_F(AdRoadTest, ARewardedVideoWaitsShowsItsCardClosesAfterTheCountdownAndTheGameReturns) {
    // Ad data as the game builds it; the first load of "rv-a-300" finds no
    // fill, and the SDK tries again by itself five seconds later.
    AdsMgr& ads = StartTorvane(AdRow("reward_high", 2, "Reward0", "ravsdk", 300, "rv-a-300"),
                               "MainReward\tReward0\t\t1\t1\t100\t0\t-1\t5\n");
    int rewardEvents = 0;
    OnEvent onReward([&rewardEvents](int, const Args&) { ++rewardEvents; });
    EventSystem::S().Register(EngineEventID::OnRewardAdsSuccess, onReward);
    ads.PreloadAllAd();
    engine.AdvanceSeconds(6.5);
    ASSERT_FALSE(ads.GetAdInterface("Reward0")->isAdReady());

    // Nothing is ready, so the game's play call only says so.
    ads.PlayRewardAd("FaildPanel_JumpLevel", {}, {}, "Reward0");
    Frames(2);
    EXPECT_TRUE(ui.TextShown(AdsMgr::kNotReadyMsg));
    engine.AdvanceSeconds(2.5); // the message fades

    // A show request for the same placement waits with its spinner.
    AdDisplayer::Builder()
        ->SetPlacementID("MainReward")
        .SetRewardID("Reward0")
        .SetForceShow(true)
        .SetOnAdShowResultCallback(ui.Capture())
        .Show("FaildPanel_JumpLevel");
    engine.AdvanceSeconds(1.0);
    AdDisplayer* panel = ui.Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isWaiting());
    {
        const Engine::Surface shot = Shot("rewarded-1-wait.png");
        ASSERT_EQ(shot.width(), kWidth);
        EXPECT_GT(CountPixels(shot, kWidth / 2 - 60, kHeight / 2 - 60, 120, 120, Spinner), 300);
        EXPECT_EQ(CountPixels(shot, 0, 0, kWidth, kHeight, Card), 0);
        EXPECT_GT(CountPixels(shot, 0, 0, kWidth, 250, Game), kWidth * 250 * 9 / 10);
    }

    // The unit loads; the stand-in draws the ad over everything.
    engine.AdvanceSeconds(2.5);
    ASSERT_FALSE(panel->isWaiting());
    ASSERT_TRUE(panel->isShowSuccess());
    ASSERT_NE(Engine::MediationScreen::AdObject("rv-a-300"), nullptr);
    EXPECT_TRUE(Shown("Skip"));
    EXPECT_FALSE(Shown("Close"));
    // The countdown passes: the reward, then the close button.
    engine.AdvanceSeconds(5.2);
    ASSERT_TRUE(Shown("Close"));
    EXPECT_FALSE(Shown("Skip"));
    EXPECT_TRUE(panel->isRewardSuccess());
    {
        const Engine::Surface shot = Shot("rewarded-2-ad.png");
        EXPECT_GT(CountPixels(shot, 0, 0, kWidth, kHeight, Card), kWidth * kHeight * 20 / 100);
        // Nothing of the game around the card.
        EXPECT_EQ(CountPixels(shot, 0, 0, kWidth, kHeight * 10 / 100, Game), 0);
        EXPECT_EQ(CountPixels(shot, 0, kHeight * 90 / 100, kWidth, kHeight * 10 / 100, Game), 0);
        // The close button's label in the upper right corner.
        EXPECT_GT(
            CountPixels(shot, kWidth * 76 / 100, kHeight * 25 / 1000, kWidth * 20 / 100, kHeight * 5 / 100, White), 40);
        // The card's texts under its picture.
        EXPECT_GT(CountPixels(shot, kWidth / 10, kHeight * 58 / 100, kWidth * 8 / 10, kHeight * 17 / 100, Ink), 400);
    }

    // The player closes it: the result reaches the request's callback.
    ASSERT_TRUE(Engine::InputScript::TapObject("MediationScreen/Ad-rv-a-300/Close"));
    Frames(Engine::InputScript::pendingFrames() + 4);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{true, true, false, "Reward0"}}));
    EXPECT_EQ(ui.Panel(), nullptr);
    EXPECT_EQ(Engine::MediationScreen::AdObject("rv-a-300"), nullptr);
    {
        const Engine::Surface shot = Shot("rewarded-3-closed.png");
        EXPECT_EQ(CountPixels(shot, 0, 0, kWidth, kHeight, Card), 0);
        EXPECT_GT(CountPixels(shot, 0, 0, kWidth, kHeight, Game), kWidth * kHeight * 85 / 100);
    }
    // What the tracker reported on the way.
    EXPECT_EQ(analytics.DicLines(), (std::vector<std::string>{
                                        "ad_show_failed:ad_type=RewardedVideo,ad_id=rv-a-300",
                                        "ad_button_click:ad_position=FaildPanel_JumpLevel",
                                        "ad_show:ad_position=FaildPanel_JumpLevel,is_success=success",
                                        "ad_click:ad_type=RewardedVideo,ad_id=rv-a-300",
                                        "ad_show_successed:ad_type=RewardedVideo,ad_id=rv-a-300,view_complete=true",
                                    }));
    EXPECT_EQ(ecpms, std::vector<float>{2.85f}); // AppLovin Max: the secondary line item's

    // The SDK has the next ad ready: the game's play call shows it at once;
    // a tap on the card is a click; the headless run closes it by itself.
    engine.AdvanceSeconds(2.0);
    ASSERT_TRUE(ads.GetAdInterface("Reward0")->isAdReady());
    std::vector<bool> successes;
    ads.PlayRewardAd(
        "FaildPanel_JumpLevel", [&successes](bool clicked) { successes.push_back(clicked); }, {}, "Reward0");
    Frames(3);
    ASSERT_NE(Engine::MediationScreen::AdObject("rv-a-300"), nullptr);
    ASSERT_TRUE(Engine::InputScript::TapObject("MediationScreen/Ad-rv-a-300/Card"));
    Frames(Engine::InputScript::pendingFrames() + 2);
    engine.AdvanceSeconds(9.0); // past the countdown and the packaged auto-close
    EXPECT_EQ(successes, std::vector<bool>{true});
    EXPECT_EQ(rewardEvents, 1);
    EXPECT_EQ(Engine::MediationScreen::AdObject("rv-a-300"), nullptr);
    EventSystem::S().UnRegister(EngineEventID::OnRewardAdsSuccess, onReward);
}

TEST_F(AdRoadTest, ARewardTheSdkReportsAfterTheCloseStillReachesTheGame) {
    // The packaged script, with the rewarded unit filling at once and
    // reporting its reward three frames after the player closed it.
    std::string text, why;
    ASSERT_TRUE(Engine::ReadStandInScript("Mediation", text, &why)) << why;
    nlohmann::json script = nlohmann::json::parse(text);
    script["units"]["rv-a-300"]["outcomes"] = {"fill"};
    script["units"]["rv-a-300"]["rewardAfterCloseFrames"] = 3;
    ASSERT_TRUE(standIn.LoadScript(script.dump()));
    AdsMgr& ads = StartTorvane(AdRow("reward_high", 2, "Reward0", "ravsdk", 300, "rv-a-300"),
                               "MainReward\tReward0\t\t1\t1\t100\t0\t-1\t5\n");
    ads.PreloadAllAd();
    for (int i = 0; i < 20 && !ads.GetAdInterface("Reward0")->isAdReady(); ++i) engine.AdvanceSeconds(0.5);
    ASSERT_TRUE(ads.GetAdInterface("Reward0")->isAdReady());
    AdDisplayer::Builder()
        ->SetPlacementID("MainReward")
        .SetRewardID("Reward0")
        .SetOnAdShowResultCallback(ui.Capture())
        .Show("FaildPanel_JumpLevel");
    Frames(3);
    AdDisplayer* panel = ui.Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isShowSuccess());
    // The countdown passes; this SDK has not rewarded yet.
    engine.AdvanceSeconds(5.2);
    ASSERT_TRUE(Shown("Close"));
    EXPECT_FALSE(panel->isRewardSuccess());

    // The player closes it; the reward follows, and counts.
    ASSERT_TRUE(Engine::InputScript::TapObject("MediationScreen/Ad-rv-a-300/Close"));
    Frames(Engine::InputScript::pendingFrames() + 8);
    EXPECT_EQ(ui.results, (std::vector<AdResult>{{true, true, false, "Reward0"}}));
    EXPECT_EQ(ui.Panel(), nullptr);
    const Engine::Surface shot = Shot("rewarded-late-reward-closed.png");
    EXPECT_EQ(CountPixels(shot, 0, 0, kWidth, kHeight, Card), 0);
    EXPECT_GT(CountPixels(shot, 0, 0, kWidth, kHeight, Game), kWidth * kHeight * 85 / 100);
    const auto lines = standIn.recordLines();
    const auto at = [&lines](const std::string& part) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_LT(at("\"closed\""), at("\"rewarded\"")); // the SDK's order: close, then reward
}

} // namespace
} // namespace Ostrel::adtest
