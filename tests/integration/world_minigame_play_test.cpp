// The mini-games played in the world under their own camera, each opened
// through the mini-game panel as a one-item entry and played by scripted
// pointer moves on the simulated clock: the win (the panel closed with a
// pass), a wrong play and again, and the picture.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/tables/I18Mgr.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "game/minigames/SmallGamePanel.h"
#include "game/minigames/flycutters/FlyCutters.h"
#include "game/minigames/hands/HandMove.h"
#include "game/minigames/linkline/LinkLine.h"
#include "game/minigames/loveball/LoveBall.h"
#include "game/minigames/photocharging/PhotoCharging.h"
#include "game/minigames/pullthepin/PullThePin.h"
#include "game/minigames/sushi/CuttingSushi.h"
#include "game/minigames/wipe/WipePhone.h"
#include "game/minigames/worldkit/WorldElement.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/graphics/MeshSplitter.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "platform/physics2d/Shape2D.h"
#include "platform/physics2d/Space2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "tests/game/core/game_test_support.h"
#include "tests/integration/golden_picture.h"
#include "tests/integration/minigame_fixture.h"
#include "tests/integration/one_minigame_fixture.h"

namespace Corbell::Game {
namespace {

using Engine::InputScript;
using testing::MiniGamePlayTest;

class WorldMiniGameTest : public testing::OneMiniGameTest {
protected:
    // The panel open on the one mini-game `scene` (variant `variant`), its
    // start gate open.
    SmallGamePanel* Open(const std::string& scene, int variant = 0) {
        OpenGame(scene, "SmallGame_" + scene, variant);
        scope.engine().AdvanceSeconds(0.6); // the mask lifts, the gate opens
        return Panel();
    }
    void Play() { scope.RunFrames(InputScript::pendingFrames() + 1); }
    // A wipe game's picture with the finger down on its first smudge and
    // moved to the second: the clean picture under the dirt, the cloth on
    // the finger, the title on one line and the cue under the frame.
    void ExpectWipePictureMidStroke(const std::string& scene, const std::string& golden) {
        Engine::Screen::SetResolution(540, 960);
        ASSERT_NE(Open(scene), nullptr);
        InputScript::PointerDown(*InputScript::ScreenPointOf(scene + "/Wipe/Grime/Dirt/Smudge0"));
        InputScript::PointerMove(*InputScript::ScreenPointOf(scene + "/Wipe/Grime/Dirt/Smudge1"));
        Play();
        EXPECT_EQ(Panel()->titleText()->Lines().size(), 1u);
        testing::ExpectGamePicture(golden);
    }
    // The panel closed on a win: the scene gone and the pass counted.
    void ExpectWon(const char* scene) {
        scope.RunFrames(5);
        EXPECT_EQ(Panel(), nullptr) << scene;
        EXPECT_FALSE(Engine::SceneRegistry::GetSceneByName(scene).IsValid()) << scene;
        EXPECT_EQ(GameDataMgr::S().GetPlayerInfoData()->GetUserPassCurrentLevelSmallGameCount(), 1) << scene;
    }
};

// ---- the level entries ----

TEST_F(MiniGamePlayTest, TheMiniGameAfterChatLevelSixIsLinkLines) {
    SmallGamePanel* panel = OpenAfterLevel(6);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->currentItem()->SceneName, "LinkLine");
    ASSERT_TRUE(scope.RunUntil([] { return Engine::SceneRegistry::GetSceneByName("LinkLine").IsValid(); }));
}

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
    auto* hand = Engine::Object::FindFirst<HandMove>();
    ASSERT_NE(hand, nullptr);
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_TRUE(hand->IsRunning()); // on the first pair
    testing::SaveGamePicture("link_lines_start");
    // Partners in the scene: left 0 -> right 1, 1 -> 2, 2 -> 0.
    const int partner[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        InputScript::DragWorld(LeftBox(i), RightBox(partner[i]), 12);
        Play();
        if (i == 1) testing::SaveGamePicture("link_lines_mid"); // two pairs linked
        if (i == 2) testing::SaveGamePicture("link_lines_end");
        if (i == 0) {
            EXPECT_FALSE(hand->IsRunning()); // stopped by the first pair's link
        }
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
    testing::SaveGamePicture("link_lines_wrong"); // the key and the nail glow red, the line red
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

// What the pin game's cue line says.
std::string PinCue() {
    if (const auto* game = Engine::Object::FindFirst<PullThePin_SceneMgr>())
        for (const Engine::Text* t : game->GetComponentsInChildren<Engine::Text>())
            if (t->sceneObject()->name() == "Hint") return t->text();
    return "(no cue line)";
}

TEST_F(WorldMiniGameTest, PullThePinIsWonUpperPinFirstAndLostLowerPinFirst) {
    ASSERT_NE(Open("PullThePin"), nullptr);
    PullThePin_Mgr& m = PullThePin_Mgr::S();
    EXPECT_EQ(m.ballNumMax, 20);
    EXPECT_EQ(m.ballColor, 12);
    auto* hand = Engine::Object::FindFirst<HandMove>();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->IsRunning()); // on the upper pin's knob
    EXPECT_EQ(PinCue(), "Tap a pin to pull it out");
    testing::SaveGamePicture("pull_the_pin_start");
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
    // The fresh attempt says why the last was lost, for a moment.
    ASSERT_NE(Panel()->noteObj(), nullptr);
    EXPECT_TRUE(Panel()->noteObj()->activeOwn());
    EXPECT_EQ(Panel()->noteText()->text(), "Only coloured balls may fill the cup");
    scope.engine().AdvanceSeconds(0.6);
    testing::SaveGamePicture("pull_the_pin_lost");
    EXPECT_EQ(log.Count("游戏失败"), 1);
    EXPECT_EQ(m.ballOutBottle, 0);
    EXPECT_EQ(m.ballNumMax, 20);
    // The upper pin first: the coloured fall on the grey and colour them.
    InputScript::TapWorld(kUpperPin);
    Play();
    EXPECT_EQ(Engine::Prefs::GetInt("GuideAnimatioLevelPullThePin_Upper", -1), 0)
        << "the hand goes with the pin it shows";
    scope.engine().AdvanceSeconds(0.3);
    testing::SaveGamePicture("pull_the_pin_mid"); // the pin sliding out, the coloured balls falling
    scope.engine().AdvanceSeconds(2.2);
    EXPECT_FALSE(Panel()->noteObj()->activeOwn()); // gone after its moment
    EXPECT_EQ(m.ballColor, 20);
    InputScript::TapWorld(kLowerPin);
    Play();
    ASSERT_TRUE(scope.RunUntil([&] { return m.ballInBottle >= 12 || Panel() == nullptr; }));
    testing::SaveGamePicture("pull_the_pin_end"); // coloured balls in the cup
    ASSERT_TRUE(scope.RunUntil([&] { return Panel() == nullptr; })) << m.ballInBottle;
    EXPECT_GT(m.ballInBottle, 16);
    EXPECT_EQ(log.Count("游戏成功"), 1);
    ExpectWon("PullThePin");
}

TEST_F(WorldMiniGameTest, TheBombVariantIsLostByDroppingTheBombAndWonAroundIt) {
    SmallGamePanel* panel = Open("PullThePin", 1);
    ASSERT_NE(panel, nullptr);
    PullThePin_Boom* bomb = Engine::Object::FindFirst<PullThePin_Boom>();
    ASSERT_NE(bomb, nullptr);
    Engine::Handle<PullThePin_Boom> held(bomb);
    PullThePin_Bottle* firstCup = Engine::Object::FindFirst<PullThePin_Bottle>();
    PullThePin_Mgr& m = PullThePin_Mgr::S();
    EXPECT_EQ(m.ballNumMax, 16);
    // Before any pin is pulled, the cue line warns of the bomb.
    EXPECT_EQ(PinCue(), "Keep the bomb off the balls");
    testing::SaveGamePicture("pull_the_pin_bomb_start"); // a bomb with a burning fuse on its own pin
    // The bomb's pin first: it drops on the coloured balls, is lit once and
    // blasts them 1 s later.
    InputScript::TapWorld("PullThePin/Variant1/TopPin/Slide");
    Play();
    EXPECT_TRUE(panel->againBtn()->sceneObject()->activeOwn());
    ASSERT_TRUE(scope.RunUntil([&] { return held.Get() == nullptr || held->isLighted; }));
    scope.engine().AdvanceSeconds(1.1);
    testing::SaveGamePicture("pull_the_pin_bomb_blast");
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_FALSE(panel->againBtn()->sceneObject()->activeOwn()); // hidden by the blast
    ASSERT_TRUE(scope.RunUntil([&] {
        auto* cup = Engine::Object::FindFirst<PullThePin_Bottle>();
        return cup != nullptr && cup != firstCup;
    }));
    EXPECT_EQ(log.Count("游戏失败"), 1);
    // The blasted balls also fell out, but the bomb is why.
    ASSERT_NE(Panel()->noteText(), nullptr);
    EXPECT_EQ(Panel()->noteText()->text(), "The bomb went off!");

    // Around the bomb: the upper pin, then the lower; the bomb stays on its pin.
    held = Engine::Handle<PullThePin_Boom>(Engine::Object::FindFirst<PullThePin_Boom>());
    ASSERT_TRUE(held);
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_EQ(PinCue(), "Keep the bomb off the balls"); // the fresh attempt warns again
    InputScript::TapWorld("PullThePin/Variant1/UpperPin/Slide");
    Play();
    scope.engine().AdvanceSeconds(2.5);
    EXPECT_EQ(m.ballColor, 16);
    InputScript::TapWorld("PullThePin/Variant1/LowerPin/Slide");
    Play();
    ASSERT_TRUE(scope.RunUntil([&] { return m.ballInBottle >= 12 || Panel() == nullptr; }));
    testing::SaveGamePicture("pull_the_pin_bomb_end"); // the cup full, the bomb still on its pin
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->isLighted);
    ASSERT_TRUE(scope.RunUntil([&] { return Panel() == nullptr; })) << m.ballInBottle;
    EXPECT_EQ(log.Count("游戏成功"), 1);
    ExpectWon("PullThePin");
}

TEST_F(WorldMiniGameTest, PictureOfPullThePin) {
    Engine::Screen::SetResolution(540, 960);
    Engine::EngineRandom::Seed(4);
    ASSERT_NE(Open("PullThePin"), nullptr);
    scope.engine().AdvanceSeconds(0.5);
    testing::ExpectGamePicture("pull_the_pin");
}

// ---- love ball ----

Engine::Vector3 BallAt(const char* side) {
    return Engine::Object::FindFirst<SceneGoMgr>()->sceneObject()->transform()->Find(std::string(side) + "/Ball")->position();
}

TEST_F(WorldMiniGameTest, LoveBallIsWonByAVUnderTheBalls) {
    ASSERT_NE(Open("LoveBall"), nullptr);
    auto* maker = Engine::Object::FindFirst<LineCreator>();
    ASSERT_NE(maker, nullptr); // active once the game started
    testing::SaveGamePicture("love_ball_start");
    InputScript::PathWorld({Engine::Vector2(-2.3f, 1.2f), Engine::Vector2(0, -1.2f), Engine::Vector2(2.3f, 1.2f)}, 20);
    Play();
    testing::SaveGamePicture("love_ball_mid"); // the V drawn, the balls let go
    EXPECT_NEAR(maker->lineBeenUsed, 2 * std::hypot(2.3f, 2.4f), 0.3f);
    EXPECT_EQ(maker->activeLine.Get(), nullptr);
    ASSERT_TRUE(scope.RunUntil([&] { return log.Count("success") > 0; }));
    testing::SaveGamePicture("love_ball_end"); // the balls meet
    EXPECT_EQ(log.Count("success"), 1); // both balls hear the touch; one win
    ExpectWon("LoveBall");
}

TEST_F(WorldMiniGameTest, LoveBallsHandDrawsTheFirstStrokeUntilTheFirstPress) {
    ASSERT_NE(Open("LoveBall"), nullptr);
    auto* hand = Engine::Object::FindFirst<HandMove>();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->IsRunning());
    auto* trail = hand->GetComponent<Engine::PolylineRenderer>();
    ASSERT_NE(trail, nullptr);
    // Past the bottom of the V: the trail runs from its start through the
    // bottom to the fingertip, on the way up to the right.
    ASSERT_TRUE(scope.RunUntil([&] { return trail->pointCount() >= 3 && hand->transform()->position().x > 1.0f; }));
    testing::SaveGamePicture("love_ball_hand");
    EXPECT_NEAR(trail->GetPoint(0).x, -2.3f, 1e-3f);
    EXPECT_NEAR(trail->GetPoint(1).y, -1.2f, 1e-3f);
    // The trail's end follows the fingertip (a frame behind at most).
    EXPECT_LT(Engine::Vector3::Distance(trail->GetPoint(trail->pointCount() - 1), hand->transform()->position()),
              0.15f);
    EXPECT_GT(trail->startWidth(), 0.05f);
    EXPECT_LT(trail->startColor().a, 1.0f); // a faint guide, not a stroke
    // The player's first stroke sends it away for good.
    InputScript::PathWorld({Engine::Vector2(-2.3f, 1.2f), Engine::Vector2(0, -1.2f), Engine::Vector2(2.3f, 1.2f)}, 20);
    Play();
    EXPECT_FALSE(hand->sceneObject()->activeOwn());
    EXPECT_EQ(Engine::Prefs::GetInt("GuideAnimatioLevelLoveBall_Hand", -1), 0);
    ASSERT_TRUE(scope.RunUntil([&] { return log.Count("success") > 0; }));
}

TEST_F(WorldMiniGameTest, LoveBallSpeaksTheLanguageOfTheRun) {
    // A player who chose French: the title, the panel's buttons, the cue and
    // why an attempt failed, all from the French table.
    Engine::Screen::SetResolution(540, 960);
    Engine::Prefs::SetString(Ostrel::I18Mgr::LAN_KEY, "fr");
    ASSERT_NE(Open("LoveBall"), nullptr);
    ASSERT_EQ(Ostrel::I18Mgr::S().langugePrefix(), "fr");
    EXPECT_EQ(Panel()->titleText()->text(), "Réunis-les !");
    EXPECT_EQ(Panel()->againBtn()->sceneObject()->GetComponentInChildren<Engine::Text>()->text(), "Rejouer");
    auto* hint = Engine::Object::FindFirst<LoveBallMgr>()->transform()->Find("Caption/Board/Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->sceneObject()->GetComponent<Engine::Text>()->text(), "Trace un trait pour réunir les boules");
    testing::SaveGamePicture("love_ball_fr");
    // A stroke across the wall drops the balls and catches nothing.
    InputScript::DragWorld(Engine::Vector2(-3.2f, -2), Engine::Vector2(-1.8f, -2), 10);
    Play();
    auto* caption = Engine::Object::FindFirst<LoveBall_FailurText>();
    ASSERT_NE(caption, nullptr);
    ASSERT_TRUE(scope.RunUntil([&] { return caption->group->alpha() > 0.9f; }));
    EXPECT_EQ(caption->GetComponentInChildren<Engine::Text>()->text(), "La boule est tombée. Réessaie !");
}

TEST_F(WorldMiniGameTest, LoveBallResetsInPlaceOnAFallOrTooMuchInk) {
    ASSERT_NE(Open("LoveBall"), nullptr);
    auto* keeper = Engine::Object::FindFirst<SceneGoMgr>();
    auto* maker = Engine::Object::FindFirst<LineCreator>();
    auto* caption = Engine::Object::FindFirst<LoveBall_FailurText>();
    ASSERT_TRUE(keeper && maker && caption);
    const Engine::Vector3 left = BallAt("Left");
    EXPECT_FLOAT_EQ(caption->group->alpha(), 0.0f);
    // A stroke across the left wall vanishes and costs no ink; its release
    // still drops the balls, and nothing catches them.
    InputScript::DragWorld(Engine::Vector2(-3.2f, -2), Engine::Vector2(-1.8f, -2), 10);
    Play();
    EXPECT_EQ(maker->sceneObject()->transform()->childCount(), 0);
    EXPECT_FLOAT_EQ(maker->lineBeenUsed, 0.0f);
    EXPECT_TRUE(keeper->isCanFall);
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_LT(BallAt("Left").y, left.y - 1);
    ASSERT_TRUE(scope.RunUntil([&] { return BallAt("Left") == left; }));
    EXPECT_FALSE(keeper->isCanFall);
    EXPECT_EQ(keeper->Body(0)->kind(), Engine::BodyKind2D::Kinematic);
    EXPECT_EQ(keeper->Body(0)->velocity(), Engine::Vector2(0, 0));
    scope.RunFrames(2);
    EXPECT_GT(caption->group->alpha(), 0.9f);
    EXPECT_EQ(caption->GetComponentInChildren<Engine::Text>()->text(), "The ball fell. Try again!");
    EXPECT_EQ(Panel()->currentItem().has_value(), true); // the framework is not involved

    // Too much ink in the middle of a stroke: the stroke in hand goes too.
    std::vector<InputScript::WorldPoint> zigzag;
    for (int i = 0; i < 9; ++i) zigzag.emplace_back(Engine::Vector2(i % 2 == 0 ? -2.0f : 2.0f, -1.0f - 0.3f * i));
    InputScript::PathWorld(zigzag, 12);
    Play();
    EXPECT_FLOAT_EQ(maker->lineBeenUsed, 0.0f);
    EXPECT_EQ(maker->activeLine.Get(), nullptr);
    EXPECT_FALSE(keeper->isCanFall); // that release drops nothing
    scope.RunFrames(3);
    EXPECT_EQ(BallAt("Left"), left);
    EXPECT_EQ(caption->GetComponentInChildren<Engine::Text>()->text(), "Out of ink. Try again!");
}

TEST_F(WorldMiniGameTest, PictureOfLoveBall) {
    Engine::Screen::SetResolution(540, 960);
    ASSERT_NE(Open("LoveBall"), nullptr);
    // One physics step a frame: with 0.02 s steps, where the balls are after
    // the release depended on how many frames the load took (the steps'
    // remainder carries over), one step either way on a busy machine. The
    // world's reset puts the step back.
    Engine::Space2D::fixedStep(1.0f / 60.0f);
    InputScript::PathWorld({Engine::Vector2(-2.3f, 1.2f), Engine::Vector2(0, -1.2f), Engine::Vector2(2.3f, 1.2f)}, 20);
    Play();
    scope.engine().AdvanceSeconds(0.3); // the balls on their way down
    testing::ExpectGamePicture("love_ball");
}

TEST(LoveBallStroke, InkCountsEverySegmentAndACrossingStrokeIsCut) {
    testing::GameStartScope scope;
    Engine::SceneObject* go = Engine::SceneObject::Create("Stroke");
    Line* line = go->AddComponent<Line>();
    line->UpdateLine(0, 0);
    EXPECT_FLOAT_EQ(line->LineDistance(), 0.0f);
    EXPECT_FALSE(line->edgeCollider->enabled());
    line->MakeSolid(); // one point: no edge
    EXPECT_FALSE(line->edgeCollider->enabled());
    line->UpdateLine(0.05f, 0); // too near the last point
    line->UpdateLine(3, 0);
    EXPECT_FLOAT_EQ(line->LineDistance(), 3.0f);
    line->UpdateLine(3, 4);
    EXPECT_FLOAT_EQ(line->LineDistance(), 7.0f);
    EXPECT_EQ(line->lineRenderer->pointCount(), 3);
    // A wall across the newest segment: seen only when it counts.
    Engine::SceneObject* wall = Engine::SceneObject::Create("Wall");
    wall->layer(Engine::Layers::NameToLayer("Target"));
    wall->transform()->position({3, 2, 0});
    wall->AddComponent<Engine::BoxShape2D>()->size({2, 0.2f});
    EXPECT_FALSE(line->IsFinalLineHit());
    EXPECT_TRUE(line->IsFinalLineHit(true));
    EXPECT_EQ(line->points.size(), 2u);
    EXPECT_EQ(line->lineRenderer->pointCount(), 2);
}

// ---- wipe the screen and the photo ----

// Where a smudge lies (a point, since a wiped smudge is hidden and has no
// path to find).
InputScript::WorldPoint Smudge(int i) {
    Engine::Transform* root = SmallGameMgrBase::S()->sceneObject()->transform();
    return root->Find("Wipe/Grime/Dirt/Smudge" + std::to_string(i))->position();
}

int DirtLeft(const WipePhone* wipe) {
    int n = 0;
    for (int i = 0; i < wipe->obstacleParent->childCount(); ++i)
        n += wipe->obstacleParent->GetChild(i)->sceneObject()->activeOwn() ? 1 : 0;
    return n;
}

TEST(WipeStamps, AMoveIsStampedEverySpacingAndAShortOneOnce) {
    struct Case {
        float distance, spacing;
        int stamps;
    };
    for (const Case& c : {Case{1.0f, 0.3f, 4}, Case{0.2f, 0.3f, 1}, Case{0.3f, 0.3f, 1}, Case{0.0f, 0.3f, 1},
                          Case{0.61f, 0.3f, 3}})
        EXPECT_EQ(WipePhone::StampCount(c.distance, c.spacing), c.stamps) << c.distance;
}

TEST_F(WorldMiniGameTest, WipingFourOfSixSmudgesWinsTwoSecondsLater) {
    ASSERT_NE(Open("WipePhone"), nullptr);
    auto* wipe = Engine::Object::FindFirst<WipePhone>();
    ASSERT_NE(wipe, nullptr);
    EXPECT_EQ(DirtLeft(wipe), 6);
    auto* hand = Engine::Object::FindFirst<HandMove>();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->IsRunning()); // the first strokes, from the cloth
    testing::SaveGamePicture("wipe_phone_start");
    // A still hold stamps once, at the press.
    InputScript::HoldWorld(Smudge(0), 10);
    Play();
    EXPECT_EQ(wipe->stampCount(), 1);
    EXPECT_EQ(wipe->obstacleCount, 3);
    // One stroke over the first three smudges: the hidden one counts no more.
    InputScript::PathWorld({Smudge(0), Smudge(1), Smudge(2)}, 15);
    Play();
    EXPECT_EQ(wipe->obstacleCount, 1);
    EXPECT_FALSE(wipe->m_IsFinished);
    EXPECT_EQ(Engine::Object::FindFirst<HandMove>(), nullptr) << "the first press sent the hand away";
    testing::SaveGamePicture("wipe_phone_mid");
    InputScript::DragWorld(Smudge(2), Smudge(3), 15);
    Play();
    EXPECT_TRUE(wipe->m_IsFinished);
    EXPECT_EQ(DirtLeft(wipe), 2); // the other two may stay
    EXPECT_TRUE(wipe->replaceImg->activeOwn());
    EXPECT_FALSE(wipe->closeImg->activeOwn());
    EXPECT_FALSE(wipe->obstacleParent->sceneObject()->activeInTree()) << "the marks left go with the haze";
    testing::SaveGamePicture("wipe_phone_end"); // the haze and the marks gone, the glass shining
    const int stamps = wipe->stampCount();
    InputScript::DragWorld(Smudge(4), Smudge(5), 10);
    Play();
    EXPECT_EQ(wipe->stampCount(), stamps); // nothing after the finish
    scope.engine().AdvanceSeconds(1.5);
    EXPECT_NE(Panel(), nullptr);
    scope.engine().AdvanceSeconds(0.6);
    ExpectWon("WipePhone");
}

TEST_F(WorldMiniGameTest, AWipeKeepsAtMostAThousandStamps) {
    ASSERT_NE(Open("WipePhone"), nullptr);
    auto* wipe = Engine::Object::FindFirst<WipePhone>();
    ASSERT_NE(wipe, nullptr);
    wipe->minDisSpawnMaskTemplate = 0.004f; // 4.6 units: some 1,150 stamps
    InputScript::DragWorld(Engine::Vector3(-2.3f, 0, 3.9f), Engine::Vector3(2.3f, 0, 3.9f), 2);
    Play();
    EXPECT_EQ(wipe->stampCount(), 1000);
    EXPECT_EQ(wipe->maskParent->childCount(), 1000);
}

TEST_F(WorldMiniGameTest, TheOneStrokePhotoComesBackOnAnEarlyLiftThenIsWonInOneStroke) {
    ASSERT_NE(Open("Photo"), nullptr);
    auto* wipe = Engine::Object::FindFirst<PPhoto>();
    ASSERT_NE(wipe, nullptr);
    // The title says it on one line; a photo lies under the grime.
    EXPECT_EQ(Panel()->titleText()->Lines().size(), 1u) << Panel()->titleText()->text();
    testing::SaveGamePicture("photo_start");
    InputScript::PathWorld({Smudge(0), Smudge(1), Smudge(2)}, 15);
    scope.RunFrames(InputScript::pendingFrames() - 1); // the finger still down over the third
    EXPECT_EQ(DirtLeft(wipe), 2);
    testing::SaveGamePicture("photo_mid");
    Play();
    EXPECT_EQ(wipe->obstacleCount, 5);
    EXPECT_EQ(DirtLeft(wipe), 5);
    EXPECT_TRUE(Panel()->noteObj()->activeOwn()); // why the grime came back
    EXPECT_EQ(Panel()->noteText()->text(), "Lifted too soon: wipe it in one stroke");
    EXPECT_EQ(wipe->stampCount(), 0);
    EXPECT_EQ(wipe->followItems->position(), wipe->followItems_StartPos);
    // The wrong play again, then the whole photo in one stroke.
    Panel()->OnAgainBtnClick();
    scope.RunFrames(3);
    scope.engine().AdvanceSeconds(0.6);
    InputScript::PathWorld({Smudge(0), Smudge(1), Smudge(2), Smudge(3),
                            Smudge(4)},
                           12);
    Play();
    // The finger is up and the photo is clean: it stays clean until the win.
    wipe = Engine::Object::FindFirst<PPhoto>(); // the game again's
    ASSERT_NE(wipe, nullptr);
    EXPECT_TRUE(wipe->m_IsFinished);
    EXPECT_EQ(DirtLeft(wipe), 0);
    testing::SaveGamePicture("photo_end");
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_EQ(DirtLeft(wipe), 0);
    scope.engine().AdvanceSeconds(1.1);
    ExpectWon("Photo");
}

TEST_F(WorldMiniGameTest, PictureOfWipeThePhone) { ExpectWipePictureMidStroke("WipePhone", "wipe_phone"); }

TEST_F(WorldMiniGameTest, PictureOfThePhoto) { ExpectWipePictureMidStroke("Photo", "photo"); }

// The sparkles of a clean picture are boxes of three sizes; each picture
// fills its box, so they show at those three sizes.
void ExpectEachSparkleFillsItsBox() {
    int seen = 0;
    for (Engine::SpriteRenderer* r : Engine::Object::FindAll<Engine::SpriteRenderer>()) {
        const Engine::Transform* look = r->sceneObject()->transform();
        const Engine::Transform* box = look->parent();
        if (box == nullptr || box->sceneObject()->name().rfind("Sparkle", 0) != 0 || r->sprite() == nullptr) continue;
        SCOPED_TRACE(box->sceneObject()->name());
        EXPECT_NEAR(r->sprite()->size().x * look->localScale().x, 1.0f, 0.01f);
        EXPECT_NEAR(r->sprite()->size().y * look->localScale().y, 1.0f, 0.01f);
        ++seen;
    }
    EXPECT_EQ(seen, 3);
}

TEST_F(WorldMiniGameTest, EachSparkleOfTheCleanPhotoFillsItsBox) {
    ASSERT_NE(Open("Photo"), nullptr);
    InputScript::PathWorld({Smudge(0), Smudge(1), Smudge(2), Smudge(3), Smudge(4)}, 12);
    Play();
    ASSERT_TRUE(Engine::Object::FindFirst<PPhoto>()->m_IsFinished);
    ExpectEachSparkleFillsItsBox();
}

TEST_F(WorldMiniGameTest, EachSparkleOfTheCleanPhoneFillsItsBox) {
    ASSERT_NE(Open("WipePhone"), nullptr);
    InputScript::PathWorld({Smudge(0), Smudge(1), Smudge(2)}, 15);
    Play();
    InputScript::DragWorld(Smudge(2), Smudge(3), 15);
    Play();
    ASSERT_TRUE(Engine::Object::FindFirst<WipePhone>()->m_IsFinished);
    ExpectEachSparkleFillsItsBox();
}

// ---- photo charging ----

// The plug and the phone where the game placed them (world points: a path
// between two objects jumps from one to the other).
Engine::Vector3 Plug() { return dynamic_cast<PhotoCharging*>(SmallGameMgrBase::S())->startGo->position(); }
Engine::Vector3 Phone() { return dynamic_cast<PhotoCharging*>(SmallGameMgrBase::S())->endGo->position(); }
const Engine::Vector3 kAbove{-1.6f, 0, 3.6f}, kAboveRight{1.6f, 0, 3.6f}; // round the obstacle, above it
const Engine::Vector3 kEmpty{-2.6f, 0, -4.6f};                         // on the board only

TEST_F(WorldMiniGameTest, PhotoChargingTableOfPressSlideAndRelease) {
    struct Case {
        const char* what;
        std::vector<InputScript::WorldPoint> path;
        bool wins;
        int lines; // left on the screen after the release
    };
    // Each case on a fresh scene (again between them); the win last.
    ASSERT_NE(Open("PhotoCharging"), nullptr);
    const Engine::Vector3 kPlug = Plug(), kPhone = Phone();
    const std::vector<Case> cases = {
        {"through the obstacle, then over the phone", {kPlug, kPhone}, false, 0},
        {"a press beside the plug, then over plug and phone", {kEmpty, kPlug, kAbove, kAboveRight, kPhone}, false, 0},
        {"released over the board", {kPlug, kAbove, kEmpty}, false, 0},
        // The right edge of the screen lies beyond the board: no collider there.
        {"released over nothing", {kPlug, kAbove, Engine::Vector3(3.2f, 0, 0)}, false, 1},
        {"round the obstacle, released on the phone", {kPlug, kAbove, kAboveRight, kPhone}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* game = dynamic_cast<PhotoCharging*>(SmallGameMgrBase::S());
        ASSERT_NE(game, nullptr);
        InputScript::PathWorld(c.path, 12);
        Play();
        if (c.wins) break;
        ASSERT_NE(Panel(), nullptr) << ::testing::PrintToString(log.OfType(Engine::LogKind::Error));
        scope.RunFrames(1);
        EXPECT_EQ(game->lineParent->childCount(), c.lines);
        Panel()->OnAgainBtnClick();
        scope.RunFrames(3);
        scope.engine().AdvanceSeconds(0.6);
    }
    ExpectWon("PhotoCharging");
}

TEST_F(WorldMiniGameTest, PhotoChargingIsWonAfterAWrongPlayAndAgain) {
    Engine::Prefs::DeleteKey(PhotoCharging::kHandKey);
    ASSERT_NE(Open("PhotoCharging"), nullptr);
    auto* game = dynamic_cast<PhotoCharging*>(SmallGameMgrBase::S());
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->handShown()); // first play, variant 0
    scope.engine().AdvanceSeconds(0.5);
    testing::SaveGamePicture("photo_charging_start"); // the hand drawing the first stretch
    InputScript::PathWorld({Plug(), Phone()}, 12); // straight through the obstacle
    Play();
    EXPECT_FALSE(game->handShown());
    EXPECT_EQ(Engine::Prefs::GetInt(PhotoCharging::kHandKey, -1), 0);
    ASSERT_NE(Panel(), nullptr);
    Panel()->OnAgainBtnClick();
    scope.RunFrames(3);
    scope.engine().AdvanceSeconds(0.6);
    game = dynamic_cast<PhotoCharging*>(SmallGameMgrBase::S());
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->handShown()); // never again once pressed
    InputScript::PathWorld({Plug(), kAbove, kAboveRight, Phone()}, 12);
    scope.RunFrames(InputScript::pendingFrames() - 14); // the cable over the book, short of the phone
    testing::SaveGamePicture("photo_charging_mid");
    Play();
    testing::SaveGamePicture("photo_charging_end");
    ExpectWon("PhotoCharging");
}

TEST_F(WorldMiniGameTest, PhotoChargingShowsNoHandOnTheSecondVariant) {
    Engine::Prefs::DeleteKey(PhotoCharging::kHandKey);
    ASSERT_NE(Open("PhotoCharging", 1), nullptr);
    auto* game = dynamic_cast<PhotoCharging*>(SmallGameMgrBase::S());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->currentShowSceneIndex(), 1);
    EXPECT_FALSE(game->handShown());
}

TEST(PhotoChargingScene, WithoutItsPartsSaysSoOnceAndDrawsNothing) {
    testing::GameStartScope scope;
    testing::GameLogCapture log;
    Engine::SceneObject* go = Engine::SceneObject::Create("PhotoCharging");
    auto* game = go->AddComponent<PhotoCharging>();
    scope.engine().AdvanceSeconds(0.6); // started, the gate open
    EXPECT_TRUE(game->IsStarting());
    InputScript::TapScreen({100, 100});
    scope.RunFrames(InputScript::pendingFrames() + 1);
    EXPECT_EQ(log.Count("PhotoCharging: the scene lacks"), 1);
    EXPECT_EQ(game->currentLR.Get(), nullptr);
}

TEST_F(WorldMiniGameTest, PictureOfPhotoCharging) {
    Engine::Screen::SetResolution(540, 960);
    Engine::Prefs::DeleteKey(PhotoCharging::kHandKey);
    ASSERT_NE(Open("PhotoCharging"), nullptr);
    scope.engine().AdvanceSeconds(0.5); // the hand half way up
    // The cable held half way round the obstacle.
    auto screen = [](Engine::Vector3 p) {
        const Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint(p);
        return Engine::Vector2(s.x, s.y);
    };
    const Engine::Vector3 plug = Plug();
    InputScript::PointerDown(screen(plug));
    for (int i = 1; i <= 10; ++i) InputScript::PointerMove(screen(plug + (kAbove - plug) * (i / 10.0f)));
    for (int i = 1; i <= 6; ++i) InputScript::PointerMove(screen(kAbove + Engine::Vector3(0.25f * i, 0, 0)));
    Play();
    testing::ExpectGamePicture("photo_charging");
}

TEST_F(WorldMiniGameTest, PhotoChargingsPicturesAreDrawnAtLeastAsFineAsShown) {
    // On the full-size screen, no picture of the table is scaled up: each
    // has at least as many pixels across as it covers on the screen.
    Engine::Screen::SetResolution(1080, 1920);
    ASSERT_NE(Open("PhotoCharging"), nullptr);
    const Engine::Camera* camera = Engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    int seen = 0;
    for (Engine::SpriteRenderer* r : Engine::Object::FindAll<Engine::SpriteRenderer>()) {
        const Engine::Sprite* sprite = r->sprite().get();
        // The flat unit square and disc are one colour: any size shows them alike.
        if (sprite == nullptr || !r->sceneObject()->activeInTree() || sprite == WorldElement::Square().get() ||
            sprite == WorldElement::Disc().get())
            continue;
        Engine::Transform* t = r->sceneObject()->transform();
        const Engine::Vector2 half = sprite->size() * 0.5f;
        auto onScreen = [&](float x, float y) {
            const Engine::Vector3 s = camera->WorldToScreenPoint(t->TransformPoint({x, y, 0}));
            return Engine::Vector2(s.x, s.y);
        };
        const float across = (onScreen(half.x, 0) - onScreen(-half.x, 0)).magnitude();
        const float up = (onScreen(0, half.y) - onScreen(0, -half.y)).magnitude();
        SCOPED_TRACE(r->sceneObject()->name() + " under " + t->parent()->sceneObject()->name());
        EXPECT_GE(sprite->rect().width, across * 0.99f);
        EXPECT_GE(sprite->rect().height, up * 0.99f);
        ++seen;
    }
    EXPECT_GE(seen, 4); // the book, the charger, the phone and the sticker
}

// ---- fly cutters ----

// Whether no cutter in the ball points within `margin` degrees of straight
// down once the ball has turned `ahead` more degrees.
bool DownIsFree(const FlyCuttersMgr* game, float ahead, float margin) {
    Engine::Transform* ball = game->m_Ball->sceneObject()->transform();
    for (int i = 0; i < ball->childCount(); ++i) {
        Engine::Transform* c = ball->GetChild(i);
        if (c->sceneObject()->GetComponent<Cutter>() == nullptr) continue;
        float a = std::fmod(c->eulerAngles().z + ahead, 360.0f);
        if (a < 0) a += 360.0f;
        if (a < margin || a > 360.0f - margin) return false;
    }
    return true;
}

// Waits for the moment when a throw lands on free ball (free) or on a
// cutter (not free), then taps.
void ThrowWhen(testing::GameStartScope& scope, const FlyCuttersMgr* game, bool free) {
    const float ahead = game->angularSpeed * 10.0f * Cutter::kFlightSeconds;
    for (int i = 0; i < 600 && DownIsFree(game, ahead, free ? 30.0f : 4.0f) != free; ++i) scope.RunFrames(1);
    InputScript::TapScreen({270, 200});
    scope.RunFrames(InputScript::pendingFrames() + 1);
}

TEST_F(WorldMiniGameTest, FlyCuttersAreWonByThrowingEveryCutterIntoFreeBall) {
    Engine::EngineRandom::Seed(11);
    ASSERT_NE(Open("FlyCutters"), nullptr);
    auto* game = dynamic_cast<FlyCuttersMgr*>(SmallGameMgrBase::S());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_BallText->text(), "5");
    EXPECT_EQ(game->waitingCount(), 5);
    for (int i = 0; i < 5; ++i) {
        ThrowWhen(scope, game, true);
        scope.RunFrames(15); // the flight
        ASSERT_FALSE(game->isPause) << "throw " << i;
    }
    EXPECT_EQ(game->m_BallText->text(), "0");
    EXPECT_TRUE(game->BallWinFx->activeOwn());
    EXPECT_NE(Panel(), nullptr); // the win 1 s later
    testing::SaveGamePicture("fly_cutters_mid");
    scope.engine().AdvanceSeconds(1.1);
    ExpectWon("FlyCutters");
    scope.engine().AdvanceSeconds(0.5);
    testing::SaveGamePicture("fly_cutters_end");
}

TEST_F(WorldMiniGameTest, AThrowOntoACutterFailsAndRebuildsTheAttempt) {
    Engine::EngineRandom::Seed(11);
    SmallGamePanel* panel = Open("FlyCutters");
    ASSERT_NE(panel, nullptr);
    auto* game = dynamic_cast<FlyCuttersMgr*>(SmallGameMgrBase::S());
    ASSERT_NE(game, nullptr);
    ThrowWhen(scope, game, true);
    scope.RunFrames(15);
    ThrowWhen(scope, game, false);
    scope.RunFrames(15);
    EXPECT_TRUE(game->isPause);
    EXPECT_EQ(log.Count("游戏失败"), 1);
    EXPECT_TRUE(panel->noteObj()->activeOwn()); // why, while the attempt is rebuilt
    EXPECT_EQ(panel->noteText()->text(), "The knives clashed");
    testing::SaveGamePicture("fly_cutters_lost");
    EXPECT_FALSE(panel->againBtn()->sceneObject()->activeOwn());
    InputScript::TapScreen({270, 200}); // taps during the pause do nothing
    scope.RunFrames(3);
    EXPECT_EQ(game->waitingCount(), 3);
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_FALSE(game->isPause);
    EXPECT_EQ(game->waitingCount(), 5);
    EXPECT_EQ(game->m_BallText->text(), "5");
    EXPECT_EQ(game->m_CutterContent->sceneObject()->transform()->childCount(), 5); // none of the old ones
    EXPECT_TRUE(panel->againBtn()->sceneObject()->activeOwn());
    // Quick throws: the second catches the first in the ball while the last
    // is still in the air; that one goes too, so no win follows.
    game->flyCutterNum = 3;
    game->Init();
    ThrowWhen(scope, game, true);
    scope.RunFrames(4); // apart in the air, side by side in the ball
    InputScript::TapScreen({270, 200});
    InputScript::Wait(2);
    InputScript::TapScreen({270, 200});
    scope.RunFrames(30);
    EXPECT_EQ(log.Count("游戏失败"), 2);
    scope.engine().AdvanceSeconds(1.5);
    EXPECT_NE(Panel(), nullptr);
    EXPECT_EQ(log.Count("游戏成功"), 0);
}

// A tap on the panel's top bar, on a button or on the bar between them
// (under the title), is the panel's: no cutter leaves.
TEST_F(WorldMiniGameTest, ATapOnTheTopBarThrowsNoCutter) {
    SmallGamePanel* panel = Open("FlyCutters");
    ASSERT_NE(panel, nullptr);
    auto* game = dynamic_cast<FlyCuttersMgr*>(SmallGameMgrBase::S());
    ASSERT_NE(game, nullptr);
    Engine::SceneObject* jump = panel->jumpBtn()->sceneObject();
    Engine::SceneObject* bar = jump->transform()->parent()->sceneObject();
    for (Engine::SceneObject* target : {jump, bar}) {
        ASSERT_TRUE(InputScript::TapObject(target)) << target->name();
        scope.RunFrames(InputScript::pendingFrames() + 15);
        EXPECT_EQ(game->waitingCount(), 5) << target->name();
        EXPECT_EQ(game->m_BallText->text(), "5") << target->name();
    }
}

TEST_F(WorldMiniGameTest, AtMostTwentyThreeCuttersStartInTheBall) {
    ASSERT_NE(Open("FlyCutters"), nullptr);
    auto* game = dynamic_cast<FlyCuttersMgr*>(SmallGameMgrBase::S());
    ASSERT_NE(game, nullptr);
    game->obstaclesNum = 30;
    game->Init();
    EXPECT_EQ(game->obstaclesNum, 23);
    int stuck = 0;
    Engine::Transform* ball = game->m_Ball->sceneObject()->transform();
    for (int i = 0; i < ball->childCount(); ++i) stuck += ball->GetChild(i)->sceneObject()->name() == "Ball" ? 0 : 1;
    EXPECT_EQ(stuck, 23);
}

// The count of knives left is on a badge clear of the ball and of every
// knife stuck in it, whichever way the ball has turned.
TEST_F(WorldMiniGameTest, TheKnivesLeftCountIsClearOfTheBallsKnives) {
    ASSERT_NE(Open("FlyCutters"), nullptr);
    auto* game = dynamic_cast<FlyCuttersMgr*>(SmallGameMgrBase::S());
    ASSERT_NE(game, nullptr);
    const Engine::Transform* handle = game->m_CutterPrefab->transform()->Find("Needle1/Handle");
    ASSERT_NE(handle, nullptr);
    const auto* handleRect = handle->sceneObject()->GetComponent<Engine::RectTransform>();
    // From the ball's centre to the far end of a stuck knife's handle.
    const float reach = std::abs(handleRect->anchoredPosition().y) + handleRect->sizeDelta().y / 2 +
                        handleRect->sizeDelta().x / 2;
    const auto* count = game->m_BallText->sceneObject()->GetComponent<Engine::RectTransform>();
    const Engine::Vector2 half = count->sizeDelta() * 0.5f;
    const Engine::Vector2 gap = count->anchoredPosition() - game->m_Ball->anchoredPosition();
    EXPECT_GT(gap.magnitude(), reach + half.magnitude()) << "the count is within a knife's reach of the ball";
    EXPECT_EQ(Engine::SceneObject::Find("FlyCutters/Play/CountBadge/Caption")->GetComponent<Engine::Text>()->text(),
              "Knives left");
}

TEST_F(WorldMiniGameTest, PictureOfFlyCutters) {
    Engine::Screen::SetResolution(540, 960);
    Engine::EngineRandom::Seed(11);
    ASSERT_NE(Open("FlyCutters"), nullptr);
    auto* game = dynamic_cast<FlyCuttersMgr*>(SmallGameMgrBase::S());
    ASSERT_NE(game, nullptr);
    ThrowWhen(scope, game, true);
    scope.RunFrames(6); // one cutter in the air
    testing::ExpectGamePicture("fly_cutters");
}

// ---- sushi cutting ----

int RollPieces() {
    int n = 0;
    for (Engine::MeshSplittable* part : Engine::Object::FindAll<Engine::MeshSplittable>())
        n += part->sceneObject()->activeInTree() ? 1 : 0;
    return n;
}

TEST(SushiVariants, AnIndexOutsideTheListShowsTheNearestEnd) {
    struct Case {
        int index, count, shown;
    };
    for (const Case& c : {Case{5, 3, 2}, Case{-1, 3, 0}, Case{1, 3, 1}, Case{0, 0, -1}})
        EXPECT_EQ(CuttingSushiManager::VariantIndex(c.index, c.count), c.shown) << c.index << " of " << c.count;
}

TEST_F(WorldMiniGameTest, SushiIsWonByTheGlideAloneAndTapsCutRollsOnTheWay) {
    ASSERT_NE(Open("CuttingSushi"), nullptr);
    CuttingSushiManager* game = CuttingSushiManager::S();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->m_IsStarting);
    auto* knife = game->knife->sceneObject()->GetComponent<KnifeController>();
    EXPECT_EQ(RollPieces(), 5);
    testing::SaveGamePicture("sushi_start");
    // The knife starts at x -4 and glides 3 a second; a stroke takes 1.94 s
    // down, so a tap now cuts the first roll (x 2.5 to 5.5) at x 3.3.
    scope.engine().AdvanceSeconds(0.4);
    InputScript::TapScreen({270, 480});
    scope.RunFrames(InputScript::pendingFrames() + 1);
    EXPECT_TRUE(knife->knifeIsCutting);
    const float startY = game->knife->position().y;
    scope.engine().AdvanceSeconds(1.0); // down at 1 unit a second
    EXPECT_NEAR(game->knife->position().y, startY - 1.0f, 0.05f);
    InputScript::TapScreen({270, 480}); // ignored during the stroke
    scope.RunFrames(InputScript::pendingFrames() + 1);
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_EQ(RollPieces(), 6);
    testing::SaveGamePicture("sushi_mid"); // the first roll cut on the board
    scope.engine().AdvanceSeconds(2.0);
    EXPECT_FALSE(knife->knifeIsCutting);
    EXPECT_FLOAT_EQ(game->knife->position().y, 3.5f);
    // A stroke over the gap between two rolls cuts nothing.
    const float gap = 16.4f; // between roll 2 (12.5..15.5) and roll 3 (17.5..20.5)
    while (game->knife->position().x + 3 * 1.94f < gap) scope.RunFrames(1);
    InputScript::TapScreen({270, 480});
    scope.RunFrames(InputScript::pendingFrames() + 1);
    scope.engine().AdvanceSeconds(2.0);
    EXPECT_EQ(RollPieces(), 6);
    // The glide ends at x 30: the win without another tap.
    ASSERT_TRUE(scope.RunUntil([&] { return Panel() == nullptr; }));
    testing::SaveGamePicture("sushi_end");
    ExpectWon("CuttingSushi");
}

TEST_F(WorldMiniGameTest, SushiPlaysAgainAfterARestartWithoutTheTipSignal) {
    SmallGamePanel* panel = Open("CuttingSushi");
    ASSERT_NE(panel, nullptr);
    CuttingSushiManager* first = CuttingSushiManager::S();
    panel->OnAgainBtnClick();
    scope.RunFrames(3);
    EXPECT_EQ(Engine::Object::FindFirst<CuttingSushiManager>() == first, false);
    CuttingSushiManager* again = CuttingSushiManager::S();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_TRUE(again->m_IsStarting);
    const float x = again->knife->position().x;
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_NEAR(again->knife->position().x, x + 3.0f, 0.1f);
}

TEST_F(WorldMiniGameTest, PictureOfSushiCutting) {
    Engine::Screen::SetResolution(540, 960);
    ASSERT_NE(Open("CuttingSushi"), nullptr);
    scope.engine().AdvanceSeconds(0.4);
    InputScript::TapScreen({270, 480});
    scope.RunFrames(InputScript::pendingFrames() + 1);
    scope.engine().AdvanceSeconds(2.4); // cut, the knife on its way up
    testing::ExpectGamePicture("sushi_cutting");
}

// ---- the headless win scripts ----

struct WinScript {
    const char* file;
    const char* scene;
    uint32_t seed = 0; // the script's --seed, where the game draws its layout
    int width = 1080, height = 1920; // the screen (world points and any tap on the game follow its shape)
};

class WorldWinScriptTest : public WorldMiniGameTest, public ::testing::WithParamInterface<WinScript> {};

// What `corbell --start minigame:NAME --input-script FILE` plays: the script
// from the panel's opening to the success panel, with no missed step.
TEST_P(WorldWinScriptTest, WinsWithEveryStepFound) {
    std::ifstream in(std::filesystem::path(CORBELL_SOURCE_DIR) / "tests/integration/scripts" / GetParam().file);
    std::stringstream script;
    script << in.rdbuf();
    ASSERT_FALSE(script.str().empty()) << GetParam().file;
    Engine::Screen::SetResolution(GetParam().width, GetParam().height);
    if (GetParam().seed != 0) Engine::EngineRandom::Seed(GetParam().seed);
    OpenGame(GetParam().scene, std::string("SmallGame_") + GetParam().scene);
    ASSERT_TRUE(InputScript::Parse(script.str()));
    // The script ends waiting for the success panel's button.
    ASSERT_TRUE(scope.RunUntil([] { return InputScript::pendingFrames() == 0; }));
    EXPECT_EQ(log.Count(std::string("SmallGamePanel: ") + GetParam().scene + " won, the success panel opens"), 1);
    EXPECT_EQ(log.Count("InputScript:"), 0) << ::testing::PrintToString(log.OfType(Engine::LogKind::Error));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, WorldWinScriptTest,
    ::testing::Values(WinScript{"link-line-win.txt", "LinkLine"}, WinScript{"pull-the-pin-win.txt", "PullThePin"},
                      WinScript{"wipe-phone-win.txt", "WipePhone"}, WinScript{"photo-win.txt", "Photo"},
                      WinScript{"photo-charging-win.txt", "PhotoCharging"}, WinScript{"love-ball-win.txt", "LoveBall"},
                      WinScript{"sushi-win.txt", "CuttingSushi"}, WinScript{"fly-cutters-win.txt", "FlyCutters", 7},
                      // a short wide screen, where the world and the board shrink to fit
                      WinScript{"link-line-win.txt", "LinkLine", 0, 768, 1024},
                      WinScript{"pull-the-pin-win.txt", "PullThePin", 0, 768, 1024},
                      WinScript{"love-ball-win.txt", "LoveBall", 0, 768, 1024},
                      WinScript{"fly-cutters-win.txt", "FlyCutters", 7, 768, 1024},
                      // where the camera rises or the cue moves over the world
                      WinScript{"wipe-phone-win.txt", "WipePhone", 0, 768, 1024},
                      WinScript{"photo-win.txt", "Photo", 0, 768, 1024},
                      WinScript{"photo-charging-win.txt", "PhotoCharging", 0, 768, 1024},
                      WinScript{"photo-charging-win.txt", "PhotoCharging", 0, 960, 1280},
                      WinScript{"sushi-win.txt", "CuttingSushi", 0, 768, 1024}),
    [](const auto& info) {
        std::string name = info.param.scene;
        if (info.param.width != 1080)
            name += "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
        return name;
    });

} // namespace
} // namespace Corbell::Game
