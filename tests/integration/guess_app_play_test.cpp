// Guess the app played through the mini-game panel by scripted taps: three
// right answers with a wrong one between, the win 1 s after the third, the
// rows a variant draws, a wrong answer then again, and the picture.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/minigames/guessapp/GuessAppName.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "tests/integration/golden_picture.h"
#include "tests/integration/one_minigame_fixture.h"

namespace Corbell::Game {
namespace {

// Drives the guessing game from its opening to the win or the again button, reading the manager's
// public state after scripted taps. Open seeds the random draw and waits for a question, and the
// two button helpers then work out which card is right from the labels on screen. The simulated
// clock is stepped to just short of or just past a delay, so counters, colours and the log are
// read at known moments. The helpers look the manager up afresh on each call, because a question
// change can move the right answer to the other card and the again button brings a new manager.
class GuessAppPlayTest : public testing::OneMiniGameTest {
protected:
    void Open() {
        // Seeded before the game opens, since the first question is drawn while it loads; the
        // golden picture needs the same draw on each run.
        Engine::EngineRandom::Seed(11);
        OpenGame("GuessAppName", "SmallGame_GuessAppName");
        ASSERT_FALSE(HasFatalFailure());
        // The manager can exist before it has drawn a question, so the name must be filled in too.
        // A failed ASSERT returns from Open alone, which is why callers check HasFatalFailure
        // again.
        ASSERT_TRUE(scope.RunUntil([&] { return Mgr() != nullptr && !Mgr()->m_CurrentAppName.empty(); }));
        scope.engine().AdvanceSeconds(0.6);
    }
    static GuessAppNameManager* Mgr() { return Engine::Object::FindFirst<GuessAppNameManager>(); }
    Engine::Button* RightButton() {
        GuessAppNameManager* m = Mgr();
        // Relies on the two labels differing: when the first does not match, the second is taken
        // as right without a check.
        return m->m_FirstBtnText->text() == m->m_CurrentAppName ? m->m_FirstBtn.Get() : m->m_SecondBtn.Get();
    }
    Engine::Button* WrongButton() {
        GuessAppNameManager* m = Mgr();
        return RightButton() == m->m_FirstBtn.Get() ? m->m_SecondBtn.Get() : m->m_FirstBtn.Get();
    }
};

TEST_F(GuessAppPlayTest, ThreeRightAnswersWinASecondAfterTheThird) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    GuessAppNameManager* m = Mgr();
    EXPECT_EQ(m->m_AppNameList.size(), 4u);
    std::set<std::string> asked{m->m_CurrentAppName};
    TapObject(WrongButton()->sceneObject());
    EXPECT_EQ(m->m_GuessCurrentCount, 0);
    scope.engine().AdvanceSeconds(1.1);
    for (int k = 1; k <= 3; ++k) {
        TapObject(RightButton()->sceneObject());
        EXPECT_EQ(m->m_GuessCurrentCount, k);
        EXPECT_TRUE(m->passImag->sceneObject()->activeOwn());
        // The third answer is left out so that the clock stays at that tap and the one-second
        // delay can be measured from it.
        if (k < 3) {
            scope.engine().AdvanceSeconds(1.05);
            asked.insert(m->m_CurrentAppName);
        }
    }
    // The set holds the name at the start and those after the first and second right answers, so a
    // size of 3 means no repeat among them.
    EXPECT_EQ(asked.size(), 3u); // variant 0 draws rows 0 to 2, each once
    // Brackets the delay: nothing logged at 0.9 s, exactly one line at 1.05 s.
    scope.engine().AdvanceSeconds(0.9);
    EXPECT_EQ(log.Count("three right"), 0);
    scope.engine().AdvanceSeconds(0.15);
    EXPECT_EQ(log.Count("three right"), 1);
    EXPECT_TRUE(WonAndClosed("GuessAppName"));
    scope.engine().AdvanceSeconds(0.5);
    testing::SaveGamePicture("guess_app_end"); // the success panel names the win
}

TEST_F(GuessAppPlayTest, AVariantDrawsOnlyItsRows) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    GuessAppNameManager* m = Mgr();
    m->SetVariant(1); // rows 1 to 3
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        // Emptied so that a round does not start with names left from the one before.
        m->AppNames.clear();
        ASSERT_TRUE(m->Init());
        seen.insert(m->m_CurrentAppName);
        // Both labels are collected as well, so the wrong choice is held to the variant's rows
        // too.
        seen.insert(m->m_FirstBtnText->text());
        seen.insert(m->m_SecondBtnText->text());
        EXPECT_NE(m->m_FirstBtnText->text(), m->m_SecondBtnText->text());
    }
    // Equality checks both directions: a row from outside the variant fails, and so does one of
    // the three that never came up in 30 rounds.
    EXPECT_EQ(seen, (std::set<std::string>{"Bus Buddy", "Crumb Recipes", "Moss Notes"}));
}

TEST_F(GuessAppPlayTest, AWrongAnswerTurnsItsCardRedThenAgainStartsOver) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    GuessAppNameManager* m = Mgr();
    Engine::Button* right = RightButton();
    TapObject(right->sceneObject());
    EXPECT_EQ(right->sceneObject()->GetComponent<Engine::Image>()->color(), GuessAppNameManager::kRightFill);
    testing::SaveGamePicture("guess_app_right");
    scope.engine().AdvanceSeconds(1.1);
    // Reads the same button as before the wait, not a fresh RightButton(), to show that the card
    // loses its green for the next question.
    EXPECT_EQ(right->sceneObject()->GetComponent<Engine::Image>()->color(), GuessAppNameManager::kAnswerFill);
    Engine::Button* wrong = WrongButton();
    TapObject(wrong->sceneObject());
    Engine::Text* label = wrong == m->m_FirstBtn.Get() ? m->m_FirstBtnText.Get() : m->m_SecondBtnText.Get();
    // The card turns soft red under a white name: no red text on a coloured card.
    auto* card = wrong->sceneObject()->GetComponent<Engine::Image>();
    EXPECT_EQ(card->color(), GuessAppNameManager::kWrongFill);
    EXPECT_EQ(label->color(), Engine::Color::white());
    // Still 1 from the earlier right answer: a mistake does not take it back.
    EXPECT_EQ(m->m_GuessCurrentCount, 1);
    testing::SaveGamePicture("guess_app_wrong");
    scope.engine().AdvanceSeconds(1.05);
    EXPECT_EQ(card->color(), GuessAppNameManager::kAnswerFill);
    EXPECT_EQ(label->color(), GuessAppNameManager::kAnswerInk);
    PressAgain();
    // Until the scene is replaced the old manager is still found, so the address must differ from
    // m. From here m is only compared, never dereferenced.
    ASSERT_TRUE(scope.RunUntil([&] { return Mgr() != nullptr && Mgr() != m && !Mgr()->m_CurrentAppName.empty(); }));
    EXPECT_EQ(Mgr()->m_GuessCurrentCount, 0);
}

// Wrong answers in quick succession each shake the icon; it comes to rest where it stood.
TEST_F(GuessAppPlayTest, FastRepeatedMistakesLeaveTheIconInItsPlace) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Transform* icon = Mgr()->m_AppIconImg->transform();
    // Taken before the first tap, while nothing has moved the icon yet.
    const Engine::Vector3 rest = icon->localPosition();
    for (int k = 0; k < 3; ++k) {
        TapObject(WrongButton()->sceneObject());
        // At 0.2 s apart a tap can land during the previous shake; one that took its start point
        // from a moving icon would leave it shifted.
        scope.engine().AdvanceSeconds(0.2);
    }
    scope.engine().AdvanceSeconds(1.5);
    EXPECT_NEAR((icon->localPosition() - rest).magnitude(), 0, 1e-3);
}

TEST_F(GuessAppPlayTest, Picture) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    testing::ExpectGamePicture("guess_app");
}

} // namespace
} // namespace Corbell::Game
