/*
 * Drives the wood block scene's display from outside and reads back what it shows. A test starts
 * the scene at a tutorial step and score, sends game events or presses buttons, runs frames or
 * advances the engine clock, then checks labels, panel requests, controller state or the log. The
 * player record, chest countdown and controller are shared with the display, so tests also write
 * to them directly. Some effects are immediate and others wait for a later frame or timer, so the
 * order of event, frames and check matters. Two tests render the screen and count pixels by
 * colour.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "game/core/base/EventID.h"
#include "game/woodblock/WoodChest.h"
#include "game/woodblock/WoodMainPanel.h"
#include "game/woodblock/WoodProps.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderTestUtil.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/game/woodblock/wood_test_support.h"

namespace Corbell::Game {
namespace {

using testing::WoodSceneTest;

class WoodHud : public WoodSceneTest {
protected:
    std::string Label(int k) const { return hud->m_SandTxt[static_cast<std::size_t>(k)]->text(); }
};

TEST_F(WoodHud, TheHourglassIsDueWhenTheScorePassesAMultipleOfTheSegment) {
    struct Case {
        int from, to, lines;
        bool due;
        // Expected segment within the 3000-point cycle: 2150 gives 2, 1200 gives 1, and 3000 wraps
        // to 0.
        int d;
    };
    Start(5);
    // A segment is 1000 points, and a case is due when from and to lie in different thousands.
    // 1900 to 2150 goes from 1 to 2 and is due; 2000 to 2100 stays in 2 and is not, since starting
    // on a multiple is not passing it.
    for (Case c : {Case{2999, 3000, 0, true, 0}, Case{1900, 2150, 0, true, 2}, Case{2000, 2100, 0, false, 2},
                   Case{0, 990, 2, false, 0}, Case{500, 1200, 1, true, 1}}) {
        Send(EventID::OnWoodGameStart, Ostrel::MakeArgs(c.from));
        // Counted after the start event and before the clearing, so the difference holds only what
        // the clearing asked for.
        const int before = Requests(36);
        // The arguments are the new total, the points gained and the number of lines cleared.
        Send(EventID::OnEliminateBlocks, Ostrel::MakeArgs(c.to, c.to - c.from, c.lines));
        // The segment is already right before a frame has run; only the panel comes later.
        EXPECT_EQ(hud->HourglassData(), c.d) << c.to;
        scope.RunFrames(3);
        // With lines cleared the panel waits 0.7 s after the board stopped.
        if (c.lines > 0) {
            EXPECT_EQ(Requests(36), before) << c.to;
            scope.engine().AdvanceSeconds(0.75);
        }
        EXPECT_EQ(Requests(36), before + (c.due ? 1 : 0)) << c.to;
        EXPECT_EQ(ctrl->CurrentState(), c.due ? "Wait" : "Game") << c.to;
        // A due case leaves the controller in Wait, so play is resumed here before the next case
        // starts.
        ctrl->ChangeFsmState(WoodenCtrlFsmState::Game);
        scope.RunFrames(2);
    }
    // 3000: a new cycle; its labels show where its segments fill.
    Send(EventID::OnEliminateBlocks, Ostrel::MakeArgs(3000, 10, 0));
    EXPECT_FLOAT_EQ(hud->m_HourglassSlider->value(), 0.0f);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(hud->m_SandToggles[static_cast<std::size_t>(k)]->isOn());
    // The labels come in pairs, two for each segment's end: 3000 + 1000, + 2000 and + 3000.
    const char* labels[] = {"4000", "4000", "5000", "5000", "6000", "6000"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Label(k), labels[k]);
    EXPECT_EQ(hud->m_ScoreTxt[0]->text(), "3000");
}

TEST_F(WoodHud, NoHourglassAtTheStartAndOnePushedOutOfTheSlotStaysOwed) {
    Start(5, 0, 2500);
    scope.RunFrames(3);
    // Starting at 2500 is not a crossing, although 2000 lies below it.
    EXPECT_EQ(Requests(36), 0);
    EXPECT_EQ(hud->m_ScoreTxt[0]->text(), "2500");
    // The loss's action replaces the hourglass in the same frame.
    Send(EventID::OnEliminateBlocks, Ostrel::MakeArgs(3010, 510, 0));
    // The pending action has a single slot. This empty one must be set after the event and before
    // a frame runs, so that it overwrites the waiting hourglass.
    ctrl->DoActionInNextUpdatye([] {});
    scope.RunFrames(3);
    EXPECT_EQ(Requests(36), 0);
    // The next clearing opens it, though it crosses no multiple.
    Send(EventID::OnEliminateBlocks, Ostrel::MakeArgs(3100, 90, 0));
    scope.RunFrames(3);
    // 3010 and 3100 lie in the same thousand, so this request can only be the one still owed.
    EXPECT_EQ(Requests(36), 1);
}

// The label holds for about 1.3 s, then drops by at most 33 roughly every 0.01 s. A cut of 100
// from 600 runs 567, 534, 501, 500, seen as seconds 27, 54 and 21 before the last step of 1. From
// 40 the first step leaves 7, and the next stops at 0 instead of going negative.
TEST_F(WoodHud, TheChestCutCountsDownInStepsOf33AndStopsAtZero) {
    struct Case {
        int left, cut;
        std::vector<std::pair<double, std::string>> shown; // seconds after the cut, seconds label
        // Countdown left at the end; 3600 also marks the case where the chest opened, which is the
        // one that expects a request.
        int end;
    };
    // A cut to 0 opens the chest in that frame of free play, which starts a new hour.
    for (const Case& c : {Case{600, 32, {{1.29, "00"}, {1.32, "28"}}, 568},
                          Case{600, 100, {{1.295, "00"}, {1.305, "27"}, {1.315, "54"}, {1.325, "21"}}, 500},
                          Case{40, 100, {{1.305, "07"}}, 3600}}) {
        Start(5);
        TreasureChestDataMgr::S().m_LeftCountDown = c.left;
        hud->SetLeftTime(0);
        Send(EventID::OnReduceTimeCountDown, Ostrel::MakeArgs(c.cut));
        EXPECT_TRUE(hud->IsAnimaTime());
        double at = 0;
        for (const auto& [t, sec] : c.shown) {
            // The times in the table count from the cut, so only the gap since the previous check
            // is advanced.
            scope.engine().AdvanceSeconds(t - at);
            at = t;
            EXPECT_EQ(hud->m_MainChestBtn->m_TimeText[1]->text(), sec) << c.cut << " at " << t;
        }
        // Leaves time for the steps after the last one checked, such as 501 to 500.
        scope.engine().AdvanceSeconds(0.1);
        EXPECT_FALSE(hud->IsAnimaTime());
        EXPECT_EQ(TreasureChestDataMgr::S().m_LeftCountDown, c.end);
        EXPECT_EQ(Requests(37), c.end == 3600 ? 1 : 0);
        // Start runs once per case, so the scene is taken down by hand in between. The test
        // framework calls TearDown again after the body, so it has to bear a second call. The
        // frame run afterwards lets the destroyed roots go before the next Start.
        TearDown();
        for (auto* root : ctrl->sceneObject()->scene().GetRootObjects()) Engine::Object::Destroy(root);
        scope.RunFrames(1);
    }
}

TEST_F(WoodHud, TutorialStagesShowTheirGroupsTextAndHand) {
    struct Case {
        int g, s;
        int groups;
        const char* anchor; // of the bubble, "" hidden
        const char* hand;   // animation, "" hidden
    };
    for (Case c : {Case{0, 0, 0, "10T", "1"}, Case{0, 1, 0, "10T", ""}, Case{1, 0, 0, "10T", "1"},
                   Case{2, 0, 1, "10T", "2"}, Case{2, 1, 1, "10T", "2"}, Case{3, 0, 1, "10T", "2"},
                   Case{3, 2, 1, "", "1"}, Case{4, 0, 2, "20T", ""}, Case{4, 1, 2, "20T", ""}, Case{6, 0, 2, "", ""}}) {
        Start(5);
        player->guidNum = c.g;
        player->sonGuidNum = c.s;
        // Clears the bubble first, so that an anchor found below was set by ResetByGuid for this
        // stage.
        hud->SetGuidText(nullptr, "");
        hud->ResetByGuid();
        int shown = 0;
        for (const auto& group : hud->m_GuidObject) shown += group->activeOwn() ? 1 : 0;
        EXPECT_EQ(shown, c.groups) << c.g << "/" << c.s;
        EXPECT_EQ(hud->GuidTextAnchor(), c.anchor) << c.g << "/" << c.s;
        // A hidden hand compares as an empty string, whatever animation it last played.
        EXPECT_EQ(hud->HandShown() ? hud->HandAnimation() : "", c.hand) << c.g << "/" << c.s;
        // In stage 4 the sub-step picks the lifted object: the chest first, then the hourglass.
        // Stage 6 must have put it down again.
        if (c.g == 4 && c.s == 0) {
            EXPECT_EQ(hud->LiftedObject(), hud->m_MainChestBtn->sceneObject());
        }
        if (c.g == 4 && c.s == 1) {
            EXPECT_EQ(hud->LiftedObject(), hud->m_HourglassSlider->sceneObject());
        }
        if (c.g == 6) {
            EXPECT_EQ(hud->LiftedObject(), nullptr);
        }
        TearDown();
        for (auto* root : ctrl->sceneObject()->scene().GetRootObjects()) Engine::Object::Destroy(root);
        scope.RunFrames(1);
    }
}

// The hand is drawn by its skeleton: pointing, clip "2" shows the open and
// the pressing hand in turn (two shades of skin).
TEST_F(WoodHud, ThePointingHandIsDrawnByItsSkeletonAndTaps) {
    Start(2, 0);
    ASSERT_TRUE(hud->HandShown());
    ASSERT_EQ(hud->HandAnimation(), "2");
    Engine::SoftwareRenderer renderer;
    Engine::Surface frame(Engine::Screen::width(), Engine::Screen::height());
    auto near = [](Engine::Color32 c, int r, int g, int b) {
        return std::abs(c.r - r) < 4 && std::abs(c.g - g) < 4 && std::abs(c.b - b) < 4;
    };
    int open = 0, pressing = 0;
    for (int k = 0; k < 6; ++k) {
        scope.engine().AdvanceSeconds(0.1);
        renderer.RenderFrame(frame);
        const int w = frame.width(), h = frame.height();
        // The two poses take turns, so one frame need not show both. The best count of each over
        // six samples, 0.1 s apart, is kept.
        open = std::max(open, Engine::RenderTest::CountPixels(frame, 0, 0, w, h, [&](Engine::Color32 c) {
                            return near(c, 255, 224, 189);
                        }));
        pressing = std::max(pressing, Engine::RenderTest::CountPixels(frame, 0, 0, w, h, [&](Engine::Color32 c) {
                                return near(c, 225, 190, 155);
                            }));
    }
    EXPECT_GT(open, 2000);
    EXPECT_GT(pressing, 2000);
}

TEST_F(WoodHud, StepFourEndsAfterTwoTapsWithNineOfEachProp) {
    Start(4);
    EXPECT_EQ(hud->LiftedObject(), hud->m_MainChestBtn->sceneObject());
    Engine::InputScript::TapScreen({540, 1200});
    // Plays out the scripted tap and one more frame, so the step has moved on before it is read.
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    EXPECT_EQ(player->sonGuidNum, 1);
    EXPECT_EQ(hud->LiftedObject(), hud->m_HourglassSlider->sceneObject());
    Engine::InputScript::TapScreen({540, 1200});
    scope.RunFrames(Engine::InputScript::pendingFrames() + 2);
    EXPECT_EQ(player->guidNum, 5);
    EXPECT_EQ(player->bomCount, 9);
    EXPECT_EQ(player->rotateCount, 9);
    EXPECT_EQ(player->clearerCount, 9);
    EXPECT_EQ(hud->LiftedObject(), nullptr);
    EXPECT_EQ(hud->m_MainBombBtn->m_PopCount->text(), "9");
    EXPECT_EQ(ctrl->CurrentState(), "Game");
}

TEST_F(WoodHud, ReplayingTheBombLessonLeavesOneBomb) {
    Start(2);
    EXPECT_EQ(player->bomCount, 1);
    Send(EventID::OnGuidPuss);
    Send(EventID::OnGuidPuss);
    // The lesson sets the count to one and does not add to it, so repeating it cannot pile up
    // bombs.
    EXPECT_EQ(player->bomCount, 1);
    // A larger stock is cut back as well: 4 becomes 1 when step 3 is set up.
    player->rotateCount = 4;
    player->guidNum = 3;
    hud->ResetByGuid();
    EXPECT_EQ(player->rotateCount, 1);
}

TEST_F(WoodHud, TheStoreWaitsForTheShopAndBackIsRefusedMeanwhile) {
    Start(0);
    ASSERT_TRUE(hud->HandShown());
    hud->m_StoreBtn->onClick().Invoke();
    scope.RunFrames(3);
    EXPECT_EQ(Requests(39), 1);
    EXPECT_EQ(ctrl->CurrentState(), "Wait");
    EXPECT_FALSE(hud->HandShown());
    EXPECT_FALSE(hud->m_BackBtn->interactable());
    // The click is sent even though the button reads as not interactable; neither leaving the
    // scene nor the exit log entry may follow.
    hud->m_BackBtn->onClick().Invoke();
    scope.RunFrames(3);
    EXPECT_NE(Engine::Object::FindFirst<WoodenblockMatrixCtrl>(), nullptr) << "the scene stays";
    EXPECT_EQ(log.Count("c_exit_woodgame"), 0);
    // The shop closes back into the tutorial step, and its hand is up again.
    ctrl->CloseStore();
    scope.RunFrames(3);
    EXPECT_EQ(ctrl->CurrentState(), "Guid");
    EXPECT_TRUE(hud->HandShown());
    EXPECT_EQ(hud->HandAnimation(), "1");
}

TEST_F(WoodHud, AHandTheTutorialHidWhileTheShopWasOpenStaysHidden) {
    Start(0);
    hud->m_StoreBtn->onClick().Invoke();
    player->sonGuidNum = 1; // the step whose hand is down
    // Closing the shop must follow the step as it is now, not restore the hand that was up when
    // the shop opened.
    hud->ResetByGuid();
    ctrl->CloseStore();
    scope.RunFrames(1);
    EXPECT_FALSE(hud->HandShown());
}

TEST_F(WoodHud, AMissingAnchorLeavesTheTextAndHandOut) {
    Start(5);
    hud->SetGuidText("Guid_Bomb", "nowhere");
    EXPECT_EQ(hud->GuidTextAnchor(), "");
    EXPECT_FALSE(hud->m_GuidImage->sceneObject()->activeOwn());
    hud->SetGuidHandMovement(std::string("nowhere"));
    EXPECT_FALSE(hud->HandShown());
    // One entry from the text and one from the hand.
    EXPECT_EQ(log.Count("no tutorial anchor"), 2);
}

TEST_F(WoodHud, TimersEndWithTheScene) {
    Start(5);
    Send(EventID::OnReduceTimeCountDown, Ostrel::MakeArgs(300));
    Send(EventID::CollectTreasure);
    for (auto* root : ctrl->sceneObject()->scene().GetRootObjects()) Engine::Object::Destroy(root);
    scope.RunFrames(1);
    // The chest data outlives the scene, so a countdown still running would change this value.
    // Four seconds is well past the 1.3 s hold and the ten steps that a cut of 300 needs.
    TreasureChestDataMgr::S().m_LeftCountDown = 3600;
    scope.engine().AdvanceSeconds(4);
    EXPECT_EQ(TreasureChestDataMgr::S().m_LeftCountDown, 3600);
    EXPECT_EQ(log.OfType(Engine::LogKind::Exception), std::vector<std::string>{});
}

// A move's floating labels: its points as the score grew by them, and its
// lines as lines (never a second number that reads as a score).
TEST_F(WoodHud, AMovesFloatingLabelsShowItsPointsAndItsLines) {
    Start(5, 0, 100);
    struct Case {
        int points, lines;
        const char* pointsShown;
        const char* linesShown; // none: no lines label
    };
    for (Case c : {Case{340, 2, "+340", "+2 lines"}, Case{110, 1, "+110", "+1 line"}, Case{30, 0, "+30", nullptr}}) {
        Send(EventID::OnEliminateBlocks, Ostrel::MakeArgs(100 + c.points, c.points, c.lines));
        scope.RunFrames(1);
        Engine::SceneObject* points = Engine::SceneObject::Find("WoodHud/Points(Clone)");
        ASSERT_NE(points, nullptr) << c.points;
        EXPECT_EQ(points->GetComponent<Engine::Text>()->text(), c.pointsShown);
        Engine::SceneObject* lines = Engine::SceneObject::Find("WoodHud/Lines(Clone)");
        if (c.linesShown) {
            ASSERT_NE(lines, nullptr) << c.points;
            EXPECT_EQ(lines->GetComponent<Engine::Text>()->text(), c.linesShown);
        } else {
            EXPECT_EQ(lines, nullptr) << c.points;
        }
        EXPECT_EQ(hud->m_ScoreTxt[0]->text(), std::to_string(100 + c.points));
        // Without this wait the third case, which expects no lines label, could find the copy left
        // by the second.
        scope.engine().AdvanceSeconds(1.6); // the copies are gone
        // Puts the score back to 100, the base that the next case adds its points to.
        Send(EventID::OnWoodGameStart, Ostrel::MakeArgs(100));
    }
}

// The screen in free play: scores at the top, the chest, hourglass and
// treasure under them, the three prop buttons at the foot, above the
// banner's place; looked at in wood_hud.png.
TEST_F(WoodHud, TheScreensPictureShowsScoresChestAndProps) {
    Start(5, 0, 1500);
    player->bastScore = 4200;
    player->bomCount = 2;
    // Sent after the record is written, so that their handlers see the new values.
    Send(EventID::OnPopChange);
    Send(EventID::OnGameRestart);
    scope.RunFrames(2);
    Engine::SoftwareRenderer renderer;
    Engine::Surface frame(Engine::Screen::width(), Engine::Screen::height());
    renderer.RenderFrame(frame);
    const std::filesystem::path out = std::filesystem::current_path() / "test-output" / "wood";
    std::filesystem::create_directories(out);
    frame.WritePng((out / "wood_hud.png").string()); // for a look
    auto gold = [](Engine::Color32 c) { return c.r > 230 && c.g > 170 && c.g < 220 && c.b < 90; };
    auto white = [](Engine::Color32 c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    // Rows from the top: the store button, the hourglass's sand (half a cycle: its lower bulb full, its upper
    // bulb empty), the props row.
    EXPECT_GT(Engine::RenderTest::CountPixels(frame, 880, 60, 60, 40, gold), 1500);
    // At least half of the 60 by 20 patch must be gold here, while the same patch in the upper
    // bulb may hold fewer than 100 such pixels.
    EXPECT_GT(Engine::RenderTest::CountPixels(frame, 400, 330, 60, 20, gold), 600);
    EXPECT_LT(Engine::RenderTest::CountPixels(frame, 400, 220, 60, 20, gold), 100);
    // The meter's markers beside the glass, from the bottom: the first segment is full, the second and third
    // markers stay off.
    EXPECT_GT(Engine::RenderTest::CountPixels(frame, 498, 300, 20, 20, gold), 150);
    for (int y : {260, 210}) EXPECT_LT(Engine::RenderTest::CountPixels(frame, 498, y - 10, 20, 20, gold), 20) << y;
    EXPECT_TRUE(hud->m_SandToggles[0]->isOn());
    EXPECT_GT(Engine::RenderTest::CountPixels(frame, 470, 20, 140, 120, white), 300); // the score
    EXPECT_EQ(hud->m_ScoreTxt[1]->text(), "4200");
    EXPECT_EQ(hud->m_MainBombBtn->m_PopCount->text(), "2");
    // The minutes of a full hour, 3600 s.
    EXPECT_EQ(hud->m_MainChestBtn->m_TimeText[0]->text(), "60");
}

} // namespace
} // namespace Corbell::Game
