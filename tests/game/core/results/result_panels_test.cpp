// The failed and success panels on their shipped templates: skip and again,
// the grant that outlives the panel, continue after a mini-game and the
// background offer; a picture of the failed panel ("failed-panel.png").
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "game/core/data/GameDataMgr.h"
#include "game/core/results/FaildPanel.h"
#include "game/core/results/SuccessPanel.h"
#include "game/core/settings/OfferPanels.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "tests/game/core/levels/between_fixture.h"

namespace Corbell::Game {
namespace {

using testing::BetweenTest;

// Plays the end of a level: the failed panel's skip and again, the success panel's continue, and
// the background offer that may follow. A test sets the player level, opens the panel, taps, then
// compares the player data, the recorded events and the log. The test switch stands in for a
// watched video or drops the interstitial, so tests that turn it on turn it off again at their
// end. Two tests also look at the layout or at drawn pixels.
class ResultPanelsTest : public BetweenTest {
protected:
    // The events are cleared before the open, so that those the opening itself reports, such as
    // "game_end", are kept. Tests interested in a tap clear them once more.
    FaildPanel* OpenFailed(int level) {
        Player().UpdateLevel(level);
        events.clear();
        return Open<FaildPanel>(UIID::FaildPanel);
    }
};

TEST_F(ResultPanelsTest, OpeningTheFailedPanelReportsOneGameEnd) {
    ASSERT_NE(OpenFailed(4), nullptr);
    // Comparing the full list also catches a second "game_end" for the same failure.
    EXPECT_EQ(Events("game_end"),
              std::vector<std::string>{R"(game_end:{"start_type":"failure","game_type":"mainGameLevel","game_id":"4",)"
                                       R"("is_win":"false","end_type":"failure","game_detail":"null"})"});
}

TEST_F(ResultPanelsTest, SkipIsFreeOnLevelOneAndWithTheTestSwitch) {
    struct Case {
        int level;
        bool cheat;
        int next;
    };
    // Level 1 is skipped without the switch; 7 goes to 8 with it; 128 goes to 1, so the last case
    // covers the wrap to the first level.
    for (const Case& c : {Case{1, false, 2}, Case{7, true, 8}, Case{128, true, 1}}) {
        SCOPED_TRACE(c.level);
        Cheat(c.cheat);
        FaildPanel* panel = OpenFailed(c.level);
        ASSERT_NE(panel, nullptr);
        events.clear();
        Tap(panel->continueBtn());
        ASSERT_FALSE(Events("skip_mini_game").empty());
        // The event carries the level being skipped, not the one it leads to: 7 in the second
        // case, while the player is on 8 afterwards.
        EXPECT_EQ(Events("skip_mini_game")[0], "skip_mini_game:{\"game_id\":\"" + std::to_string(c.level) + "\"}");
        // rfind with position 0 matches at the very start, so this is a test for a prefix.
        EXPECT_EQ(events.front().rfind("skip_mini_game", 0), 0u); // before anything else
        EXPECT_EQ(Player().GetLevel(), c.next);
        EXPECT_FALSE(IsOpen(UIID::FaildPanel));
        // A granted skip is saved at once; only a mini-game opened after it
        // (its attempt counted) may have changed the data since.
        EXPECT_FALSE(Player().GetIsDataDirty() && !IsOpen(UIID::SmallGamePanel));
    }
    Cheat(false);
}

TEST_F(ResultPanelsTest, WithoutAReadyVideoTheSkipLeavesThePanelAndItsButtons) {
    FaildPanel* panel = OpenFailed(2);
    Tap(panel->continueBtn());
    EXPECT_EQ(Player().GetLevel(), 2);
    // The same pointer shows that the panel stayed open and was not closed and opened again.
    ASSERT_EQ(Find<FaildPanel>(UIID::FaildPanel), panel);
    EXPECT_TRUE(Shown(panel->continueBtn()));
    EXPECT_TRUE(Shown(panel->againBtn()));
}

TEST_F(ResultPanelsTest, ARewardAfterThePanelClosedStillGrantsTheSkip) {
    FaildPanel* panel = OpenFailed(3);
    Tap(panel->continueBtn()); // asks for the video
    // Closes the panel while its request is still open, which leaves the reward with no panel to
    // come back to.
    Ostrel::UIMgr::S()->ClosePanel(panel);
    scope.RunFrames(2);
    // Called on the class, without an instance, so the grant cannot lean on the closed panel.
    FaildPanel::LookRewardADCallBackMethod(false); // the video's reward arrives late
    scope.RunFrames(1);
    EXPECT_EQ(Player().GetLevel(), 4);
    // The pass is counted for level 3, the skipped one, while the player has moved on to 4.
    EXPECT_EQ(Player().GetLevelPassCount(3), 1);
    EXPECT_EQ(log.Count("Not Find UIData for UIID:3"), 1); // the next chat level was asked for
}

TEST_F(ResultPanelsTest, AgainOpensTheSameLevelInTheSameFrame) {
    FaildPanel* panel = OpenFailed(3);
    events.clear();
    // Invoked directly, and the log is read before a frame is run: that is what shows the level
    // was asked for in the same frame.
    panel->againBtn()->onClick().Invoke();
    EXPECT_EQ(log.Count("Not Find UIData for UIID:3"), 1);
    EXPECT_EQ(Events("game_start"),
              std::vector<std::string>{
                  R"(game_start:{"start_type":"failureRestartGame","game_type":"mainGameLevel","game_id":"3"})"});
    // The panel itself needs a frame to go away, unlike the request for the level.
    scope.RunFrames(1);
    EXPECT_FALSE(IsOpen(UIID::FaildPanel));
    EXPECT_EQ(Player().GetLevel(), 3);
}

TEST_F(ResultPanelsTest, AgainAndSuccessContinueAskForTheirInterstitialUnlessTheTestSwitchIsOn) {
    for (bool cheat : {false, true}) {
        SCOPED_TRACE(cheat);
        Cheat(cheat);
        FaildPanel* failed = OpenFailed(3);
        // The opening's events are dropped, so the count below belongs to the tap alone; the same
        // is done for the success panel.
        events.clear();
        Tap(failed->againBtn());
        EXPECT_EQ(Events("c_ads_inter_cilck").size(), cheat ? 0u : 1u);
        auto* success = Open<SuccessPanel>(UIID::SuccessPanel);
        ASSERT_NE(success, nullptr);
        events.clear();
        Tap(success->continueBtn());
        // Here the full text is compared, so a request under another placement name would fail as
        // well.
        EXPECT_EQ(Events("c_ads_inter_cilck"),
                  cheat ? std::vector<std::string>{}
                        : std::vector<std::string>{"c_ads_inter_cilck:SuccessPanelInterAD"});
    }
    Cheat(false);
}

TEST_F(ResultPanelsTest, TheFailedPanelIsDrawn) {
    OpenFailed(3);
    ASSERT_TRUE(Screenshot("failed-panel.png"));
    const Engine::Color32 header = At(-380, 420); // red header
    EXPECT_TRUE(header.r > 180 && header.g < 110) << int(header.r) << "," << int(header.g);
    const Engine::Color32 skip = At(-280, -150); // deep orange skip
    // Green above 60 keeps red from passing as orange, and blue below 60 rules out paler shades.
    EXPECT_TRUE(skip.r > 170 && skip.g > 60 && skip.b < 60) << int(skip.r) << "," << int(skip.g);
    const Engine::Color32 again = At(-280, -330); // deep green again
    EXPECT_TRUE(again.g > 110 && again.r < 80) << int(again.r) << "," << int(again.g);
    // The chat has closed behind it: the game's own light backdrop, not black.
    const Engine::Color32 outside = At(-500, 800);
    EXPECT_TRUE(outside.r > 200 && outside.g > 200 && outside.b > 230)
        << int(outside.r) << "," << int(outside.g) << "," << int(outside.b);
}

TEST_F(ResultPanelsTest, SuccessContinueGoesToTheNextMiniGameOrTheNextChatLevel) {
    // No mini-game data here: every level counts as finished.
    Player().UpdateLevel(5);
    auto* panel = Open<SuccessPanel>(UIID::SuccessPanel);
    ASSERT_NE(panel, nullptr);
    events.clear();
    Tap(panel->continueBtn());
    // The started level is 5, the one the player is already on: continue does not raise the level
    // by itself.
    EXPECT_EQ(
        Events("game_start"),
        std::vector<std::string>{R"(game_start:{"start_type":"newGame","game_type":"mainGameLevel","game_id":"5"})"});
    EXPECT_FALSE(IsOpen(UIID::SuccessPanel));
}

// With a count of the level's puzzles the star sits above it; on a level of
// one puzzle (no count) the star and its twinkles close up halfway between
// the header and the button, with no empty line under them.
TEST_F(ResultPanelsTest, TheSuccessStarSitsAboveTheCountOrMidwayWithoutOne) {
    // Passes null on for a child that was not found, so the assertion on all four parts reports it
    // instead of a crash here.
    auto rectOf = [](Engine::Transform* t) {
        return t != nullptr ? Engine::RectTransform::Of(t->sceneObject()) : nullptr;
    };
    // The pictures below are written into this folder, so it is made first; an existing one is no
    // error.
    std::filesystem::create_directories("test-output");
    for (const std::string count : {"Puzzle 1 of 3 done", ""}) {
        SCOPED_TRACE(count);
        auto* panel = Open<SuccessPanel>(UIID::SuccessPanel, Ostrel::MakeArgs(std::string("Alarm off!"), count));
        ASSERT_NE(panel, nullptr);
        scope.engine().AdvanceSeconds(1.0);
        // The header and the sparkles are looked up by name beside the count, in its parent.
        // Comparing anchored positions makes sense as long as the parts share one frame of
        // reference.
        Engine::Transform* box = panel->progressText()->transform()->parent();
        Engine::RectTransform* star = panel->star();
        Engine::RectTransform* sparkles = rectOf(box->Find("Sparkles"));
        Engine::RectTransform* header = rectOf(box->Find("Header"));
        Engine::RectTransform* button = rectOf(panel->continueBtn()->transform());
        ASSERT_TRUE(star && sparkles && header && button);
        const float y = star->anchoredPosition().y;
        EXPECT_FLOAT_EQ(sparkles->anchoredPosition().y, y); // the burst is round the star
        // The position is taken as the middle of the part, so half its height leads to the edge: a
        // header at y 200 with height 100 would end at 150.
        const float headerBottom = header->anchoredPosition().y - header->sizeDelta().y / 2;
        const float buttonTop = button->anchoredPosition().y + button->sizeDelta().y / 2;
        if (count.empty()) {
            EXPECT_FALSE(Shown(panel->progressText()));
            // Without a count the gap runs from header to button; edges at 150 and -250 would put
            // the star at -50.
            EXPECT_NEAR(y, (headerBottom + buttonTop) / 2, 1.0f);
            ASSERT_TRUE(Screenshot("test-output/success-panel-one-puzzle.png"));
        } else {
            ASSERT_TRUE(Shown(panel->progressText()));
            EXPECT_EQ(panel->progressText()->text(), count);
            const float countTop = rectOf(panel->progressText()->transform())->anchoredPosition().y + 30;
            // With a count the gap ends at the count's top instead of the button's, which moves
            // the star up.
            EXPECT_NEAR(y, (headerBottom + countTop) / 2, 1.0f);
            ASSERT_TRUE(Screenshot("test-output/success-panel-counted.png"));
        }
        // Continue closes the panel, so the second round lays out a new one.
        Tap(panel->continueBtn());
        ASSERT_FALSE(IsOpen(UIID::SuccessPanel));
    }
}

TEST_F(ResultPanelsTest, TheBackgroundOfferLooksForTheLevelAndPassedCount) {
    // The shipped data earns background 2 for level 2 after one mini-game.
    Player().UpdateLevel(3);
    // At player level 3 the level fits but no mini-game has been passed yet, so the call returns
    // false and reports nothing. One pass later the same call succeeds.
    EXPECT_FALSE(SuccessPanel::OpenBackgroundPanel({}));
    EXPECT_TRUE(Events("gt_background_adshow").empty());
    Player().UpdateUserPassSmallGameCount();
    // The callback holds this local by reference, so it must live until the offer has closed.
    bool continued = false;
    EXPECT_TRUE(SuccessPanel::OpenBackgroundPanel([&] { continued = true; }));
    EXPECT_EQ(Events("gt_background_adshow"),
              std::vector<std::string>{R"(gt_background_adshow:{"gt_background_adshow":"2_1"})"});
    scope.RunFrames(2);
    auto* offer = Find<GetBackgroundPanel>(UIID::GetBackgroundPanel);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->backgroundNum(), 2);
    EXPECT_FALSE(Shown(offer->backBtn())); // hidden for 3 s
    // Just past the 3 s for which the back button stays hidden.
    scope.engine().AdvanceSeconds(3.1);
    EXPECT_TRUE(Shown(offer->backBtn()));
    // The switch is on for this one tap, so the background is granted without a video; then the
    // callback runs and the offer closes.
    Cheat(true);
    Tap(offer->continueBtn());
    Cheat(false);
    EXPECT_EQ(Player().GetCurrentBackground(), 2);
    EXPECT_TRUE(continued);
    EXPECT_FALSE(IsOpen(UIID::GetBackgroundPanel));
}

TEST_F(ResultPanelsTest, ABackgroundNumberOutsideTheIconsClosesTheOffer) {
    // The offer is opened without keeping the pointer, because the panel closes itself within the
    // next frames.
    Open<GetBackgroundPanel>(UIID::GetBackgroundPanel, Ostrel::MakeArgs(9));
    scope.RunFrames(2);
    EXPECT_FALSE(IsOpen(UIID::GetBackgroundPanel));
    EXPECT_EQ(log.Count("background 9 is not among the 2 background icons"), 1);
}

} // namespace
} // namespace Corbell::Game
