// Water sort played through the mini-game panel by scripted taps on the
// simulated clock: four pours to a win, a refused pour then again, and the
// picture of the bottles.
#include <string>

#include <gtest/gtest.h>

#include "game/minigames/watersort/WaterSort.h"
#include "platform/engine/Object.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/integration/golden_picture.h"
#include "tests/integration/one_minigame_fixture.h"
#include "tests/integration/screen_checks.h"

namespace Corbell::Game {
namespace {

class WaterSortPlayTest : public testing::OneMiniGameTest {
protected:
    void Open() {
        OpenGame("WaterSortPuzzle", "SmallGame_WaterSortPuzzle");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(scope.RunUntil([&] { return Mgr() != nullptr && Mgr()->m_WaterBottles.size() == 4; }));
        scope.engine().AdvanceSeconds(0.6);
    }
    static WaterSortMgr* Mgr() { return Engine::Object::FindFirst<WaterSortMgr>(); }
    WaterBottle* Bottle(int i) { return Mgr()->m_WaterBottles[static_cast<std::size_t>(i)].Get(); }
    // A tap on the middle of bottle i's glass.
    void Tap(int i) {
        const Engine::Vector3 p =
            Mgr()->m_MainCam->WorldToScreenPoint(Bottle(i)->m_WaterBottle->transform()->position());
        Engine::InputScript::TapScreen({p.x, p.y});
        Play();
    }
    // Lifts `from`, pours into `to` and waits the pour out.
    void Pour(int from, int to) {
        Tap(from);
        scope.engine().AdvanceSeconds(0.3);
        Tap(to);
        scope.engine().AdvanceSeconds(2.2);
    }
};

TEST_F(WaterSortPlayTest, FourPoursSortTheBottlesAndTheWinComesAtTheEndOfTheLastPour) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Engine::Prefs::GetInt("GuideAnimatioLevelWaterSort_1", -1), 1);
    Pour(0, 2); // blue pair to the empty third
    EXPECT_EQ(Engine::Prefs::GetInt("GuideAnimatioLevelWaterSort_1", -1), 0); // the hand went with the first lift
    EXPECT_EQ(Bottle(0)->CurrentCount, 2);
    EXPECT_EQ(Bottle(2)->CurrentCount, 2);
    Pour(1, 3);
    Pour(1, 2);
    EXPECT_TRUE(Bottle(2)->isDoen);
    EXPECT_TRUE(Bottle(2)->m_BottleCap->sceneObject()->activeOwn());
    EXPECT_EQ(log.Count("all bottles sorted"), 0);
    Tap(3);
    scope.engine().AdvanceSeconds(0.3);
    Tap(0);
    scope.engine().AdvanceSeconds(1.4);
    EXPECT_EQ(log.Count("all bottles sorted"), 0);
    testing::SaveGamePicture("water_sort_end"); // sorted and capped; the pouring bottle on its way back
    scope.engine().AdvanceSeconds(0.3); // 1.5 s after the pour began
    EXPECT_EQ(log.Count("all bottles sorted"), 1);
    EXPECT_TRUE(WonAndClosed("WaterSortPuzzle"));
}

// The lifted bottle tilts with its mouth right above the bottle it pours
// into, and a stream of the poured colour falls from the mouth into it.
TEST_F(WaterSortPlayTest, APourShowsAStreamOfItsColourFromTheMouthIntoTheBottle) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    testing::SaveGamePicture("water_sort_start");
    WaterBottle* from = Bottle(1);
    WaterBottle* into = Bottle(2);
    Engine::Transform* stream = into->waterRectangle.Get();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->localScale().x, 0) << "no stream before a pour";
    Tap(1); // red pair on top
    scope.engine().AdvanceSeconds(0.3);
    Tap(2);
    scope.engine().AdvanceSeconds(0.8); // tilted, the fill under way
    testing::SaveGamePicture("water_sort_mid");
    const Engine::Vector3 mouth = from->transform()->position();
    const Engine::Vector3 glass = into->m_WaterBottle->transform()->position();
    EXPECT_NEAR(mouth.x, glass.x, 1e-3);
    EXPECT_GT(mouth.y, glass.y + 1.5f) << "the mouth above the glass's top";
    auto* paint = stream->sceneObject()->GetComponentInChildren<Engine::SpriteRenderer>();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->color(), from->GetColorByID(0)); // red
    EXPECT_GT(stream->localScale().x, 0.05f);
    EXPECT_NEAR(stream->position().x, glass.x, 1e-3);
    EXPECT_LT(stream->position().y, glass.y) << "its foot inside the glass";
    EXPECT_NEAR(stream->position().y + stream->localScale().y, mouth.y, 0.05f) << "its top at the mouth";
    scope.engine().AdvanceSeconds(1.5);
    EXPECT_EQ(stream->localScale().x, 0) << "gone when the fill ends";
    EXPECT_EQ(into->CurrentCount, 2);
}

TEST_F(WaterSortPlayTest, ARefusedPourShakesTheTargetAndAgainGivesFreshBottles) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    Tap(0); // the blue pair on top
    scope.engine().AdvanceSeconds(0.3);
    Tap(1); // red on top of the second: refused
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_EQ(Bottle(0)->CurrentCount, 4);
    EXPECT_EQ(Bottle(1)->CurrentCount, 4);
    EXPECT_EQ(Mgr()->m_CurrentClickBottle.Get(), nullptr);
    EXPECT_NEAR(Bottle(0)->transform()->position().y, Bottle(0)->m_OriginPos.y, 1e-4); // lowered again
    Pour(0, 2);
    EXPECT_EQ(Bottle(2)->CurrentCount, 2);
    PressAgain();
    ASSERT_TRUE(scope.RunUntil([&] { return Mgr() != nullptr && Mgr()->m_WaterBottles.size() == 4 && Bottle(0)->CurrentCount == 4 && Bottle(2)->CurrentCount == 0; }));
    EXPECT_EQ(log.Count("all bottles sorted"), 0);
}

// On a short wide screen the bottles (one lifted), the shelf and the cue
// over them lie between the header and the banner's place, and a tap on a
// bottle still finds it: the world's camera draws the picture the scene's
// canvas shows, so this looks through both.
TEST_F(WaterSortPlayTest, OnAShortWideScreenTheBottlesAndTheCueLieBetweenTheHeaderAndTheBanner) {
    Engine::Screen::SetResolution(768, 1024);
    Open();
    ASSERT_FALSE(HasFatalFailure());
    Tap(0);
    scope.engine().AdvanceSeconds(0.3);
    ASSERT_EQ(Mgr()->m_CurrentClickBottle.Get(), Bottle(0)) << "the tap missed the bottle";
    ASSERT_NE(Engine::SceneObject::Find("SmallGamePanel(Clone)/Top"), nullptr);
    const float headerBottom = testing::HeaderBottom();
    const float bannerTop = testing::BannerTop(768);
    int measured = 0;
    for (Engine::SpriteRenderer* r : Engine::Object::FindAll<Engine::SpriteRenderer>()) {
        const auto& sprite = r->sprite();
        if (!r->isActiveAndEnabled() || !sprite || r->color().a < 0.05f) continue;
        const Engine::Rect rect = sprite->rect();
        const float w = rect.width / sprite->pixelsPerUnit(), h = rect.height / sprite->pixelsPerUnit();
        const Engine::Matrix4 m = r->transform()->localToWorldMatrix();
        for (const float fx : {0.0f, 1.0f})
            for (const float fy : {0.0f, 1.0f}) {
                const Engine::Vector3 corner =
                    m.MultiplyPoint3x4({(fx - sprite->pivot().x) * w, (fy - sprite->pivot().y) * h, 0});
                const float y = Mgr()->m_MainCam->WorldToScreenPoint(corner).y;
                EXPECT_LE(y, headerBottom + 1) << r->sceneObject()->name();
                EXPECT_GE(y, bannerTop - 1) << r->sceneObject()->name();
            }
        ++measured;
    }
    EXPECT_GE(measured, 10); // four glasses, their water, the shelf, the hand
    const Engine::SceneObject* hint = Engine::SceneObject::Find("WaterSortPuzzle/Board/Hint");
    ASSERT_NE(hint, nullptr);
    const Engine::Rect rows = testing::ScreenRect(hint->GetComponent<Engine::RectTransform>());
    EXPECT_LE(rows.yMax(), headerBottom + 1);
    EXPECT_GE(rows.yMin(), bannerTop - 1);
    testing::SaveGamePicture("water_sort_768x1024");
}

TEST_F(WaterSortPlayTest, PictureShowsFourBottlesWithTheirBands) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    scope.RunFrames(2);
    testing::ExpectGamePicture("water_sort");
}

} // namespace
} // namespace Corbell::Game
