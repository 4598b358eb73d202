// The unlock gesture played through the mini-game panel by scripted strokes:
// the count-down and preview, strokes judged against a pattern, the failure
// tip's timeline, a tap on the tip restarting the game, and the picture.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/minigames/unlockgesture/UnlockGesture.h"
#include "platform/engine/Object.h"
#include "platform/sdk/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "tests/integration/golden_picture.h"
#include "tests/integration/one_minigame_fixture.h"
#include "tests/integration/screen_checks.h"

namespace Corbell::Game {
namespace {

class UnlockGesturePlayTest : public testing::OneMiniGameTest {
protected:
    void Open() {
        OpenGame("UnlockGestures", "SmallGame_UnlockGestures");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(scope.RunUntil([&] { return Ctrl() != nullptr && Ctrl()->IsStarting(); }));
    }
    static UnlockGestureController* Ctrl() { return Engine::Object::FindFirst<UnlockGestureController>(); }
    static Engine::Vector2 Dot(int k) {
        return *Engine::InputScript::ScreenPointOf("UnlockGestures/Phone/" + std::to_string(k));
    }
    // Presses on the first dot and moves over the others, one frame each;
    // released at the end when asked.
    void Stroke(const std::vector<int>& dots, bool release = true) {
        Engine::InputScript::PointerDown(Dot(dots.front()));
        for (std::size_t i = 1; i < dots.size(); ++i) Engine::InputScript::PointerMove(Dot(dots[i]));
        if (release) Engine::InputScript::PointerUp(Dot(dots.back()));
        Play();
    }
    Engine::SceneObject* Tip() { return Ctrl()->failureTipsBtn->sceneObject(); }
    std::string Connected() {
        std::string s;
        for (const auto& d : Ctrl()->alreadyLineGoList) s += d->name();
        return s;
    }
};

TEST_F(UnlockGesturePlayTest, CountDownAndPreviewComeBeforeStrokesAreTaken) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    UnlockGestureController* c = Ctrl();
    EXPECT_EQ(c->m_CurrentUnlockPathList, (std::vector<int>{0, 3, 6, 7, 8}));
    EXPECT_EQ(c->m_CountDownText->text(), "2");
    EXPECT_TRUE(c->isCountDowning());
    scope.engine().AdvanceSeconds(1.05);
    EXPECT_EQ(c->m_CountDownText->text(), "1");
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_FALSE(c->m_CountDownText->sceneObject()->activeOwn());
    EXPECT_FALSE(c->isCountDowning());
    EXPECT_FALSE(c->isStartGame());
    scope.engine().AdvanceSeconds(0.05); // the first dot of the preview lights softly
    EXPECT_EQ(c->allPointList[0]->color(), UnlockGestureController::kPreviewColor);
    EXPECT_TRUE(c->m_PreviewLines.empty());
    scope.engine().AdvanceSeconds(0.2); // it stays lit, joined to the next by a line
    EXPECT_EQ(c->allPointList[0]->color(), UnlockGestureController::kPreviewColor);
    EXPECT_EQ(c->allPointList[3]->color(), UnlockGestureController::kPreviewColor);
    EXPECT_EQ(c->allPointList[1]->color(), Engine::Color::white());
    EXPECT_EQ(c->m_PreviewLines.size(), 1u);
    EXPECT_FALSE(c->m_DrawCue->activeOwn());
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_EQ(c->m_PreviewLines.size(), 4u); // the whole pattern, every segment
    testing::SaveGamePicture("unlock_gesture_start");
    scope.engine().AdvanceSeconds(0.2);
    EXPECT_TRUE(c->isStartGame());
    EXPECT_FALSE(c->maskObj->activeOwn());
    // The preview clears; the cue says what to do and a hand traces the first segment.
    EXPECT_TRUE(c->m_PreviewLines.empty());
    EXPECT_EQ(c->allPointList[0]->color(), Engine::Color::white());
    EXPECT_TRUE(c->m_DrawCue->activeOwn());
    EXPECT_EQ(c->m_DrawCue->GetComponent<Engine::Text>()->text(), "Now draw it");
    ASSERT_TRUE(c->m_Hand->sceneObject()->activeOwn());
    scope.engine().AdvanceSeconds(0.8);
    const Engine::Vector2 from = c->allPointList[0]->rectTransform()->anchoredPosition();
    const Engine::Vector2 to = c->allPointList[3]->rectTransform()->anchoredPosition();
    const Engine::Vector2 at = c->m_Hand->anchoredPosition();
    EXPECT_NEAR(at.x, from.x, 1.0f);
    EXPECT_LT(at.y, from.y - 20); // on its way down to dot 3
    EXPECT_GT(at.y, to.y - 1);
    testing::SaveGamePicture("unlock_gesture_cue");
    // The first press takes the cue and the hand away.
    Stroke({0, 3}, false);
    EXPECT_FALSE(c->m_DrawCue->activeOwn());
    EXPECT_FALSE(c->m_Hand->sceneObject()->activeOwn());
    testing::SaveGamePicture("unlock_gesture_mid");
    Stroke({0, 3, 6, 7, 8}, false);
    scope.RunFrames(3);
    testing::SaveGamePicture("unlock_gesture_end");
}

TEST_F(UnlockGesturePlayTest, StrokesAgainstZeroOneTwoFive) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    scope.engine().AdvanceSeconds(3.1);
    UnlockGestureController* c = Ctrl();
    ASSERT_TRUE(c->isStartGame());
    c->m_CurrentUnlockPathList = {0, 1, 2, 5};
    const int vibrations = Engine::AndroidDevice::vibrateCount();

    Stroke({0, 1, 2, 1}); // back over 1: not connected again
    EXPECT_EQ(Connected(), "012");
    EXPECT_FALSE(Tip()->activeOwn());
    EXPECT_TRUE(c->catchLineRender.empty()); // the release takes the segments away

    Stroke({1}, false); // the first dot alone is never judged
    EXPECT_FALSE(Tip()->activeOwn());
    Stroke({1, 2});
    EXPECT_TRUE(Tip()->activeOwn());
    EXPECT_EQ(Engine::AndroidDevice::vibrateCount(), vibrations + 1);
    scope.engine().AdvanceSeconds(3.2);
    c->m_CurrentUnlockPathList = {0, 1, 2, 5};

    Stroke({0, 1, 4});
    EXPECT_TRUE(Tip()->activeOwn());
    EXPECT_EQ(Engine::AndroidDevice::vibrateCount(), vibrations + 2);
    scope.engine().AdvanceSeconds(3.2);
    c->m_CurrentUnlockPathList = {0, 1, 2, 5}; // the tip's end read the scene's pattern again

    Stroke({0, 1, 2, 5}, false);
    EXPECT_EQ(log.Count("the pattern is drawn"), 1); // before any release
    EXPECT_TRUE(WonAndClosed("UnlockGestures"));
}

TEST_F(UnlockGesturePlayTest, TheFailureTipsTimelineAndANewerFailureKeepingItsTip) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    scope.engine().AdvanceSeconds(3.1);
    UnlockGestureController* c = Ctrl();
    Stroke({0, 1}); // wrong at 1
    auto* group = Tip()->GetComponent<Engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_TRUE(c->isCountDowning());
    scope.engine().AdvanceSeconds(1.0);
    Stroke({0}, false); // no stroke during the count-down
    EXPECT_FALSE(c->isStartDrawLine);
    Engine::InputScript::PointerUp(Dot(0));
    Play();
    scope.engine().AdvanceSeconds(1.1); // count-down over at 2 s
    Stroke({0, 2}); // a second failure at 2.1 s
    scope.engine().AdvanceSeconds(1.0); // 3.1 s after the first: its Init would have hidden the tip
    EXPECT_TRUE(Tip()->activeOwn());
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    scope.engine().AdvanceSeconds(2.1); // 3.1 s after the second
    EXPECT_FALSE(Tip()->activeOwn());
}

TEST_F(UnlockGesturePlayTest, TappingTheFailureTipStartsTheGameOver) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    scope.engine().AdvanceSeconds(3.1);
    UnlockGestureController* first = Ctrl();
    Stroke({0, 1});
    ASSERT_TRUE(Tip()->activeOwn());
    EXPECT_EQ(Tip()->GetComponentInChildren<Engine::Text>()->text(), "Wrong pattern! Tap to start over");
    TapObject(Tip());
    ASSERT_TRUE(scope.RunUntil([&] { return Ctrl() != nullptr && Ctrl() != first && Ctrl()->IsStarting(); }));
    EXPECT_FALSE(Panel()->noteObj()->activeOwn()); // the tip said why: no second note
    EXPECT_FALSE(Ctrl()->isStartGame());
    EXPECT_EQ(Ctrl()->m_CountDownText->text(), "2");
}

// On a short wide screen the dots, the cue and the tip are shrunk to fit
// between the header and the banner's place: a wrong stroke's tip shows in
// that room, and the pattern drawn over the dots where they are drawn wins.
TEST_F(UnlockGesturePlayTest, OnAShortWideScreenTheTipShowsAndThePatternDrawnOverTheDotsWins) {
    Engine::Screen::SetResolution(768, 1024);
    Open();
    ASSERT_FALSE(HasFatalFailure());
    scope.engine().AdvanceSeconds(3.1);
    UnlockGestureController* c = Ctrl();
    ASSERT_TRUE(c->isStartGame());
    EXPECT_LT(Engine::SceneObject::Find("UnlockGestures/Phone")->transform()->localScale().x, 0.9f);
    const float headerBottom = testing::HeaderBottom();
    const float bannerTop = testing::BannerTop(768);
    auto inRoom = [&](Engine::SceneObject* go) {
        const Engine::Rect r = testing::ScreenRect(go->GetComponent<Engine::RectTransform>());
        return r.y >= bannerTop && r.y + r.height <= headerBottom;
    };
    EXPECT_TRUE(inRoom(c->m_DrawCue.Get()));
    Stroke({0, 1}); // wrong at 1
    ASSERT_TRUE(Tip()->activeOwn());
    EXPECT_TRUE(inRoom(Tip()));
    testing::SaveGamePicture("unlock_gesture_768x1024_tip");
    scope.engine().AdvanceSeconds(3.2); // the tip and its count-down are over
    ASSERT_FALSE(Tip()->activeOwn());
    Stroke({0, 3, 6, 7}, false);
    EXPECT_EQ(Connected(), "0367");
    testing::SaveGamePicture("unlock_gesture_768x1024_stroke");
    Engine::InputScript::PointerMove(Dot(8));
    Play();
    EXPECT_TRUE(WonAndClosed("UnlockGestures"));
}

TEST_F(UnlockGesturePlayTest, Picture) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    scope.engine().AdvanceSeconds(3.1);
    Stroke({0, 3, 6}, false);
    testing::ExpectGamePicture("unlock_gesture");
}

} // namespace
} // namespace Corbell::Game
