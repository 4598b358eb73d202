// The first-run guides and the first chat's answer hint as a fresh player
// meets them: the game from its first scene, taps made by input scripts on
// the simulated clock.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/data/DataRecord.h"
#include "framework/guide/GuideHand.h"
#include "framework/guide/GuideMgr.h"
#include "framework/ui/AbstractPanel.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/UIID.h"
#include "game/core/chat/MainGamePanel.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/core/game_test_support.h"
#include "tests/integration/golden_picture.h"
#include "tests/integration/screen_checks.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// Starts the whole app from its first scene and plays it through input scripts, finding panels by
// id and nodes by path as they come and go. The saved flags guide_1 and guide_2 decide which
// guides count as done, so a test that wants one out of the way sets its flag before the first
// scene loads. The lookups give null for whatever is not there yet, which lets them serve as wait
// conditions and as checks that something has closed. Script trouble shows up in the log, hence
// the closing checks that no InputScript line was written.
class GuidePlayTest : public ::testing::Test {
protected:
    GuidePlayTest() { Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork); }
    // The reachability setting is global, so it is cleared here to keep it from reaching tests
    // that run later.
    ~GuidePlayTest() override { Engine::NetInfo::SetReachability(std::nullopt); }

    template <class Id>
    static Ostrel::AbstractPanel* Open(Id id) {
        // Null also when the UI manager does not exist yet, so this can be polled from the very
        // first frame.
        return Ostrel::UIMgr::S() ? Ostrel::UIMgr::S()->FindPanel(id) : nullptr;
    }
    template <class Id>
    static Engine::Transform* Node(Id panel, const std::string& path) {
        Ostrel::AbstractPanel* p = Open(panel);
        return p ? p->transform()->Find(path) : nullptr;
    }
    // Runs until the chat panel shows its first answer.
    void StartToFirstAnswer() {
        ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
        ASSERT_TRUE(scope.RunUntil([] { return Node(UIID::MainGamePanel, "Layout0/Answers/Answer_0") != nullptr; }));
    }
    // Checks only that the script was accepted. Its taps land as frames run afterwards, so callers
    // advance frames before looking at the result.
    void Play(const std::string& script) { ASSERT_TRUE(Engine::InputScript::Parse(script)); }

    GameStartScope scope;
    GameLogCapture log;
};

// ---- the first chat's answer hint ----

TEST_F(GuidePlayTest, TheHintSlidesOntoTheFirstAnswerInALoopUntilThePlayerAnswers) {
    Ostrel::DataRecord::S().SetBool("guide_1", true); // no guide's hand in the way
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    // Waits for the panel and not for the first answer, because the hint's 5 s are counted from
    // the panel's opening.
    ASSERT_TRUE(scope.RunUntil([] { return Open(UIID::MainGamePanel) != nullptr; }));
    Engine::Transform* hint = Node(UIID::MainGamePanel, "Guide");
    ASSERT_NE(hint, nullptr);
    auto* pointer = Engine::RectTransform::Of(hint->Find("Pointer")->sceneObject());
    auto shown = [&] { return hint->sceneObject()->activeOwn(); };

    // Counted from here, the readings fall at 4.9 s (hidden), 5.1 (shown), 6.3 (sliding), 6.7
    // (arrived), 7.7 (hidden), 9.5 (still hidden) and 9.8 (shown again). Changing one step shifts
    // those after it.
    scope.engine().AdvanceSeconds(4.9);
    EXPECT_FALSE(shown()) << "shown 5 s after the panel opened";
    scope.engine().AdvanceSeconds(0.2);
    ASSERT_TRUE(shown());
    // The hand points up from under the first answer's edge and slides onto it.
    EXPECT_FLOAT_EQ(pointer->anchoredPosition().y, -130.0f); // at its start, waiting 1 s
    scope.engine().AdvanceSeconds(1.2);
    const float sliding = pointer->anchoredPosition().y;
    // Strict bounds on both sides: the pointer has left its start and not yet arrived, which rules
    // out a jump.
    EXPECT_GT(sliding, -130.0f);
    EXPECT_LT(sliding, -70.0f);
    scope.engine().AdvanceSeconds(0.4);
    EXPECT_FLOAT_EQ(pointer->anchoredPosition().y, -70.0f); // on the first answer
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_FALSE(shown()) << "hidden 1 s after the slide";
    scope.engine().AdvanceSeconds(1.8);
    EXPECT_FALSE(shown());
    scope.engine().AdvanceSeconds(0.3);
    ASSERT_TRUE(shown()) << "shown again 2 s after it hid";
    EXPECT_FLOAT_EQ(pointer->anchoredPosition().y, -130.0f); // a fresh run from the start

    // The player answers while the pointer slides: hidden at once, for good.
    scope.engine().AdvanceSeconds(1.2);
    Play("tap Answer_0\n");
    scope.RunFrames(4);
    EXPECT_FALSE(shown());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Engine::Prefs::GetInt(MainGamePanel::kGuideKey, -1), 0);
    // Ten seconds outlasts both the 5 s first delay and the 2 s pause between runs, so a timer
    // left running would have shown the hint by now.
    scope.engine().AdvanceSeconds(10);
    EXPECT_FALSE(shown()) << "the interrupted run sent no hide event, and nothing shows it again";
    EXPECT_EQ(log.Count("InputScript:"), 0);
}

TEST_F(GuidePlayTest, TheHintWaitsWhileTheFirstRunGuidesHandPoints) {
    StartToFirstAnswer();
    Engine::Transform* hint = Node(UIID::MainGamePanel, "Guide");
    ASSERT_NE(hint, nullptr);
    // Twenty steps of 0.5 s cover 10 s, twice the hint's own delay.
    for (int i = 0; i < 20; ++i) {
        scope.engine().AdvanceSeconds(0.5);
        // Asserted at each step, since a hidden hint proves nothing unless the hand is up at that
        // moment.
        ASSERT_NE(Open(Ostrel::EngineUI::GuideHandPanel), nullptr);
        EXPECT_FALSE(hint->sceneObject()->activeOwn()) << "one pointer at a time, at " << (i + 1) * 0.5 << " s";
    }
}

TEST_F(GuidePlayTest, ATapTheGuideHoldsBackMakesItsHandBounce) {
    StartToFirstAnswer();
    // Gives the hand's panel a few frames to open after the answers appear.
    scope.RunFrames(5);
    auto* hand = dynamic_cast<Ostrel::GuideHandPanel*>(Open(Ostrel::EngineUI::GuideHandPanel));
    ASSERT_NE(hand, nullptr);
    ASSERT_EQ(hand->nudges(), 0);
    // The other answer and Menu are held back: each gets a bounce of the hand.
    Play("tap Answer_1\n");
    scope.RunFrames(3);
    EXPECT_EQ(hand->nudges(), 1);
    scope.engine().AdvanceSeconds(0.1);
    // Read 0.1 s after the tap, while the scale is away from 1; a second later it has settled
    // back.
    EXPECT_GT(std::abs(hand->handImage()->transform()->localScale().x - 1.0f), 0.05f) << "the hand bounces";
    EXPECT_NE(Node(UIID::MainGamePanel, "Layout0/Answers/Answer_1"), nullptr) << "the held-back answer was not taken";
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_NEAR(hand->handImage()->transform()->localScale().x, 1.0f, 0.01f);
    Play("tap Setting\n");
    scope.RunFrames(3);
    EXPECT_EQ(hand->nudges(), 2);
    EXPECT_EQ(Open(UIID::SettingPanel), nullptr);
    // The answer the hand points at goes through, with no bounce.
    Play("tap Answer_0\n");
    scope.RunFrames(3);
    // The accepted tap may close the hand's panel, which would leave the pointer stale. Its
    // presence is checked first, and nudges() is read only if it is still open.
    EXPECT_EQ(Open(Ostrel::EngineUI::GuideHandPanel) == nullptr ? 2 : hand->nudges(), 2);
    EXPECT_EQ(Node(UIID::MainGamePanel, "Layout0/Answers/Answer_1"), nullptr) << "the chat went on";
    EXPECT_EQ(log.Count("InputScript:"), 0);
}

TEST_F(GuidePlayTest, TheHintStaysAwayOnceTheLevelIsOver) {
    Ostrel::DataRecord::S().SetBool("guide_1", true);
    StartToFirstAnswer();
    Engine::Transform* node = Node(UIID::MainGamePanel, "Guide");
    ASSERT_NE(node, nullptr);
    // A handle and not the raw pointer, because winning the level can destroy the panel with its
    // hint; Get() then gives null.
    const Engine::Handle<Engine::SceneObject> hint(node->sceneObject());
    // Level 1 won before its 5-second hint is due: the first answer of each turn.
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(scope.RunUntil([] { return Node(UIID::MainGamePanel, "Layout0/Answers/Answer_0") != nullptr; }));
        Play("tap Answer_0\n");
        // Lets the tapped answers go away, or the next turn's wait would be met at once by the old
        // Answer_0.
        scope.RunFrames(4);
    }
    bool shown = false;
    // Up to 60 steps of 0.1 s, so 6 s in all, past the 5 s at which the hint would be due; ends
    // early once the hint is destroyed.
    for (int i = 0; i < 60 && hint.Get() != nullptr; ++i) {
        scope.engine().AdvanceSeconds(0.1);
        // The handle is asked again because the step just taken may have destroyed the object. The
        // flag accumulates, so a hint seen in a single step is enough to fail.
        shown |= hint.Get() != nullptr && hint.Get()->activeOwn();
    }
    EXPECT_FALSE(shown) << "the answer hint came back after the last answer";
}

// ---- the first-run guides ----

TEST_F(GuidePlayTest, AFreshPlayerIsShownTheFirstAnswerThenTheMapsContinueButton) {
    // Set before the first scene loads, as the banner check and the golden picture below both
    // depend on the screen's size.
    testing::UseHalfSizePhone();
    StartToFirstAnswer();
    ASSERT_TRUE(scope.RunUntil([] { return Open(Ostrel::EngineUI::GuideHandPanel) != nullptr; }));
    scope.RunFrames(2);
    auto* hand = dynamic_cast<Ostrel::GuideHandPanel*>(Open(Ostrel::EngineUI::GuideHandPanel));
    ASSERT_NE(hand, nullptr);
    Engine::Transform* answer = Node(UIID::MainGamePanel, "Layout0/Answers/Answer_0");
    // Compares the node itself, so a hand that merely sits near the answer would not pass.
    EXPECT_EQ(hand->target(), answer);
    Ostrel::GuideMgr* guides = Ostrel::GuideMgr::S();
    ASSERT_NE(guides, nullptr);
    EXPECT_FALSE(guides->IsGuideFinish(1));

    // Level 1 won with the first answer each turn; the first tap ends guide 1.
    Play("tap Answer_0\nwait 20\nwaitfor Answer_0 300\ntap Answer_0\nwait 20\nwaitfor Answer_0 300\ntap Answer_0\n"
         "waitfor MapContinue 600\n");
    // The script goes on playing while frames run, so guide 1 is checked between its first and
    // second taps.
    ASSERT_TRUE(scope.RunUntil([&] { return guides->IsGuideFinish(1); }));
    scope.RunFrames(2);
    EXPECT_EQ(Open(Ostrel::EngineUI::GuideHandPanel), nullptr);

    // The map: the continue button lifted above the dark mask.
    ASSERT_TRUE(scope.RunUntil([] { return Open(Ostrel::EngineUI::HighlightMaskPanel) != nullptr; }));
    scope.RunFrames(2);
    Engine::Transform* cont = Node(UIID::LevelPanelABTest, "MapContinue");
    ASSERT_NE(cont, nullptr);
    auto* lifted = cont->sceneObject()->GetComponent<Engine::Canvas>();
    ASSERT_NE(lifted, nullptr);
    auto* maskCanvas = Open(Ostrel::EngineUI::HighlightMaskPanel)->sceneObject()->GetComponent<Engine::Canvas>();
    ASSERT_NE(maskCanvas, nullptr);
    // The button gets a canvas of its own to be sorted apart from its panel: with the mask at 100,
    // say, it must be at 101 to draw above it.
    EXPECT_EQ(lifted->sortingOrder(), maskCanvas->sortingOrder() + 1);
    // Being shown does not finish the guide; the tap further down does.
    EXPECT_FALSE(guides->IsGuideFinish(2));
    // The guides' hand points at it too, its finger tip on the button and
    // the whole hand above the banner's place (50 dp high at most: 84 px here).
    auto* mapHand = dynamic_cast<Ostrel::GuideHandPanel*>(Open(Ostrel::EngineUI::GuideHandPanel));
    ASSERT_NE(mapHand, nullptr);
    EXPECT_EQ(mapHand->target(), cont);
    // Corner 0 is the lower left and corner 2 the upper right, which is what the bounds below rely
    // on.
    const auto button = Engine::RectTransform::Of(cont->sceneObject())->GetWorldCorners();
    const auto handBox = mapHand->handImage()->GetWorldCorners();
    // The image's position is its pivot, which stands for the finger tip here.
    const Engine::Vector3 tip = mapHand->handImage()->transform()->position();
    EXPECT_TRUE(tip.x > button[0].x && tip.x < button[2].x && tip.y > button[0].y && tip.y < button[2].y);
    const Engine::Canvas* canvas = mapHand->handImage()->sceneObject()->GetComponentInParent<Engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The banner's top is in screen pixels, so the hand's lower left corner is projected through
    // the root canvas's camera before the two are compared.
    const float handFoot =
        Engine::RectTransformUtility::WorldToScreenPoint(canvas->rootCanvas()->worldCamera(), handBox[0]).y;
    EXPECT_GT(handFoot, testing::BannerTop(540));
    testing::ExpectGamePicture("guide_map_continue");

    Play("tap MapContinue\n");
    // One tap has to do two things: finish guide 2, taking down mask and hand, and still reach the
    // button, which closes the map.
    ASSERT_TRUE(scope.RunUntil([&] { return guides->IsGuideFinish(2); }));
    scope.RunFrames(2);
    EXPECT_EQ(Open(Ostrel::EngineUI::HighlightMaskPanel), nullptr);
    EXPECT_EQ(Open(Ostrel::EngineUI::GuideHandPanel), nullptr);
    EXPECT_EQ(Open(UIID::LevelPanelABTest), nullptr) << "the tap went on to the button's own action";
    EXPECT_EQ(log.Count("InputScript:"), 0);
    EXPECT_EQ(log.OfType(Engine::LogKind::Exception), std::vector<std::string>{});
}

TEST_F(GuidePlayTest, APlayerWhoFinishedBothGuidesSeesNeither) {
    // Both flags are stored before the start, so the guides count as done from the first frame.
    Ostrel::DataRecord::S().SetBool("guide_1", true);
    Ostrel::DataRecord::S().SetBool("guide_2", true);
    StartToFirstAnswer();
    scope.engine().AdvanceSeconds(3);
    // Without this the two null checks below would also pass if the guide system had never
    // started.
    EXPECT_NE(Engine::Object::FindFirst<Ostrel::GuideMgr>(true), nullptr) << "tracking ran";
    EXPECT_EQ(Open(Ostrel::EngineUI::GuideHandPanel), nullptr);
    EXPECT_EQ(Open(Ostrel::EngineUI::HighlightMaskPanel), nullptr);
}

} // namespace
} // namespace Corbell::Game
