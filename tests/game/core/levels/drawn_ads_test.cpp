// Ads that really play: the shipped ad tables over the mediation adapter,
// the stand-in's ads drawn on screen and closed by a tap once their
// countdown allows it. The failed panel's skip and the video offer before a
// mini-game grant only after the video has run; the game's gated
// interstitial shows the mixed ad in its panel and counts it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/runtime/ThreadMgr.h"
#include "framework/resources/ResMgr.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/tables/TDAdConfigTable.h"
#include "framework/tables/TDAdPlacementTable.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/sdk/ads/CreditMixAdDisplayPanel.h"
#include "game/core/ads/ADManager.h"
#include "game/core/results/FaildPanel.h"
#include "game/core/settings/OfferPanels.h"
#include "platform/engine/SceneObject.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationScreen.h"
#include "tests/game/core/levels/between_fixture.h"

namespace Corbell::Game {
namespace {

using testing::BetweenTest;

std::string ReadConfig(const char* name) {
    std::ifstream in(std::filesystem::path(CORBELL_SOURCE_DIR) / "config" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DrawnVideoTest : public BetweenTest {
protected:
    // Every unit fills on the next frame; a video may be closed after 1 s.
    DrawnVideoTest() {
        Ostrel::ThreadMgr::S().Init(); // the ad layer's main-thread steps, live in this engine world
        standIn.Reset();
        EXPECT_TRUE(standIn.LoadScript(
            R"({"thread": "main", "units": {"*": {"outcomes": ["fill"], "frames": 1, "countdownSeconds": 1, "reward": true}}})"));
        Ostrel::TDAdConfigTable::ParseText(ReadConfig("ad_config.txt"));
        Ostrel::TDAdPlacementTable::ParseText(ReadConfig("ad_placement.txt"));
        // The ad layer's panels come from the common bundle, as in the game.
        Ostrel::ResMgr::S()->InitResMgr();
        Ostrel::UIDataTable::SetABMode(true);
        Ostrel::UIDataTable::AddPanelData(Ostrel::SDKUI::AdDisplayer, "", "Common/AdDisplayer", false, 1);
        Ostrel::UIDataTable::AddPanelData(UIID::CreditMixAdDisplayPanel, "", "Common/CreditMixAdDisplayPanel", false, 1);
        Ostrel::UIDataTable::SetABMode(false);
        Ostrel::AdsMgr& ads = Ostrel::AdsMgr::ResetInstance();
        ads.Init();
        ads.InitAllAdData();
        ads.PreloadAllAd();
    }
    ~DrawnVideoTest() override {
        standIn.WaitIdle();
        standIn.LoadScript(R"({})");
        Ostrel::AdsMgr::ResetInstance();
    }

    // The rewarded video loaded: ready to be asked for.
    bool VideoReady() {
        Ostrel::AdInterface* reward = Ostrel::AdsMgr::S().GetAdInterface("Reward0");
        return reward != nullptr && scope.RunUntil([reward] { return reward->isAdReady(); });
    }
    // The drawn video's close button, once the video is on screen and can be
    // closed; null when it never comes.
    Engine::SceneObject* CloseButtonOfTheVideo() {
        Engine::SceneObject* close = nullptr;
        scope.RunUntil([&] {
            Engine::SceneObject* root = Engine::MediationScreen::Root();
            if (root == nullptr || !root->activeInTree()) return false;
            for (int i = 0; i < root->transform()->childCount() && close == nullptr; ++i) {
                Engine::Transform* c = root->transform()->GetChild(i)->Find("Close");
                if (c != nullptr && c->sceneObject()->activeInTree()) close = c->sceneObject();
            }
            return close != nullptr;
        });
        return close;
    }
    void TapObject(Engine::SceneObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(Engine::InputScript::TapObject(go));
        scope.RunFrames(static_cast<int>(Engine::InputScript::pendingFrames()) + 2);
    }

    Engine::MediationStandIn& standIn = Engine::MediationStandIn::S();
};

TEST_F(DrawnVideoTest, TheSkipGrantsTheNextLevelOnlyAfterTheVideoWasWatched) {
    ASSERT_TRUE(VideoReady());
    Player().UpdateLevel(3);
    FaildPanel* panel = Open<FaildPanel>(UIID::FaildPanel);
    ASSERT_NE(panel, nullptr);
    Tap(panel->continueBtn());
    // The video plays over the panel; nothing is granted yet.
    Engine::SceneObject* close = CloseButtonOfTheVideo();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(Player().GetLevel(), 3);
    EXPECT_TRUE(IsOpen(UIID::FaildPanel));
    ASSERT_TRUE(Screenshot("drawn-video-over-failed-panel.png"));
    EXPECT_GT(At(0, 0).b, 150); // the video's card covers the panel
    EXPECT_LT(At(0, 0).r, 90);
    TapObject(close);
    ASSERT_TRUE(scope.RunUntil([&] { return Player().GetLevel() == 4; }));
    scope.RunFrames(2);
    EXPECT_FALSE(IsOpen(UIID::FaildPanel));
    EXPECT_FALSE(Player().GetIsDataDirty() && !IsOpen(UIID::SmallGamePanel)); // saved at once
    EXPECT_FALSE(Events("c_ads_reward_succeed:FaildPanel_JumpLevel").empty()) << ::testing::PrintToString(events);
}

TEST_F(DrawnVideoTest, TheOfferBeforeAMiniGameClosesAfterTheVideoAndOpensTheMiniGame) {
    ASSERT_TRUE(VideoReady());
    Player().UpdateLevel(2);
    CheatPlayVideoPanel* offer = Open<CheatPlayVideoPanel>(UIID::CheatPlayVideoPanel);
    ASSERT_NE(offer, nullptr);
    Tap(offer->playBtn());
    Engine::SceneObject* close = CloseButtonOfTheVideo();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(IsOpen(UIID::CheatPlayVideoPanel)); // still waiting for the video
    TapObject(close);
    ASSERT_TRUE(scope.RunUntil([&] { return !IsOpen(UIID::CheatPlayVideoPanel); }));
    scope.RunFrames(2);
    EXPECT_TRUE(IsOpen(UIID::SmallGamePanel));
    EXPECT_EQ(Events("game_special"), std::vector<std::string>{R"(game_special:{"is_start":"true","game_id":"2"})"});
}

TEST_F(DrawnVideoTest, TheGatedInterstitialShowsTheMixedAdInItsPanelAndCountsIt) {
    ASSERT_TRUE(scope.RunUntil([] { return Ostrel::CustomExtensions::IsMixViewAdReady("MainMixfull"); }));
    ADManager& ads = ADManager::ResetInstance();
    int done = 0;
    ads.PlayInterAD("t", [&] { ++done; }, {});
    scope.RunFrames(2);
    EXPECT_EQ(ads.adCurrentCount(), 1);
    EXPECT_EQ(done, 0); // the ad is on screen
    auto* panel = Find<Ostrel::CreditMixAdDisplayPanel>(UIID::CreditMixAdDisplayPanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Screenshot("mixed-ad-panel.png"));
    EXPECT_GT(At(0, 0).g, 110); // the mixed ad's card over everything
    EXPECT_LT(At(0, 0).r, 80);
    // Closed once its countdown allows; then the panel's back button.
    TapObject(CloseButtonOfTheVideo());
    Tap(panel->backButton());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(IsOpen(UIID::CreditMixAdDisplayPanel));
    EXPECT_FALSE(ads.IsCanShowAD()); // its cool-down runs
    // A request during the cool-down passes straight on, uncounted.
    ads.PlayInterAD("t", [&] { ++done; }, {});
    EXPECT_EQ(done, 2);
    EXPECT_EQ(ads.adCurrentCount(), 1);
}

} // namespace
} // namespace Corbell::Game
