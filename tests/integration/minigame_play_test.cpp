// Mini-games a player plays over a chat level: the game started as a player
// starts it, the mini-game panel opened for the level just completed, and
// the game played by scripted taps on the simulated clock; what the
// analytics stand-ins received, the saved counters, the scene gone, and the
// picture of the game.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/core/results/SuccessPanel.h"
#include "game/minigames/ClacPrice.h"
#include "game/minigames/CloseClock.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "game/minigames/SmallGamePanel.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "tests/integration/minigame_fixture.h"
#include "tests/integration/screen_checks.h"

namespace Corbell::Game {
namespace {

using testing::ExpectPicture;
using testing::LoadedCopies;
using testing::MiniGamePlayTest;

TEST_F(MiniGamePlayTest, CloseTheClockIsWonByTappingTheClockThroughThePanel) {
    Engine::EngineRandom::Seed(7);
    SmallGamePanel* panel = OpenAfterLevel(1);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(SceneLoaded("CloseClock")) << panel->currentItem()->SceneNameStr() << ::testing::PrintToString(log.OfType(Engine::LogKind::Error));
    auto* mgr = dynamic_cast<CloseClockManager*>(SmallGameMgrBase::S());
    ASSERT_NE(mgr, nullptr);
    scope.RunFrames(2);
    EXPECT_EQ(mgr->currentShowSceneIndex(), 0);
    const int need = mgr->NeedClickCount;
    EXPECT_GE(need, 4);
    EXPECT_LE(need, 6);
    EXPECT_EQ(mgr->m_RemainCountText->text(), std::to_string(need));
    EXPECT_EQ(panel->titleText()->text(), "Turn off the alarm!");
    scope.engine().AdvanceSeconds(0.6); // the mask lifts, the gate opens
    EXPECT_TRUE(mgr->IsStarting());
    testing::SaveGamePicture("close_clock_start");
    // The corners that bound the clock's jumps are not drawn; the count says what it counts.
    for (const char* corner : {"CloseClock/Variant0/LeftBottom", "CloseClock/Variant0/RightTop"})
        EXPECT_EQ(Engine::SceneObject::Find(corner)->GetComponent<Engine::Image>(), nullptr) << corner;
    EXPECT_EQ(Engine::SceneObject::Find("CloseClock/Remain/Caption")->GetComponent<Engine::Text>()->text(),
              "Taps left");

    for (int i = 1; i <= need; ++i) {
        ASSERT_TRUE(Engine::InputScript::TapObject("CloseClock/Variant0/Clock"));
        scope.RunFrames(Engine::InputScript::pendingFrames());
        if (i == 2) testing::SaveGamePicture("close_clock_mid"); // the tap's burst where the clock was
        if (i < need) {
            ASSERT_EQ(SmallGameMgrBase::S(), mgr);
            EXPECT_EQ(mgr->currentClickCount, i);
            EXPECT_EQ(mgr->m_RemainCountText->text(), std::to_string(need - i));
        }
    }
    scope.RunFrames(5);
    testing::SaveGamePicture("close_clock_end");
    // The success panel says what was achieved.
    auto* success = dynamic_cast<SuccessPanel*>(Ostrel::UIMgr::S()->FindPanel(UIID::SuccessPanel));
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->titleText()->text(), "Alarm off!");
    EXPECT_FALSE(success->progressText()->sceneObject()->activeOwn()); // the level's only puzzle
    EXPECT_FALSE(SceneLoaded("CloseClock"));
    EXPECT_EQ(SmallGameMgrBase::S(), nullptr);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 1);
    EXPECT_EQ(Analytics(), (std::vector<std::string>{"gt_start_play:ectype_name=1", "gt_start_play:ectype_name=1_0",
                                                     "game_end:game_type=smallGameLevel:game_id=2",
                                                     "gt_end_play:ectype_name=1_0:result=success"}));
}

// ---- price keypad ----

// A title wraps and shrinks until it shows whole in the bar's title box,
// and a short one after it is back at the box's own size.
TEST_F(MiniGamePlayTest, EveryTitleShowsWholeInTheBar) {
    SmallGamePanel* panel = OpenAfterLevel(1);
    ASSERT_NE(panel, nullptr);
    Engine::Text* label = panel->titleText();
    // Read before any title is sent, as the size the last, short title has to come back to.
    const int ownSize = label->fontSize();
    const Engine::Rect box = label->rectTransform()->rect();
    std::string longest; // more than the box holds at any size
    for (int i = 0; i < 200; ++i) longest += "word ";
    // The order matters: the longest title drives the font down to its smallest size, and only a
    // short title after it can show that the size is worked out afresh and not carried over.
    for (const std::string& title :
         {std::string("Delete the green messages"), std::string("Nettoie la photo d’un seul geste"), longest,
          std::string("Turn off the alarm!")}) {
        // No frame runs between this event and the checks, so the title has to be fitted by the
        // time Send returns.
        Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameTitleName, {title});
        if (title == longest) {
            // This title cannot fit even at the smallest size, so the checks on width, height and
            // full text are skipped for it.
            EXPECT_EQ(label->fontSize(), SmallGamePanel::kSmallestTitleSize); // no smaller than that
            continue;
        }
        const std::vector<std::string> lines = label->Lines();
        std::string shown;
        for (const std::string& line : lines) {
            shown += (shown.empty() ? "" : " ") + line;
            EXPECT_LE(Engine::Text::MeasureWidth(line, static_cast<float>(label->fontSize())), box.width) << line;
        }
        // Joining the lines with single spaces must give the title back, which shows that wrapping
        // dropped or cut no word.
        EXPECT_EQ(shown, title);
        // A line is taken as 1.2 times the font size: two lines at size 30 need 72 units of the
        // box's height.
        EXPECT_LE(static_cast<float>(lines.size()) * 1.2f * static_cast<float>(label->fontSize()), box.height) << title;
        // Only "Turn off the alarm!", at 19 bytes, is under the limit; the green messages title
        // has 25.
        if (title.size() < 20) {
            EXPECT_EQ(label->fontSize(), ownSize) << title;
        }
        if (title == "Delete the green messages") {
            EXPECT_EQ(lines.size(), 1u) << "a little smaller on one line rather than two lines";
            EXPECT_GE(label->fontSize(), ownSize * 3 / 4);
        }
    }
}

TEST_F(MiniGamePlayTest, ThePriceKeypadIsWonByTypingThreeSums) {
    Engine::EngineRandom::Seed(5);
    ASSERT_NE(OpenGame("ClacPrice", "SmallGame_ClacPrice"), nullptr);
    scope.engine().AdvanceSeconds(0.6);
    auto* game = Engine::Object::FindFirst<ClacPriceManager>();
    ASSERT_NE(game, nullptr);
    std::vector<int> firsts;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int a = game->numberA, b = game->numberB;
        firsts.push_back(a);
        EXPECT_GE(a, 5);
        EXPECT_LT(a, 30);
        EXPECT_GE(b, 5);
        EXPECT_LE(a + b, 50);
        EXPECT_EQ(game->numberAText->text(), std::to_string(a));
        if (round == 0) testing::SaveGamePicture("price_keypad_start");
        TypeOnKeypad(a + b);
        EXPECT_TRUE(game->m_IsCalcResult);
        if (round == 1) testing::SaveGamePicture("price_keypad_mid"); // a right sum, in green
        scope.engine().AdvanceSeconds(1.1);
        if (round < 2) {
            ASSERT_EQ(Engine::Object::FindFirst<ClacPriceManager>(), game);
        }
    }
    scope.RunFrames(3);
    scope.engine().AdvanceSeconds(0.5);
    testing::SaveGamePicture("price_keypad_end");
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(LoadedCopies("ClacPrice"), 0);
    EXPECT_EQ(Player()->GetUserPassCurrentLevelSmallGameCount(), 1);
    std::sort(firsts.begin(), firsts.end());
    EXPECT_EQ(std::adjacent_find(firsts.begin(), firsts.end()), firsts.end()) << "a first price repeated";
}

TEST_F(MiniGamePlayTest, AWrongSumIsRedUntilClearedAndAgainStartsAFreshKeypad) {
    ASSERT_NE(OpenGame("ClacPrice", "SmallGame_ClacPrice"), nullptr);
    scope.engine().AdvanceSeconds(0.6);
    auto* game = Engine::Object::FindFirst<ClacPriceManager>();
    ASSERT_NE(game, nullptr);
    // A fixed pair makes 19 the right sum whatever was drawn. The price texts still show the drawn
    // pair, but nothing below reads them.
    game->numberA = 12;
    game->numberB = 7;
    struct Step {
        int key;
        const char* shown;
        bool green;
    };
    // 1 is red; 9 makes 19, green; keys are then held for 1 s.
    for (const Step& s : {Step{1, "1", false}, Step{9, "19", true}, Step{4, "19", true}}) {
        // The keys are sent as events with no frame between them, so the 1 s hold that starts at
        // 19 is still on when the 4 arrives, and the 4 must change nothing.
        Ostrel::EventSystem::S().Send(EventID::OnClickNumberBtn, Ostrel::MakeArgs(s.key));
        EXPECT_EQ(game->resultText->text(), s.shown);
        // Comparing the green and red parts tells right from wrong without tying the test to exact
        // shades.
        EXPECT_EQ(game->resultText->color().g > game->resultText->color().r, s.green) << s.shown;
    }
    scope.engine().AdvanceSeconds(1.1);
    EXPECT_EQ(game->m_CurrentCalcCount, 1);
    EXPECT_EQ(game->resultText->text(), "");
    // A wrong entry only lengthens with more digits; the clear key empties it.
    game->numberA = 12;
    game->numberB = 7;
    TypeOnKeypad(2);
    TypeOnKeypad(0);
    EXPECT_EQ(game->resultText->text(), "20");
    // Up to the digits of the largest sum the game asks (50: two), so the
    // entry stays inside its box however often the keys are tapped.
    TypeOnKeypad(111111);
    EXPECT_EQ(game->resultText->text(), "20");
    EXPECT_LE(game->resultText->preferredWidth(), game->resultText->rectTransform()->rect().width);
    ASSERT_TRUE(Engine::InputScript::TapObject("ClacPrice/Variant0/Key_Clear"));
    scope.RunFrames(Engine::InputScript::pendingFrames());
    EXPECT_EQ(game->resultText->text(), "");
    // The loss road: again gives a fresh keypad and no pass.
    Panel()->OnAgainBtnClick();
    scope.RunFrames(3);
    auto* fresh = Engine::Object::FindFirst<ClacPriceManager>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, game);
    // The old keypad had one sum counted, so a zero here shows that the count started over with
    // the new scene.
    EXPECT_EQ(fresh->m_CurrentCalcCount, 0);
    EXPECT_EQ(Player()->GetUserPassCurrentLevelSmallGameCount(), 0);
}

TEST(ClacPriceRanges, TheSecondPriceKeepsTheSumAndAnEmptyRangeAnswersItsLowerBound) {
    ClacPriceManager game;
    // The upper bound is left out of the draw, so 15 to 16 can only give 15. The second price then
    // runs from 3 up to 20 - 15 = 5.
    game.num_1_min = 15;
    game.num_1_max = 16;
    game.num_2_min = 3;
    game.num_2_max = 30;
    game.sumMax = 20;
    Engine::EngineRandom::Seed(1);
    // Each Init draws again, and twenty draws give a value outside the range a fair chance to turn
    // up.
    for (int i = 0; i < 20; ++i) {
        game.Init();
        EXPECT_EQ(game.numberA, 15);
        EXPECT_GE(game.numberB, 3);
        EXPECT_LE(game.numberB, 5);
    }
    game.sumMax = 16; // 16 - 15 + 1 = 2 <= 3: no second price fits
    game.Init();
    EXPECT_EQ(game.numberB, 3);
}

TEST_F(MiniGamePlayTest, PictureOfThePriceKeypad) {
    Engine::Screen::SetResolution(540, 960);
    Engine::EngineRandom::Seed(3);
    ASSERT_NE(OpenGame("ClacPrice", "SmallGame_ClacPrice"), nullptr);
    auto* game = Engine::Object::FindFirst<ClacPriceManager>();
    ASSERT_NE(game, nullptr);
    // Opening the panel has already used up random numbers, so the seed is set again right before
    // the pair that the picture shows.
    Engine::EngineRandom::Seed(3); // the drawn pair depends on nothing before
    // First prices remembered from the opening could change what the same seed gives, so they are
    // cleared before Init draws.
    game->aryNum_1.clear();
    game->Init();
    scope.engine().AdvanceSeconds(1.0);
    // Checked ahead of the picture, so that a part missing from the screen is reported by its path
    // and not just as a difference in the image.
    for (const char* part : {"ClacPrice/Variant0/PriceA", "ClacPrice/Variant0/PriceB", "ClacPrice/Variant0/Result",
                             "ClacPrice/Variant0/Key_0", "ClacPrice/Variant0/Key_9", "ClacPrice/Variant0/Key_Clear"})
        EXPECT_TRUE(Engine::InputScript::ScreenPointOf(part).has_value()) << part;
    ExpectPicture("price_keypad");
}

// On every screen shape from 9:21 to 3:4 the whole keypad (the prices, the
// sum and every key) lies between the header and the banner's place (50 dp
// high at most as wide as the screen: 320 dp), with room to spare, and its
// keys take taps where they are drawn.
struct ScreenShape {
    int width, height;
    float clearBelow; // canvas units (the canvas is 1080 wide) kept above the banner's place
};
void PrintTo(const ScreenShape& s, std::ostream* os) { *os << s.width << " x " << s.height; }
// The bottom and top (screen pixels, y up) of an object, through its canvas's camera.
std::array<float, 2> span(const std::string& path) {
    const Engine::SceneObject* go = Engine::SceneObject::Find(path);
    const Engine::Canvas* canvas = go ? go->GetComponentInParent<Engine::Canvas>() : nullptr;
    EXPECT_NE(canvas, nullptr) << path;
    if (canvas == nullptr) return std::array<float, 2>{0, 0};
    const Engine::Camera* cam = canvas->rootCanvas()->worldCamera();
    const auto corners = go->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    return std::array<float, 2>{Engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]).y,
                                Engine::RectTransformUtility::WorldToScreenPoint(cam, corners[1]).y};
}
class PriceKeypadShapes : public MiniGamePlayTest, public ::testing::WithParamInterface<ScreenShape> {};

TEST_P(PriceKeypadShapes, TheKeypadLiesBetweenTheHeaderAndTheBannersPlace) {
    const ScreenShape c = GetParam();
    Engine::Screen::SetResolution(c.width, c.height);
    ASSERT_NE(OpenGame("ClacPrice", "SmallGame_ClacPrice"), nullptr);
    scope.engine().AdvanceSeconds(0.6);
    const float unit = static_cast<float>(c.width) / 1080.0f; // screen pixels a canvas unit
    const float bannerTop = testing::BannerTop(c.width);
    const auto header = span("SmallGamePanel(Clone)/Top");
    EXPECT_NEAR(header[1], static_cast<float>(c.height), 1.0f);
    EXPECT_NEAR(header[1] - header[0], 200.0f * unit, 1.0f);
    for (const char* part : {"PriceA", "PriceB", "Result", "Key_1", "Key_3", "Key_Clear", "Key_0"}) {
        const std::string path = std::string("ClacPrice/Variant0/") + part;
        EXPECT_TRUE(Engine::InputScript::ScreenPointOf(path).has_value()) << part;
        const auto b = span(path);
        EXPECT_GT(b[0], bannerTop + c.clearBelow * unit) << part << " reaches down to " << b[0];
        EXPECT_LT(b[1], header[0] - 32.0f * unit) << part << " reaches up to " << b[1];
    }
    auto* game = Engine::Object::FindFirst<ClacPriceManager>();
    ASSERT_NE(game, nullptr);
    game->numberA = 30;
    game->numberB = 20;
    TypeOnKeypad(73);
    EXPECT_EQ(game->resultText->text(), "73");
    testing::SaveGamePicture("price_keypad_" + std::to_string(c.width) + "x" + std::to_string(c.height));
}

// 540 x 960 keeps the 40 px (80 units) it had; the others at least 32 units.
INSTANTIATE_TEST_SUITE_P(FromNineByTwentyOneToThreeByFour, PriceKeypadShapes,
                         ::testing::Values(ScreenShape{540, 960, 80}, ScreenShape{768, 1024, 32},
                                           ScreenShape{960, 1280, 32}, ScreenShape{1080, 2520, 32},
                                           ScreenShape{720, 1680, 32}),
                         [](const ::testing::TestParamInfo<ScreenShape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The panel's tips and its loss note (and close the clock's count) hang under
// the header and stay above the banner's place on the tallest and the widest
// shapes alike.
class PanelLabelShapes : public MiniGamePlayTest, public ::testing::WithParamInterface<std::array<int, 2>> {};

TEST_P(PanelLabelShapes, TheTipsAndTheLossNoteLieBetweenTheHeaderAndTheBannersPlace) {
    const auto [width, height] = GetParam();
    Engine::Screen::SetResolution(width, height);
    SmallGamePanel* panel = OpenGame("CloseClock", "SmallGame_CloseClock");
    ASSERT_NE(panel, nullptr);
    scope.engine().AdvanceSeconds(0.6);
    Ostrel::EventSystem::S().Send(EventID::OnShowFloatMessage, Ostrel::MakeArgs(std::string("Out of taps")));
    ASSERT_TRUE(panel->noteObj()->activeInTree());
    Engine::Transform* tips = panel->sceneObject()->transform()->Find("Tips");
    ASSERT_NE(tips, nullptr);
    tips->sceneObject()->SetActive(true); // hidden while played: shown here to measure
    scope.engine().AdvanceSeconds(0.5); // the note has popped in to its full size
    const float unit = static_cast<float>(width) / 1080.0f;
    const float bannerTop = testing::BannerTop(width);
    const auto header = span("SmallGamePanel(Clone)/Top");
    EXPECT_NEAR(header[1], static_cast<float>(height), 1.0f);
    for (const char* part : {"SmallGamePanel(Clone)/Tips", "SmallGamePanel(Clone)/Note", "CloseClock/Remain"}) {
        const auto b = span(part);
        EXPECT_LT(b[1], header[0] - 20.0f * unit) << part << " reaches up to " << b[1];
        EXPECT_GT(b[0], bannerTop + 20.0f * unit) << part << " reaches down to " << b[0];
    }
    testing::SaveGamePicture("panel_labels_" + std::to_string(width) + "x" + std::to_string(height));
}

INSTANTIATE_TEST_SUITE_P(FromNineByTwentyOneToThreeByFour, PanelLabelShapes,
                         ::testing::Values(std::array<int, 2>{1080, 2520}, std::array<int, 2>{540, 960},
                                           std::array<int, 2>{768, 1024}, std::array<int, 2>{960, 1280}),
                         [](const ::testing::TestParamInfo<std::array<int, 2>>& info) {
                             return std::to_string(info.param[0]) + "x" + std::to_string(info.param[1]);
                         });

// ---- the panel's roads ----

TEST_F(MiniGamePlayTest, TwoWinsSendOneGameEndAndCountOnePass) {
    ASSERT_NE(OpenAfterLevel(1), nullptr);
    // Both events are sent with no frame between them, so the second arrives while the first win
    // is still waiting for the panel to close.
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
    // Jump and again in the frame before the success panel do nothing.
    Panel()->OnJumpBtnClick();
    Panel()->OnAgainBtnClick();
    Ostrel::EventSystem::S().Send(EventID::RestartSmallGame);
    scope.RunFrames(5);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(LoadedCopies("CloseClock"), 0);
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 1);
    const auto events = Analytics();
    // Events are counted here, not compared as a list: one win reported, and no attempt reported
    // as uncompleted by the again click or the restart event.
    EXPECT_EQ(std::count(events.begin(), events.end(), "game_end:game_type=smallGameLevel:game_id=2"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "gt_end_play:ectype_name=1_0:result=uncompleted"), 0);
}

TEST_F(MiniGamePlayTest, JumpUnderTheTestSwitchPassesWithoutGameEnd) {
    ASSERT_NE(OpenAfterLevel(1), nullptr);
    // With this switch on, the jump passes the game at once; without it, the jump depends on a
    // rewarded video and leaves the game running if none is ready.
    GameplayMgr::S()->SetCheatingForTest(true);
    scope.engine().AdvanceSeconds(0.6); // the mask is gone
    ASSERT_TRUE(Engine::InputScript::TapObject("SmallGamePanel(Clone)/Top/Jump"));
    scope.RunFrames(Engine::InputScript::pendingFrames() + 3);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(LoadedCopies("CloseClock"), 0);
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 1);
    EXPECT_EQ(Analytics(), (std::vector<std::string>{"gt_start_play:ectype_name=1", "gt_start_play:ectype_name=1_0",
                                                     "gt_end_play:ectype_name=1_0:result=success"}));
}

TEST_F(MiniGamePlayTest, AgainReportsTheAttemptThenPlaysAFreshScene) {
    SmallGamePanel* panel = OpenAfterLevel(1);
    ASSERT_NE(panel, nullptr);
    scope.engine().AdvanceSeconds(0.6);
    SmallGameMgrBase* first = SmallGameMgrBase::S();
    ASSERT_NE(first, nullptr);
    // The button is hidden first so that finding it active at the end can only be the work of the
    // restart.
    Ostrel::EventSystem::S().Send(EventID::OnChangeSmallGameBtnState, Ostrel::MakeArgs(false));
    EXPECT_FALSE(panel->againBtn()->sceneObject()->activeOwn());
    panel->OnAgainBtnClick();
    panel->OnAgainBtnClick(); // a second restart while the first is pending is ignored
    EXPECT_TRUE(panel->restartPending());
    scope.RunFrames(3);
    EXPECT_FALSE(panel->restartPending());
    // One copy, not two: the old scene has to be unloaded as the new one comes in.
    EXPECT_EQ(LoadedCopies("CloseClock"), 1);
    ASSERT_NE(SmallGameMgrBase::S(), nullptr);
    EXPECT_NE(SmallGameMgrBase::S(), first);
    EXPECT_FALSE(SmallGameMgrBase::S()->IsStarting()); // the new scene's own 0.5 s
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_TRUE(SmallGameMgrBase::S()->IsStarting());
    EXPECT_TRUE(panel->againBtn()->sceneObject()->activeOwn());
    EXPECT_TRUE(panel->jumpBtn()->sceneObject()->activeOwn());
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 0);
    const auto events = Analytics();
    // Two clicks on again but one report, because the ignored second click must not report the
    // attempt again.
    EXPECT_EQ(std::count(events.begin(), events.end(), "gt_end_play:ectype_name=1_0:result=uncompleted"), 1);
    EXPECT_EQ(Player()->GetLevelPassCount(0), 0);
}

TEST_F(MiniGamePlayTest, AJumpDuringARestartLeavesNoScene) {
    ASSERT_NE(OpenAfterLevel(1), nullptr);
    GameplayMgr::S()->SetCheatingForTest(true);
    // No frame runs between the restart and the jump, so the jump meets a restart that is still
    // pending. Unlike a jump after a win, it is honoured, and the pending restart must not load a
    // scene once the panel has closed.
    Ostrel::EventSystem::S().Send(EventID::RestartSmallGame);
    Panel()->OnJumpBtnClick();
    scope.RunFrames(5);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(LoadedCopies("CloseClock"), 0);
    EXPECT_EQ(SmallGameMgrBase::S(), nullptr);
}

TEST_F(MiniGamePlayTest, ALevelWithoutItemClosesThePanelAndReportsNothing) {
    // OpenAfterLevel cannot be used here: it expects the level to have a mini-game and waits for a
    // current item, and this level gives neither.
    EXPECT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    ASSERT_TRUE(scope.RunUntil([&] { return Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel) != nullptr; }));
    Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::MainGamePanel);
    Player()->UpdateLevel(4); // entry 3 has no mini-game
    Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameData);
    Ostrel::UIMgr::S()->OpenTopPanel(UIID::SmallGamePanel, Ostrel::PanelListener());
    // The panel never gets an item to wait for, so the logged message is the sign that it has
    // looked for one and found nothing.
    ASSERT_TRUE(scope.RunUntil([&] { return log.Count("游戏数据为空3") > 0; }));
    scope.RunFrames(3);
    EXPECT_EQ(Panel(), nullptr);
    // Only the chat level's own start is there; the panel closed before reporting a mini-game
    // start.
    EXPECT_EQ(Analytics(), std::vector<std::string>{"gt_start_play:ectype_name=1"});
}

TEST(SmallGamePanelDuration, IsTheWholeSecondsOfThePlay) {
    Engine::DateTime start{};
    start.year = 2026;
    start.month = 1;
    start.day = 1;
    start.hour = 10;
    Engine::DateTime end = start;
    end.minute = 1;
    end.second = 5;
    // From 10:00:00 to 10:01:05 is 60 + 5 = 65 seconds. With the two swapped the answer is 0, not
    // -65, so a clock set back during play gives no negative duration.
    EXPECT_EQ(SmallGamePanel::WholeSecondsBetween(start, end), 65);
    EXPECT_EQ(SmallGamePanel::WholeSecondsBetween(end, start), 0);
}

TEST_F(MiniGamePlayTest, PictureOfCloseTheClock) {
    Engine::Screen::SetResolution(540, 960);
    // Seeded before the scene loads, so that what it draws at random is the same in every picture.
    Engine::EngineRandom::Seed(3);
    ASSERT_NE(OpenAfterLevel(1), nullptr);
    scope.engine().AdvanceSeconds(1.0);
    // The board: the clock, both markers and the count under the panel's bar.
    for (const char* part : {"CloseClock/Variant0/Clock", "CloseClock/Variant0/LeftBottom", "CloseClock/Variant0/RightTop",
                             "CloseClock/Remain", "SmallGamePanel(Clone)/Top/Title"})
        EXPECT_TRUE(Engine::InputScript::ScreenPointOf(part).has_value()) << part;
    ExpectPicture("close_clock");
}

} // namespace
} // namespace Corbell::Game
