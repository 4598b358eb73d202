// Sorting balls played through the mini-game panel by scripted taps: the ten
// moves that sort the sample tubes, taps during a drop, a full tube, a ball
// dropped back, then again; the ball slots and the picture.
#include <string>

#include <gtest/gtest.h>

#include "game/minigames/sortingball/SortingBall.h"
#include "platform/engine/Transform.h"
#include "tests/integration/golden_picture.h"
#include "tests/integration/one_minigame_fixture.h"

namespace Corbell::Game {
namespace {

class SortingBallPlayTest : public testing::OneMiniGameTest {
protected:
    void Open() {
        OpenGame("SortingBall", "SmallGame_SortingBall");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(scope.RunUntil([&] { return BallsMgr::S().bottles.size() == 3; }));
        scope.engine().AdvanceSeconds(0.6);
    }
    static Bottle* Tube(int i) { return BallsMgr::S().bottles[static_cast<std::size_t>(i)].Get(); }
    void Tap(int i, double wait = 0.6) {
        TapObject(Tube(i)->sceneObject());
        scope.engine().AdvanceSeconds(wait);
    }
    void Move(int from, int to) {
        Tap(from);
        Tap(to);
    }
    static std::string Colours(int i) {
        std::string s;
        for (const auto& b : Tube(i)->ballsStack) s += b->ballType == BallType::Red ? 'R' : 'B';
        return s;
    }
};

TEST_F(SortingBallPlayTest, TenMovesSortTheTubesAndEachFullTubeSinksOnce) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Colours(0), "RBRB");
    testing::SaveGamePicture("sorting_ball_start");
    // Each ball sits at h/2 + (n - 1)h + 10 in its tube.
    for (int n = 1; n <= 4; ++n)
        EXPECT_FLOAT_EQ(Tube(0)->ballsStack[static_cast<std::size_t>(n - 1)]->rect()->anchoredPosition().y,
                        50 + (n - 1) * 100 + 10);
    const float restY = Tube(0)->transform()->position().y;
    const int moves[][2] = {{0, 2}, {0, 2}, {0, 2}, {1, 0}, {1, 2}, {1, 0}, {2, 1}, {2, 1}, {2, 0}};
    for (const auto& m : moves) {
        Move(m[0], m[1]);
        if (&m == &moves[4]) testing::SaveGamePicture("sorting_ball_mid");
    }
    EXPECT_EQ(Colours(0), "RRRR");
    EXPECT_TRUE(Tube(0)->isFull);
    Tap(2);
    Tap(1, 0.45); // the last ball is still falling
    EXPECT_LT(Tube(0)->transform()->position().y, restY - 80); // sunk a fifth of its height
    EXPECT_EQ(Colours(1), "BBBB");
    EXPECT_EQ(log.Count("every tube sorted"), 0);
    scope.engine().AdvanceSeconds(0.1); // the drop ends: 0.5 s
    EXPECT_EQ(log.Count("every tube sorted"), 1);
    EXPECT_TRUE(WonAndClosed("SortingBall"));
    testing::SaveGamePicture("sorting_ball_end");
}

TEST_F(SortingBallPlayTest, TapsDuringADropFullTubesAndADropBackThenAgain) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    Tap(0);
    Tap(0); // dropped back on its own tube: on top again
    EXPECT_EQ(Colours(0), "RBRB");
    EXPECT_FLOAT_EQ(Tube(0)->ballsStack.back()->rect()->anchoredPosition().y, 360);
    Tap(2);                // the empty tube only shakes
    EXPECT_FALSE(BallsMgr::S().SelectedBall);
    Tap(0);
    Tap(1);                // tube 1 holds four: the ball stays lifted
    EXPECT_TRUE(BallsMgr::S().SelectedBall);
    Tap(2, 0.05);          // the drop begins
    Tap(1, 0.05);          // ignored while the ball falls
    EXPECT_FALSE(BallsMgr::S().SelectedBall);
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_EQ(Colours(1), "BRBR");
    EXPECT_EQ(Colours(2), "B");
    PressAgain();
    ASSERT_TRUE(scope.RunUntil([&] { return BallsMgr::S().bottles.size() == 3 && Tube(2) != nullptr && Tube(2)->count() == 0; }));
    EXPECT_EQ(log.Count("every tube sorted"), 0);
}

// Taps on a tube in quick succession each shake it; it comes to rest where it stood.
TEST_F(SortingBallPlayTest, ADoubleTapShakesATubeBackToItsPlace) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const Engine::Vector3 rest = Tube(2)->transform()->localPosition();
    Tap(2, 0.05); // the empty tube shakes
    Tap(2, 0.05); // and again while it shakes
    Tap(2, 0.6);
    EXPECT_NEAR((Tube(2)->transform()->localPosition() - rest).magnitude(), 0, 1e-3);
}

TEST_F(SortingBallPlayTest, Picture) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    Tap(0);
    testing::ExpectGamePicture("sorting_ball");
}

} // namespace
} // namespace Corbell::Game
