// The failed panel's skip tapped while the rewarded video is still loading:
// the player is told the video is not ready and keeps the level; once the
// video has loaded, the next tap plays it and grants the skip.
#include <string>

#include <gtest/gtest.h>

#include "framework/sdk/ads/AdsMgr.h"
#include "framework/ui/UIDefine.h"
#include "game/core/results/FaildPanel.h"
#include "platform/ui/Text.h"
#include "tests/game/core/ads/drawn_video_fixture.h"

namespace Corbell::Game {
namespace {

class EarlySkipTest : public testing::DrawnVideoTest {
protected:
    // The rewarded units take 2 s to load once the waterfall asks (3 s
    // after start-up).
    EarlySkipTest()
        : DrawnVideoTest(R"({"thread": "main", "units": {
              "*": {"outcomes": ["fill"], "frames": 120, "countdownSeconds": 1, "reward": true}}})") {
        Ostrel::UIDataTable::SetABMode(true);
        Ostrel::UIDataTable::AddPanelData(Ostrel::EngineUI::FloatMessagePanel, "", "Common/FloatMessagePanel1", true,
                                          1);
        Ostrel::UIDataTable::SetABMode(false);
    }
    static bool TextShown(const std::string& text) {
        for (auto* t : Engine::Object::FindAll<Engine::Text>()) {
            if (t->text() == text && t->sceneObject()->activeInTree()) return true;
        }
        return false;
    }
};

TEST_F(EarlySkipTest, ASkipBeforeTheVideoLoadedSaysSoAndTheNextTapPlaysItAndGrantsTheSkip) {
    Player().UpdateLevel(3);
    FaildPanel* panel = Open<FaildPanel>(UIID::FaildPanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(Ostrel::AdsMgr::S().GetAdInterface("Reward0")->isAdReady());

    Tap(panel->continueBtn());
    scope.RunFrames(20);
    EXPECT_TRUE(TextShown(Ostrel::AdsMgr::kNotReadyMsg));
    ASSERT_TRUE(Screenshot("early-skip-not-ready.png"));
    EXPECT_LT(At(-300, 0).r, 60); // the message's dark band across the panel
    EXPECT_GT(At(-300, 300).r, 180);                  // the panel's red header above it
    EXPECT_FALSE(IsOpen(Ostrel::SDKUI::AdDisplayer)); // no request, no spinner
    EXPECT_EQ(Player().GetLevel(), 3);
    EXPECT_TRUE(IsOpen(UIID::FaildPanel));
    EXPECT_EQ(Events("c_ads_reward_click:FaildPanel_JumpLevel").size(), 1u);
    EXPECT_TRUE(Events("c_ads_reward_ready").empty());

    // The video loads while the panel stays; the next tap plays it.
    ASSERT_TRUE(VideoReady());
    EXPECT_EQ(Player().GetLevel(), 3);
    Tap(panel->continueBtn());
    Engine::SceneObject* close = CloseButtonOfTheVideo();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(Player().GetLevel(), 3); // granted only after the video
    TapObject(close);
    ASSERT_TRUE(scope.RunUntil([&] { return Player().GetLevel() == 4; }));
    scope.RunFrames(2);
    EXPECT_FALSE(IsOpen(UIID::FaildPanel));
    EXPECT_EQ(Events("c_ads_reward_succeed:FaildPanel_JumpLevel").size(), 1u);
}

} // namespace
} // namespace Corbell::Game
