// The mini-games played in the world under their own camera, each opened
// through the mini-game panel as a one-item entry and played by scripted
// pointer moves on the simulated clock: the win (the panel closed with a
// pass), a wrong play and again, and the picture.
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/ui/UIMgr.h"
#include "game/core/EventID.h"
#include "game/core/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "game/minigames/SmallGamePanel.h"
#include "game/minigames/linkline/LinkLine.h"
#include "game/minigames/pullthepin/PullThePin.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"
#include "tests/integration/golden_picture.h"

namespace Corbell::Game {
namespace {

using Engine::InputScript;

class WorldMiniGameTest : public ::testing::Test {
protected:
    WorldMiniGameTest() { Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork); }
    ~WorldMiniGameTest() override { Engine::NetInfo::SetReachability(std::nullopt); }

    // The game started and the panel open on the one mini-game `scene`
    // (variant `variant`), its start gate open.
    SmallGamePanel* Open(const std::string& scene, int variant = 0) {
        EXPECT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
        EXPECT_TRUE(scope.RunUntil([&] { return Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel) != nullptr; }));
        Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::MainGamePanel);
        SingleSmallGameData2 item;
        item.gameName = "SmallGame_" + scene;
        item.SceneName = scene;
        item.LoadGameObjIndex = variant;
        item.isShowAgainBtn = true;
        SmallGameManager::S().PlayOnly(item);
        Ostrel::UIMgr::S()->OpenTopPanel(UIID::SmallGamePanel, Ostrel::PanelListener());
        EXPECT_TRUE(scope.RunUntil([&] { return Panel() != nullptr && Panel()->currentItem().has_value(); }))
            << ::testing::PrintToString(log.OfType(Engine::LogKind::Error));
        EXPECT_TRUE(Engine::SceneRegistry::GetSceneByName(scene).IsValid()) << scene;
        scope.engine().AdvanceSeconds(0.6); // the mask lifts, the gate opens
        return Panel();
    }
    void Play() { scope.RunFrames(InputScript::pendingFrames() + 1); }
    // The panel closed on a win: the scene gone and the pass counted.
    void ExpectWon(const char* scene) {
        scope.RunFrames(5);
        EXPECT_EQ(Panel(), nullptr) << scene;
        EXPECT_FALSE(Engine::SceneRegistry::GetSceneByName(scene).IsValid()) << scene;
        EXPECT_EQ(GameDataMgr::S().GetPlayerInfoData()->GetUserPassCurrentLevelSmallGameCount(), 1) << scene;
    }
    static SmallGamePanel* Panel() {
        return dynamic_cast<SmallGamePanel*>(Ostrel::UIMgr::S()->FindPanel(UIID::SmallGamePanel));
    }

    testing::GameStartScope scope;
    testing::GameLogCapture log;
};

// ---- link lines ----

constexpr const char* kLeft = "LinkLine/Left/Box";
constexpr const char* kRight = "LinkLine/Right/Box";
std::string LeftBox(int i) { return kLeft + std::to_string(i); }
std::string RightBox(int i) { return kRight + std::to_string(i); }

TEST_F(WorldMiniGameTest, LinkLinesAreWonByDraggingEachLeftBoxToItsPartner) {
    ASSERT_NE(Open("LinkLine"), nullptr);
    auto* mgr = Engine::Object::FindFirst<LinkLine_Manager>();
    ASSERT_NE(mgr, nullptr);
    ASSERT_EQ(mgr->linkLine_Boxes.size(), 3u);
    // Partners in the scene: left 0 -> right 1, 1 -> 2, 2 -> 0.
    const int partner[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        InputScript::DragWorld(LeftBox(i), RightBox(partner[i]), 12);
        Play();
        if (i < 2) {
            ASSERT_NE(Panel(), nullptr);
            EXPECT_TRUE(mgr->linkLine_Boxes[static_cast<std::size_t>(i)]->isDone) << i;
            EXPECT_EQ(mgr->m_CurlinkLine_Box.Get(), nullptr);
        }
    }
    EXPECT_EQ(log.Count("游戏胜利"), 1);
    ExpectWon("LinkLine");
}

TEST_F(WorldMiniGameTest, AWrongLinkLocksBothBoxesForASecondThenAgainStartsOver) {
    ASSERT_NE(Open("LinkLine"), nullptr);
    auto* mgr = Engine::Object::FindFirst<LinkLine_Manager>();
    ASSERT_NE(mgr, nullptr);
    LinkLine_Box* left0 = mgr->linkLine_Boxes[0].Get();
    InputScript::DragWorld(LeftBox(0), RightBox(0), 12); // the partner is right 1
    Play();
    auto* right0 = Engine::Object::FindFirst<LinkLine_SceneMgr>()
                       ->sceneObject()->transform()->Find("Right/Box0")->sceneObject()->GetComponent<LinkLine_Box>();
    EXPECT_FALSE(left0->isDone);
    EXPECT_FALSE(left0->isCanControl);
    EXPECT_FALSE(right0->isCanControl);
    EXPECT_TRUE(left0->m_WrongFrame->activeOwn());
    // Locked: a press on it selects nothing.
    InputScript::TapWorld(LeftBox(0));
    Play();
    EXPECT_EQ(mgr->m_CurlinkLine_Box.Get(), nullptr);
    scope.engine().AdvanceSeconds(1.05);
    EXPECT_TRUE(left0->isCanControl);
    EXPECT_FALSE(left0->m_WrongFrame->activeOwn());
    EXPECT_EQ(left0->m_LineRenderer->GetPoint(1).x, left0->sceneObject()->transform()->position().x);

    // A press on a right box (no line starts there) clears the choice.
    InputScript::TapWorld(LeftBox(1));
    Play();
    EXPECT_EQ(mgr->m_CurlinkLine_Box.Get(), mgr->linkLine_Boxes[1].Get());
    InputScript::TapWorld(RightBox(2));
    Play();
    EXPECT_EQ(mgr->m_CurlinkLine_Box.Get(), nullptr);
    EXPECT_FALSE(mgr->linkLine_Boxes[1]->m_WinFrame->activeOwn());

    Panel()->OnAgainBtnClick();
    scope.RunFrames(3);
    scope.engine().AdvanceSeconds(0.6);
    auto* fresh = Engine::Object::FindFirst<LinkLine_Manager>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, mgr);
    const int partner[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        InputScript::DragWorld(LeftBox(i), RightBox(partner[i]), 12);
        Play();
    }
    ExpectWon("LinkLine");
}

TEST_F(WorldMiniGameTest, PictureOfLinkLines) {
    Engine::Screen::SetResolution(540, 960);
    ASSERT_NE(Open("LinkLine"), nullptr);
    InputScript::DragWorld(LeftBox(0), RightBox(1), 12);
    Play();
    // The second line held half way.
    const auto from = InputScript::ScreenPointOf(LeftBox(1)), to = InputScript::ScreenPointOf(RightBox(2));
    ASSERT_TRUE(from && to);
    InputScript::PointerDown(*from);
    InputScript::PointerMove((*from + *to) * 0.5f);
    Play();
    testing::ExpectGamePicture("link_lines");
}

// ---- pull the pin ----

constexpr const char* kUpperPin = "PullThePin/Variant0/UpperPin/Slide";
constexpr const char* kLowerPin = "PullThePin/Variant0/LowerPin/Slide";

TEST_F(WorldMiniGameTest, PullThePinIsWonUpperPinFirstAndLostLowerPinFirst) {
    ASSERT_NE(Open("PullThePin"), nullptr);
    PullThePin_Mgr& m = PullThePin_Mgr::S();
    EXPECT_EQ(m.ballNumMax, 20);
    EXPECT_EQ(m.ballColor, 12);
    // The lower pin first: a grey ball reaches the cup, the panel restarts
    // the scene, whose cup zeroes the counters.
    PullThePin_Bottle* firstCup = Engine::Object::FindFirst<PullThePin_Bottle>();
    InputScript::TapWorld(kLowerPin);
    Play();
    ASSERT_TRUE(scope.RunUntil([&] { return log.Count("游戏失败") > 0; }));
    EXPECT_EQ(m.ballInBottle, 0);
    ASSERT_TRUE(scope.RunUntil([&] {
        auto* cup = Engine::Object::FindFirst<PullThePin_Bottle>();
        return cup != nullptr && cup != firstCup;
    }));
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_EQ(log.Count("游戏失败"), 1);
    EXPECT_EQ(m.ballOutBottle, 0);
    EXPECT_EQ(m.ballNumMax, 20);
    // The upper pin first: the coloured fall on the grey and colour them.
    InputScript::TapWorld(kUpperPin);
    Play();
    scope.engine().AdvanceSeconds(2.5);
    EXPECT_EQ(m.ballColor, 20);
    InputScript::TapWorld(kLowerPin);
    Play();
    ASSERT_TRUE(scope.RunUntil([&] { return Panel() == nullptr; })) << m.ballInBottle;
    EXPECT_GT(m.ballInBottle, 16);
    EXPECT_EQ(log.Count("游戏成功"), 1);
    ExpectWon("PullThePin");
}

TEST_F(WorldMiniGameTest, TheBombVariantBlastsTheFallingBallsAndRestarts) {
    SmallGamePanel* panel = Open("PullThePin", 1);
    ASSERT_NE(panel, nullptr);
    PullThePin_Boom* bomb = Engine::Object::FindFirst<PullThePin_Boom>();
    ASSERT_NE(bomb, nullptr);
    Engine::Handle<PullThePin_Boom> held(bomb);
    PullThePin_Bottle* firstCup = Engine::Object::FindFirst<PullThePin_Bottle>();
    EXPECT_EQ(PullThePin_Mgr::S().ballNumMax, 18);
    // The coloured balls fall on the bomb: lit once, it blasts 1 s later.
    InputScript::TapWorld("PullThePin/Variant1/UpperPin/Slide");
    Play();
    EXPECT_TRUE(panel->againBtn()->sceneObject()->activeOwn());
    ASSERT_TRUE(scope.RunUntil([&] { return held.Get() == nullptr || held->isLighted; }));
    scope.engine().AdvanceSeconds(1.1);
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_FALSE(panel->againBtn()->sceneObject()->activeOwn()); // hidden by the blast
    EXPECT_EQ(log.Count("游戏失败"), 0);
    scope.engine().AdvanceSeconds(2.0);
    ASSERT_TRUE(scope.RunUntil([&] {
        auto* cup = Engine::Object::FindFirst<PullThePin_Bottle>();
        return cup != nullptr && cup != firstCup;
    }));
    EXPECT_EQ(log.Count("游戏失败"), 1);
}

TEST_F(WorldMiniGameTest, PictureOfPullThePin) {
    Engine::Screen::SetResolution(540, 960);
    Engine::EngineRandom::Seed(4);
    ASSERT_NE(Open("PullThePin"), nullptr);
    scope.engine().AdvanceSeconds(0.5);
    testing::ExpectGamePicture("pull_the_pin");
}

} // namespace
} // namespace Corbell::Game
