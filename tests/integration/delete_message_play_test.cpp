// Delete messages played through the mini-game panel by scripted swipes: the
// asked rows deleted to a win, a wrong row restarting the game once, how a
// drag is read, the title and the rows' make-up, and the picture.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/util/RandomHelper.h"
#include "game/core/base/EventID.h"
#include "game/minigames/deletemessage/DeleteMessage.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/sdk/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "tests/integration/golden_picture.h"
#include "tests/integration/one_minigame_fixture.h"

namespace Corbell::Game {
namespace {

class DeleteMessagePlayTest : public testing::OneMiniGameTest {
protected:
    void Open() {
        Engine::EngineRandom::Seed(3);
        OpenGame("DeleteMessage", "SmallGame_DeleteMessage");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(scope.RunUntil([&] { return Mgr() != nullptr && Items().size() == 8; }));
        scope.engine().AdvanceSeconds(0.6);
    }
    static DeleteMessageMgr* Mgr() { return Engine::Object::FindFirst<DeleteMessageMgr>(); }
    static std::vector<MessageItem*> Items() {
        std::vector<MessageItem*> out;
        if (DeleteMessageMgr* m = Mgr()) {
            Engine::Transform* c = m->m_Content->sceneObject()->transform();
            for (int i = 0; i < c->childCount(); ++i)
                if (auto* item = c->GetChild(i)->sceneObject()->GetComponent<MessageItem>(); item && !item->m_IsDeleting)
                    out.push_back(item);
        }
        return out;
    }
    MessageItem* FirstOf(bool asked) {
        for (MessageItem* item : Items())
            if (item->m_Data.Equal(Mgr()->m_CurrentNeedDeleteData) == asked) return item;
        return nullptr;
    }
    // The screen point `units` to the left of `screen` in the units of the
    // row's anchored position (its card's parent's).
    static Engine::Vector2 LeftOf(const MessageItem* item, Engine::Vector2 screen, float units) {
        const Engine::Camera* cam = Mgr()->CanvasCamera.Get();
        const Engine::Transform* space = item->m_Content->transform()->parent();
        const float depth = cam->WorldToScreenPoint(space->position()).z;
        const Engine::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, depth});
        Engine::Vector3 local = space->InverseTransformPoint(w);
        local.x -= units;
        const Engine::Vector3 s = cam->WorldToScreenPoint(space->TransformPoint(local));
        return {s.x, s.y};
    }
    static Engine::Vector2 BubblePoint(const MessageItem* item) {
        const Engine::Vector3 w = Mgr()->CanvasCamera->WorldToScreenPoint(
            item->m_Content->sceneObject()->transform()->Find("Bubble")->position());
        return {w.x, w.y};
    }
    // A swipe 300 pixels to the left across the row's bubble.
    void Swipe(MessageItem* item, double wait = 0.6) {
        const Engine::SceneObject* bubble = item->m_Content->sceneObject()->transform()->Find("Bubble")->sceneObject();
        const Engine::Vector3 w = Mgr()->CanvasCamera->WorldToScreenPoint(bubble->transform()->position());
        const Engine::Vector2 p{w.x, w.y};
        Engine::InputScript::Drag(p, {p.x - 300, p.y}, 10);
        Play();
        scope.engine().AdvanceSeconds(wait);
    }
};

// The senders' pictures come from the seeded source: the same seed draws
// the same pictures whatever the framework's own generator holds.
TEST_F(DeleteMessagePlayTest, TheSendersPicturesFollowTheSeed) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // The game's seed is 21 on both calls and only the framework's seed changes, so a difference
    // between the two lists would show that the pictures depend on the wrong generator.
    auto pictures = [](std::int32_t otherSeed) {
        Engine::EngineRandom::Seed(21);
        Ostrel::RandomHelper::seed(otherSeed);
        std::vector<const Engine::Texture*> out;
        for (MessageItem* item : Items()) {
            // Running Init again with the row's own data makes it draw its picture anew under the
            // seeds just set.
            item->Init(item->m_Data, Mgr());
            out.push_back(item->HeadIconImg->texture().get());
        }
        return out;
    };
    const std::vector<const Engine::Texture*> first = pictures(1);
    ASSERT_EQ(first.size(), 8u);
    // Without this check, two lists of null pointers would also compare equal.
    EXPECT_NE(first.front(), nullptr);
    EXPECT_EQ(pictures(987654), first);
}

TEST_F(DeleteMessagePlayTest, TheAskedRowsSwipedAwayWin) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    DeleteMessageMgr* m = Mgr();
    EXPECT_TRUE(Items().front()->m_Data.Equal(m->m_CurrentNeedDeleteData)); // the top row is always asked
    int asked = 0;
    for (const MessageItemData& d : m->rows()) asked += d.Equal(m->m_CurrentNeedDeleteData) ? 1 : 0;
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(Panel()->titleText()->text(),
              "Delete the " + DeleteMessageMgr::GetColorNameByColorId(m->m_CurrentNeedDeleteData.ColorID) + " messages");
    testing::SaveGamePicture("delete_message_start");
    for (int k = 1; k <= 4; ++k) {
        MessageItem* item = FirstOf(true);
        ASSERT_NE(item, nullptr);
        Swipe(item, k < 4 ? 0.6 : 0.1);
        if (k < 4) {
            EXPECT_EQ(m->m_CurrentCollectCount, k);
        }
        if (k == 2) testing::SaveGamePicture("delete_message_mid");
    }
    EXPECT_EQ(log.Count("all asked rows deleted"), 0); // the last row still slides out
    scope.engine().AdvanceSeconds(0.5);
    EXPECT_EQ(log.Count("all asked rows deleted"), 1);
    testing::SaveGamePicture("delete_message_end");
    EXPECT_TRUE(WonAndClosed("DeleteMessage"));
}

// On a short wide screen the list is shrunk to fit between the header and the
// banner's place: the swipes still find the asked rows, one by one to the win.
TEST_F(DeleteMessagePlayTest, OnAShortWideScreenTheAskedRowsSwipedAwayWin) {
    Engine::Screen::SetResolution(768, 1024);
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(Mgr()->m_Content->transform()->lossyScale().x, Mgr()->Canvas->transform()->lossyScale().x * 0.9f);
    int swipes = 0;
    for (MessageItem* item = FirstOf(true); item != nullptr && swipes < 4; item = FirstOf(true), ++swipes) {
        Swipe(item);
        if (Mgr() != nullptr && Mgr()->m_CurrentCollectCount == 2)
            testing::SaveGamePicture("delete_message_768x1024_mid");
    }
    EXPECT_EQ(log.Count("all asked rows deleted"), 1);
    EXPECT_TRUE(WonAndClosed("DeleteMessage"));
}

TEST_F(DeleteMessagePlayTest, ARowIsAMessageAndASwipeUncoversItsDeleteMark) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // Who wrote it and what, by the row's place; the colour on its bubble.
    const std::vector<MessageItem*> items = Items();
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0]->NameText->text(), "Mia");
    EXPECT_EQ(items[0]->PreviewText->text(), "Are you coming tonight?");
    EXPECT_EQ(items[7]->NameText->text(), "Max");
    for (MessageItem* item : items) {
        EXPECT_EQ(item->NeedChangeColorImgList.at(0)->color(), item->GetColor());
        EXPECT_TRUE(item->m_DeleteShowGo->activeOwn()); // the swipe cue
    }
    // Half a swipe: the card slides left over the delete mark and comes back.
    MessageItem* item = items[1];
    const Engine::Vector3 w = Mgr()->CanvasCamera->WorldToScreenPoint(
        item->m_Content->sceneObject()->transform()->Find("Bubble")->position());
    Engine::InputScript::PointerDown({w.x, w.y});
    Engine::InputScript::PointerMove({w.x - 30, w.y});
    Engine::InputScript::PointerMove({w.x - 70, w.y});
    Play();
    EXPECT_LT(item->m_Content->anchoredPosition().x, -30.0f);
    EXPECT_FALSE(item->m_IsDeleting);
    testing::SaveGamePicture("delete_message_swiping");
    Engine::InputScript::PointerUp({w.x - 70, w.y});
    Play();
    EXPECT_EQ(item->m_Content->anchoredPosition(), Engine::Vector2(0, 0));
}

TEST_F(DeleteMessagePlayTest, TwoWrongRowsInASecondRestartTheGameOnce) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    int restarts = 0;
    Ostrel::EventSystem::S().Register(EventID::RestartSmallGame, Ostrel::OnEvent([&](int, const Ostrel::Args&) { ++restarts; }));
    DeleteMessageMgr* first = Mgr();
    const int vibrations = Engine::AndroidDevice::vibrateCount();
    Swipe(FirstOf(false), 0.5);
    EXPECT_TRUE(first->failureTipsBtn->sceneObject()->activeOwn());
    EXPECT_EQ(first->failureTipsBtn->sceneObject()->GetComponentInChildren<Engine::Text>()->text(), "Wrong colour!");
    Swipe(FirstOf(false), 0.3);
    EXPECT_EQ(restarts, 0);
    scope.engine().AdvanceSeconds(0.5); // 1 s after the first wrong row
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(Engine::AndroidDevice::vibrateCount(), vibrations + 1);
    ASSERT_TRUE(scope.RunUntil([&] { return Mgr() != nullptr && Mgr() != first && Items().size() == 8; }));
    EXPECT_FALSE(Panel()->noteObj()->activeOwn()); // the tip said why: no second note
    scope.engine().AdvanceSeconds(2);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(log.Count("a row of another colour"), 1);
}

TEST_F(DeleteMessagePlayTest, HowADragIsRead) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    MessageItem* item = Items().front();
    struct Case {
        Engine::Vector2 first;  // the movement of the drag's first event
        float left;             // then this far left of where it went down, in the row's units
        bool deleted;
        MessageItem::Direction direction;
    } cases[] = {
        {{-5, 5}, 300, false, MessageItem::Direction::Vertical}, // equal movement scrolls
        {{-6, 5}, 99, false, MessageItem::Direction::Horizontal},
        {{6, 5}, -50, false, MessageItem::Direction::Horizontal}, // to the right: nothing
        // Just past the distance: a screen point carries float rounding.
        {{-6, 5}, 100.01f, true, MessageItem::Direction::Horizontal},
    };
    for (const Case& c : cases) {
        Engine::PointerEventData e;
        e.position = e.pressPosition = {300, 500};
        e.delta = c.first;
        item->OnBeginDrag(e);
        EXPECT_EQ(item->m_BeginDragDirection, c.direction);
        e.position = LeftOf(item, e.pressPosition, c.left);
        item->OnDrag(e);
        EXPECT_EQ(item->m_IsDeleting, c.deleted) << c.left;
        if (!c.deleted) {
            item->OnEndDrag(e);
            EXPECT_EQ(item->m_Content->anchoredPosition(), Engine::Vector2(0, 0));
        }
    }
}

// A swipe measured in the row's own units moves the card by just that much,
// under the finger from where it went down, and deletes at the same distance,
// whatever the screen.
struct SwipeCase {
    int width, height;
    float units; // how far left, in the row's units
    bool deleted;
};

class DeleteMessageSwipeTest : public DeleteMessagePlayTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(DeleteMessageSwipeTest, TheCardStaysUnderTheFingerAndDeletesAtTheSameDistance) {
    const SwipeCase& c = GetParam();
    Engine::Screen::SetResolution(c.width, c.height);
    Open();
    ASSERT_FALSE(HasFatalFailure());
    MessageItem* item = Items().front();
    const Engine::Vector2 down = BubblePoint(item), end = LeftOf(item, down, c.units);
    Engine::InputScript::PointerDown(down);
    // The first move is past the drag threshold on every screen here.
    for (const float part : {0.5f, 0.75f, 1.0f}) {
        const Engine::Vector2 at = LeftOf(item, down, c.units * part);
        Engine::InputScript::PointerMove(at);
        Play();
        if (item->m_IsDeleting) break;
        // The bubble moved on screen as far as the finger did.
        EXPECT_NEAR(BubblePoint(item).x - down.x, at.x - down.x, 0.5f) << part;
        EXPECT_NEAR(item->m_Content->anchoredPosition().x, -c.units * part, 0.05f) << part;
    }
    EXPECT_EQ(item->m_IsDeleting, c.deleted);
    Engine::InputScript::PointerUp(end);
    Play();
    if (!c.deleted) {
        EXPECT_EQ(item->m_Content->anchoredPosition(), Engine::Vector2(0, 0));
    } else {
        scope.engine().AdvanceSeconds(0.6);
        EXPECT_EQ(Mgr()->m_CurrentCollectCount, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DeleteMessageSwipeTest,
                         ::testing::Values(SwipeCase{540, 960, 60, false}, SwipeCase{540, 960, 99, false},
                                           SwipeCase{540, 960, 101, true}, SwipeCase{1080, 1920, 60, false},
                                           SwipeCase{1080, 1920, 99, false}, SwipeCase{1080, 1920, 101, true},
                                           SwipeCase{768, 1024, 60, false}, SwipeCase{768, 1024, 99, false},
                                           SwipeCase{768, 1024, 101, true}),
                         [](const ::testing::TestParamInfo<SwipeCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    std::to_string(static_cast<int>(info.param.units));
                         });

TEST_F(DeleteMessagePlayTest, TooFewColoursBecomeTwoAndUnnamedColoursLeaveTheNameOut) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    Mgr()->MessageItemColorTotalCount = 1;
    Mgr()->Init();
    EXPECT_EQ(Mgr()->MessageItemColorTotalCount, 2);
    EXPECT_EQ(log.Count("two are used"), 1);
    // Colour 3 has no name, so the title keeps the spaces on both sides of the gap, two in a row.
    EXPECT_EQ(DeleteMessageMgr::TitleFor(DeleteMessageMgr::GetColorNameByColorId(3)), "Delete the  messages");
    EXPECT_EQ(DeleteMessageMgr::TitleFor("blue"), "Delete the blue messages");
}

// The rows drawn depend on the seed in Open, so a new seed there also needs a new golden.
TEST_F(DeleteMessagePlayTest, Picture) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    testing::ExpectGamePicture("delete_message");
}

} // namespace
} // namespace Corbell::Game
