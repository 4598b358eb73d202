// The roads into and out of the mini-games a player meets: the start-up
// reopening an unfinished one, an entry of three played one after the other
// through the success panel, and a skip by a rewarded video: none ready,
// one watched to its reward, one that gives none.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/foundation/data/SerializeHelper.h"
#include "game/core/data/GameData.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/results/SuccessPanel.h"
#include "game/core/widgets/FlashEffect.h"
#include "game/minigames/CloseClock.h"
#include "platform/engine/Random.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/core/ads/drawn_video_screen.h"
#include "tests/integration/minigame_fixture.h"

namespace Corbell::Game {
namespace {

using testing::LoadedCopies;

class MiniGameRoadsTest : public testing::MiniGamePlayTest {
protected:
    static bool IsOpen(UIID id) { return Ostrel::UIMgr::S()->FindPanel(id) != nullptr; }
    // Taps the success panel's continue once it is there.
    void Continue() {
        ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::SuccessPanel); }));
        ASSERT_TRUE(scope.RunUntil([] { return Engine::InputScript::ScreenPointOf("SuccessContinue").has_value(); }));
        ASSERT_TRUE(Engine::InputScript::TapObject("SuccessContinue"));
        scope.RunFrames(Engine::InputScript::pendingFrames() + 2);
    }
    void WinTheClock() {
        auto* clock = dynamic_cast<CloseClockManager*>(SmallGameMgrBase::S());
        ASSERT_NE(clock, nullptr);
        for (int i = clock->currentClickCount; i < clock->NeedClickCount; ++i) {
            ASSERT_TRUE(Engine::InputScript::TapObject("Clock"));
            scope.RunFrames(Engine::InputScript::pendingFrames());
        }
    }
    // After chat level 1, the jump tapped once a video is ready; the video
    // plays over the clock until its close button is offered.
    Engine::SceneObject* JumpThroughAVideo() {
        EXPECT_NE(OpenAfterLevel(1), nullptr);
        scope.engine().AdvanceSeconds(0.6); // the mask is gone
        EXPECT_TRUE(testing::VideoReady(scope));
        EXPECT_TRUE(Engine::InputScript::TapObject("SmallGamePanel(Clone)/Top/Jump"));
        scope.RunFrames(Engine::InputScript::pendingFrames());
        return testing::CloseButtonOfTheVideo(scope);
    }
    void TapClose(Engine::SceneObject* close) { testing::TapAndPlay(scope, close); }
    // Chat level 1 won and saved, its mini-game not yet played; then the game starts.
    void StartAfterLevelOne() {
        GameDataMgr::S().Init();
        Player()->UpdateLevel(2);
        ASSERT_TRUE(GameDataMgr::S().Save());
        Engine::EngineRandom::Seed(2);
        ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    }
    // Nothing passed: the clock still plays, no success panel, no pass.
    void ExpectStillPlaying() {
        EXPECT_NE(Panel(), nullptr);
        EXPECT_FALSE(IsOpen(UIID::SuccessPanel));
        EXPECT_TRUE(SceneLoaded("CloseClock"));
        EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 0);
    }
};

TEST_F(MiniGameRoadsTest, StartUpReopensTheMiniGameOfTheLevelJustCompleted) {
    StartAfterLevelOne();
    ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::SmallGamePanel) || IsOpen(UIID::MainGamePanel); }));
    EXPECT_FALSE(IsOpen(UIID::MainGamePanel));
    ASSERT_TRUE(scope.RunUntil([&] { return SceneLoaded("CloseClock") && SmallGameMgrBase::S() != nullptr; }));
    scope.engine().AdvanceSeconds(0.6);
    WinTheClock();
    Continue();
    // Played: the next start-up would open the chat; so does the success panel now.
    EXPECT_TRUE(IsOpen(UIID::MainGamePanel));
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 1);
    EXPECT_TRUE(SmallGameManager::S().IsFinishedSmallGameByLevelNumber("1"));
}

TEST_F(MiniGameRoadsTest, AWonMiniGameOutlivesAProcessKilledInTheNextLevel) {
    StartAfterLevelOne();
    ASSERT_TRUE(scope.RunUntil([&] { return SceneLoaded("CloseClock") && SmallGameMgrBase::S() != nullptr; }));
    scope.engine().AdvanceSeconds(2); // past the save of the first tick
    WinTheClock();
    Continue();
    ASSERT_TRUE(IsOpen(UIID::MainGamePanel)); // level 2's chat
    scope.engine().AdvanceSeconds(30);
    // Killed here: what the next start reads is the file as it is now.
    const auto text = Ostrel::SerializeHelper::ReadFileText(GameDataHandler::s_path());
    ASSERT_TRUE(text.has_value());
    const auto saved = nlohmann::json::parse(Ostrel::SerializeHelper::FileTextToJson(*text, true));
    EXPECT_EQ(saved["playerInfoData"]["curLevel"], 2);
    EXPECT_EQ(saved["playerInfoData"]["UserIsPassSmallGameList"], nlohmann::json({{"1", 1}}));
}

// The burst of twinkles round the success panel's star, at its largest,
// stays between the header and the puzzle count: its drawn pixels (the
// picture's rows with any cover) measured against their rects on the card.
void ExpectTheTwinklesClearOfTheWords(SuccessPanel* success) {
    Engine::Transform* box = success->progressText()->transform()->parent();
    auto rectOf = [](Engine::Transform* t) {
        return t != nullptr ? t->sceneObject()->GetComponent<Engine::RectTransform>() : nullptr;
    };
    Engine::RectTransform* sparkles = rectOf(box->Find("Sparkles"));
    Engine::RectTransform* header = rectOf(box->Find("Header"));
    Engine::RectTransform* count = rectOf(success->progressText()->transform());
    ASSERT_TRUE(sparkles && header && count);
    const auto* flash = sparkles->sceneObject()->GetComponent<FlashEffect>();
    const Engine::Sprite* picture = sparkles->sceneObject()->GetComponent<Engine::Image>()->sprite().get();
    ASSERT_TRUE(flash && picture);
    // The lowest and highest rows of the picture with anything drawn.
    const int w = static_cast<int>(picture->rect().width), h = static_cast<int>(picture->rect().height);
    int low = h, high = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (picture->GetPixel32(x, y).a > 8) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
    ASSERT_LE(low, high);
    const float size = sparkles->sizeDelta().y * flash->m_EndScale;
    const float centre = sparkles->anchoredPosition().y;
    const float bottom = centre + size * (static_cast<float>(low) / h - 0.5f);
    const float top = centre + size * (static_cast<float>(high + 1) / h - 0.5f);
    EXPECT_GT(bottom, count->anchoredPosition().y + count->sizeDelta().y / 2) << "over the puzzle count";
    EXPECT_LT(top, header->anchoredPosition().y - header->sizeDelta().y / 2) << "under the header";
}

TEST_F(MiniGameRoadsTest, AThreeItemEntryAfterLevelTwelvePlaysEachInTurnThenTheChat) {
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::MainGamePanel); }));
    Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::MainGamePanel);
    SmallGameData data;
    std::vector<SingleSmallGameData2> items(3);
    for (int i = 0; i < 3; ++i) {
        items[i].gameName = "SmallGame_CloseClock";
        items[i].SceneName = "CloseClock";
        items[i].LoadGameObjIndex = i % 2;
    }
    for (int key = 1; key < 12; ++key) data.SceneSmallGameDataList.push_back({key, {}});
    data.SceneSmallGameDataList.push_back({12, items}); // twelve entries: level 12 keys the last
    SmallGameManager::S().UseData(data);
    Player()->UpdateLevel(13);
    Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameData);
    GameplayMgr::S()->SetCheatingForTest(true); // no interstitial before each continue
    Ostrel::UIMgr::S()->OpenTopPanel(UIID::SmallGamePanel, Ostrel::PanelListener());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(scope.RunUntil([&] { return SceneLoaded("CloseClock") && SmallGameMgrBase::S() != nullptr; }));
        EXPECT_EQ(SmallGameMgrBase::S()->currentShowSceneIndex(), i % 2);
        EXPECT_FALSE(IsOpen(UIID::MainGamePanel));
        scope.engine().AdvanceSeconds(0.6);
        WinTheClock();
        // The success panel counts the level's puzzles done.
        ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::SuccessPanel); }));
        auto* success = dynamic_cast<SuccessPanel*>(Ostrel::UIMgr::S()->FindPanel(UIID::SuccessPanel));
        EXPECT_TRUE(success->progressText()->sceneObject()->activeOwn());
        EXPECT_EQ(success->progressText()->text(), "Puzzle " + std::to_string(i + 1) + " of 3 done");
        if (i == 1) {
            ExpectTheTwinklesClearOfTheWords(success);
            scope.engine().AdvanceSeconds(0.5); // the star in, the twinkles fading
            testing::SaveGamePicture("minigame_success_panel");
        }
        Continue();
        EXPECT_EQ(Player()->GetUserPassCurrentLevelSmallGameCount(), i + 1);
    }
    EXPECT_TRUE(IsOpen(UIID::MainGamePanel));
    EXPECT_EQ(LoadedCopies("CloseClock"), 0);
    EXPECT_EQ(Analytics({"gt_start_play", "game_start"}),
              (std::vector<std::string>{"gt_start_play:ectype_name=1", "gt_start_play:ectype_name=12_0",
                                        "gt_start_play:ectype_name=12_1", "gt_start_play:ectype_name=12_2",
                                        "game_start:game_type=mainGameLevel:game_id=13",
                                        "gt_start_play:ectype_name=13"})); // chat level 13 begins
}

TEST_F(MiniGameRoadsTest, ASkipWithoutARewardedVideoChangesNothing) {
    // No rewarded video has loaded in this run: the jump asks the ad layer
    // and nothing else happens; the player keeps playing.
    ASSERT_NE(OpenAfterLevel(1), nullptr);
    scope.engine().AdvanceSeconds(0.6); // the mask is gone
    ASSERT_EQ(Engine::MediationStandIn::S().showCount("rv-a-300") + Engine::MediationStandIn::S().showCount("rv-a-200"),
              0);
    ASSERT_TRUE(Engine::InputScript::TapObject("SmallGamePanel(Clone)/Top/Jump"));
    scope.RunFrames(Engine::InputScript::pendingFrames());
    scope.engine().AdvanceSeconds(2.0);
    EXPECT_NE(Panel(), nullptr);
    EXPECT_FALSE(IsOpen(UIID::SuccessPanel));
    EXPECT_TRUE(SceneLoaded("CloseClock"));
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 0);
    ASSERT_NE(SmallGameMgrBase::S(), nullptr);
    WinTheClock();
    scope.RunFrames(3);
    EXPECT_TRUE(IsOpen(UIID::SuccessPanel));
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 1);
}

TEST_F(MiniGameRoadsTest, AWatchedVideoJumpsToTheSuccessPanelWithoutAGameEnd) {
    Engine::SceneObject* close = JumpThroughAVideo();
    ASSERT_NE(close, nullptr);
    // The video covers the clock; nothing has passed while it plays.
    ExpectStillPlaying();
    testing::ExpectPicture("minigame_jump_video");

    TapClose(close);
    ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::SuccessPanel); }));
    // A skip achieved nothing: the headline says so.
    EXPECT_EQ(dynamic_cast<SuccessPanel*>(Ostrel::UIMgr::S()->FindPanel(UIID::SuccessPanel))->titleText()->text(),
              "Puzzle skipped");
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 1);
    EXPECT_TRUE(scope.RunUntil([] { return !SceneLoaded("CloseClock"); }));
    EXPECT_EQ(log.StartingWith("SmallGamePanel: "),
              std::vector<std::string>{"SmallGamePanel: CloseClock skipped, the success panel opens"});
    EXPECT_EQ(Analytics(), (std::vector<std::string>{"gt_start_play:ectype_name=1", "gt_start_play:ectype_name=1_0",
                                                     "gt_end_play:ectype_name=1_0:result=success"}))
        << "a skip sends no game_end";
}

TEST_F(MiniGameRoadsTest, AVideoNotRewardedChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(testing::VideosGiveNoReward(scope.engine().persistentFolder()));
    TapClose(JumpThroughAVideo());
    scope.engine().AdvanceSeconds(1.0);
    ExpectStillPlaying();
    EXPECT_EQ(log.StartingWith("SmallGamePanel: "), std::vector<std::string>{});
    EXPECT_EQ(Analytics(), (std::vector<std::string>{"gt_start_play:ectype_name=1", "gt_start_play:ectype_name=1_0"}));
    // The clock is still won by taps.
    ASSERT_NE(SmallGameMgrBase::S(), nullptr);
    WinTheClock();
    scope.RunFrames(3);
    EXPECT_TRUE(IsOpen(UIID::SuccessPanel));
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 1);
}

} // namespace
} // namespace Corbell::Game
