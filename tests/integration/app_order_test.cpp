// App order played through the mini-game panel: the count-down, the icons
// flying into shuffled slots, drops of every kind, the order checked at each
// drop, the win script of the headless run, and the picture of the game.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/Timer.h"
#include "game/core/base/EventID.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/minigames/AppOrder.h"
#include "game/minigames/Drag.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Screen.h"
#include "tests/integration/minigame_fixture.h"

namespace Corbell::Game {
namespace {

constexpr const char* kBoard = "AppOrder/Variant0/";
const std::vector<std::string> kIcons{"app_mail", "app_camera", "app_music"};

class AppOrderTest : public testing::MiniGamePlayTest {
protected:
    // The panel open on app order, its manager started.
    AppCorrectOrderManager* Open() {
        if (OpenGame("AppOrder", "SmallGame_AppOrder") == nullptr) return nullptr;
        scope.RunFrames(1);
        return dynamic_cast<AppCorrectOrderManager*>(SmallGameMgrBase::S());
    }
    // Open, and run until the icons have flown and the mask is gone.
    AppCorrectOrderManager* OpenAndWaitForIcons() {
        AppCorrectOrderManager* mgr = Open();
        if (mgr == nullptr) return nullptr;
        scope.engine().AdvanceSeconds(6.0);
        EXPECT_FALSE(mgr->m_MaskImg->activeInTree());
        return mgr;
    }
    static Engine::SceneObject* Icon(const std::string& name) { return Engine::SceneObject::Find(name); }
    static std::string SlotOf(const std::string& icon) {
        return Icon(icon)->transform()->parent()->sceneObject()->name();
    }
    // A board part's centre; "between" is the gap between the two rows.
    static Engine::Vector2 PointOf(const std::string& part) {
        if (part == "between") return (PointOf("Top1") + PointOf("Bottom1")) * 0.5f;
        const auto p = Engine::InputScript::ScreenPointOf(kBoard + part);
        EXPECT_TRUE(p.has_value()) << part;
        return p.value_or(Engine::Vector2{0, 0});
    }
    // Drags `icon` from where it sits to the board part `to`, by way of the
    // gap between the rows (so a drop where it started is a drag too).
    void DragIcon(const std::string& icon, const std::string& to) {
        const Engine::Vector2 from = PointOf(SlotOf(icon)), gap = PointOf("between"), end = PointOf(to);
        Engine::InputScript::PointerDown(from);
        for (int i = 1; i <= 4; ++i) Engine::InputScript::PointerMove(from + (gap - from) * (i / 4.0f));
        for (int i = 1; i <= 4; ++i) Engine::InputScript::PointerMove(gap + (end - gap) * (i / 4.0f));
        Engine::InputScript::PointerUp(end);
        scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    }
    // A plain dragged square "Loose" beside the slots, in the board's own
    // space, at (0, -100); started.
    Engine::SceneObject* AddLooseSquare() {
        Engine::SceneObject* go =
            Engine::SceneObject::Create("Loose", Engine::SceneObject::Find("AppOrder/Variant0")->transform());
        go->layer(5); // the UI layer, as the scene's objects
        auto* rect = go->AddComponent<Engine::RectTransform>();
        rect->anchorMin({0.5f, 0.5f});
        rect->anchorMax({0.5f, 0.5f});
        rect->sizeDelta({120, 120});
        rect->anchoredPosition({0, -100});
        go->AddComponent<Engine::Image>()->raycastTarget(true);
        go->AddComponent<Drag>();
        scope.RunFrames(1);
        return go;
    }
    static bool Centred(const std::string& icon) {
        const Engine::Vector3 p = Icon(icon)->transform()->localPosition();
        return std::abs(p.x) < 0.01f && std::abs(p.y) < 0.01f;
    }
};

TEST_F(AppOrderTest, TheCountDownShowsTwoOneZeroThenTheIconsFlyIntoShuffledSlots) {
    Engine::EngineRandom::Seed(4);
    AppCorrectOrderManager* mgr = Open();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->gridChildName, kIcons);
    // Each icon has its own bottom slot, but still shows in the top row.
    std::vector<std::string> slots;
    for (const std::string& icon : kIcons) {
        slots.push_back(SlotOf(icon));
        EXPECT_FALSE(Centred(icon)) << icon;
    }
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<std::string>{"Bottom0", "Bottom1", "Bottom2"}));
    const Engine::Vector3 start = Icon("app_mail")->transform()->localPosition();
    EXPECT_EQ(mgr->m_CountDownText->text(), "3");

    ASSERT_TRUE(scope.RunUntil([&] { return mgr->IsStarting(); }));
    struct Moment {
        double after; // seconds since the gate opened
        const char* label;
        bool labelShown;
    };
    double now = 0;
    // While it counts, the cue says what to remember; the cue of what to do waits for the flight.
    Engine::SceneObject* remember = Engine::SceneObject::Find("AppOrder/Variant0/CountDown/Cue");
    ASSERT_NE(remember, nullptr);
    for (const Moment& m : {Moment{0.95, "3", true}, Moment{1.05, "2", true}, Moment{2.05, "1", true},
                            Moment{2.95, "1", true}, Moment{3.05, "0", false}}) {
        scope.engine().AdvanceSeconds(m.after - now);
        now = m.after;
        EXPECT_EQ(mgr->m_CountDownText->text(), m.label) << m.after;
        EXPECT_EQ(mgr->m_CountDownText->sceneObject()->activeInTree(), m.labelShown) << m.after;
        EXPECT_EQ(remember->activeInTree(), m.labelShown) << m.after;
        EXPECT_FALSE(mgr->m_DragCue->activeInTree()) << m.after;
        if (m.after == 1.05) testing::SaveGamePicture("app_order_start");
    }
    EXPECT_EQ(mgr->m_TimerID, -1);
    // Flying: linear over 1 s, then 1 s more before the mask lifts.
    scope.engine().AdvanceSeconds(0.45);
    const Engine::Vector3 mid = Icon("app_mail")->transform()->localPosition();
    EXPECT_GT(mid.magnitude(), 0.3f * start.magnitude());
    EXPECT_LT(mid.magnitude(), 0.7f * start.magnitude());
    EXPECT_TRUE(mgr->m_MaskImg->activeInTree());
    scope.engine().AdvanceSeconds(0.6);
    for (const std::string& icon : kIcons) EXPECT_TRUE(Centred(icon)) << icon;
    EXPECT_TRUE(mgr->m_MaskImg->activeInTree());
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_FALSE(mgr->m_MaskImg->activeInTree());
    EXPECT_TRUE(mgr->m_DragCue->activeInTree()) << "now what to do";
}

TEST_F(AppOrderTest, LeavingDuringTheCountDownCancelsItsTimer) {
    AppCorrectOrderManager* mgr = Open();
    ASSERT_NE(mgr, nullptr);
    scope.engine().AdvanceSeconds(1.7);
    const int timer = mgr->m_TimerID;
    ASSERT_NE(timer, -1);
    ASSERT_NE(Ostrel::TimeItem::GetTimeItemByID(timer), nullptr);
    EXPECT_TRUE(Ostrel::TimeItem::GetTimeItemByID(timer)->isEnable());
    GameplayMgr::S()->SetCheatingForTest(true);
    Panel()->OnJumpBtnClick();
    scope.RunFrames(3);
    EXPECT_EQ(SmallGameMgrBase::S(), nullptr);
    const Ostrel::TimeItem* item = Ostrel::TimeItem::GetTimeItemByID(timer);
    EXPECT_TRUE(item == nullptr || !item->isEnable());
    scope.engine().AdvanceSeconds(3.0); // no tick and no flight after the scene is gone
    EXPECT_EQ(log.OfType(Engine::LogKind::Exception), std::vector<std::string>{});
}

TEST_F(AppOrderTest, DropsOnEmptyOccupiedAndPlainPlacesAndOnTheSlotItCameFrom) {
    Engine::EngineRandom::Seed(4);
    ASSERT_NE(OpenAndWaitForIcons(), nullptr);
    int moves = 0;
    Ostrel::EventSystem::S().Register(EventID::OnMoveItemSuccess,
                                      Ostrel::OnEvent([&](int, const Ostrel::Args&) { ++moves; }));
    const std::string mailHome = SlotOf("app_mail");
    struct Drop {
        const char* icon;
        const char* to;
        const char* endsIn; // "home": the slot it left
        int moves;
    };
    for (const Drop& d : {Drop{"app_camera", "Top0", "Top0", 1},  // an empty top slot
                          Drop{"app_mail", "Top0", "home", 0},    // a top slot already holding one
                          Drop{"app_mail", "between", "home", 0}, // not a slot
                          Drop{"app_mail", "home", "home", 1}}) { // the slot it came from counts
        SCOPED_TRACE(std::string(d.icon) + " to " + d.to);
        moves = 0;
        const std::string home = SlotOf(d.icon);
        DragIcon(d.icon, std::string(d.to) == "home" ? home : d.to);
        EXPECT_EQ(SlotOf(d.icon), std::string(d.endsIn) == "home" ? home : d.endsIn);
        EXPECT_TRUE(Centred(d.icon));
        EXPECT_TRUE(Icon(d.icon)->GetComponent<Engine::Image>()->raycastTarget());
        EXPECT_EQ(moves, d.moves);
    }
    EXPECT_EQ(SlotOf("app_mail"), mailHome);
    EXPECT_EQ(Panel()->currentItem().has_value(), true); // no win yet
}

TEST_F(AppOrderTest, APlainDragTakesTheSlotsPlaceOrGoesBackWhereItStarted) {
    Engine::EngineRandom::Seed(4);
    ASSERT_NE(OpenAndWaitForIcons(), nullptr);
    Engine::SceneObject* go = AddLooseSquare();
    auto* rect = go->GetComponent<Engine::RectTransform>();
    int moves = 0;
    Ostrel::EventSystem::S().Register(EventID::OnMoveItemSuccess,
                                      Ostrel::OnEvent([&](int, const Ostrel::Args&) { ++moves; }));
    const Engine::Vector2 top1 = Engine::SceneObject::Find(std::string(kBoard) + "Top1")
                                     ->GetComponent<Engine::RectTransform>()
                                     ->anchoredPosition();
    auto drag = [&](Engine::Vector2 to) {
        Engine::InputScript::Drag(*Engine::InputScript::ScreenPointOf("AppOrder/Variant0/Loose"), to, 8);
        scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    };
    drag(PointOf("Top1")); // a slot: its place, and a move
    EXPECT_NEAR(rect->anchoredPosition().x, top1.x, 0.01f);
    EXPECT_NEAR(rect->anchoredPosition().y, top1.y, 0.01f);
    EXPECT_EQ(moves, 1);
    drag(PointOf("between") + Engine::Vector2{300, 0}); // not a slot: back where it first was
    EXPECT_NEAR(rect->anchoredPosition().x, 0, 0.01f);
    EXPECT_NEAR(rect->anchoredPosition().y, -100, 0.01f);
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(go->GetComponent<Engine::Image>()->raycastTarget());
}

// A dragged icon keeps the offset from the pointer it had where the press
// went down, from the first move (already past the drag threshold) to the
// drop: a lifted app icon and a plain dragged square, on a tall and on a
// short wide screen.
class AppOrderDragTest : public AppOrderTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    static Engine::Vector2 ScreenOf(const Engine::SceneObject* go) {
        const Engine::Vector3 w = SmallGameMgrBase::S()->CanvasCamera->WorldToScreenPoint(go->transform()->position());
        return {w.x, w.y};
    }
    // Presses `icon` a little off its centre and drags it to `to`, checking
    // where it is at every move.
    void ExpectItKeepsItsOffset(const Engine::SceneObject* icon, Engine::Vector2 to) {
        const Engine::Vector2 down = ScreenOf(icon) + Engine::Vector2{12, -8};
        const Engine::Vector2 offset = ScreenOf(icon) - down;
        Engine::InputScript::PointerDown(down);
        scope.RunFrames(Engine::InputScript::pendingFrames());
        for (int i = 1; i <= 5; ++i) {
            const Engine::Vector2 at = down + (to - down) * (i / 5.0f);
            Engine::InputScript::PointerMove(at);
            scope.RunFrames(Engine::InputScript::pendingFrames());
            const Engine::Vector2 now = ScreenOf(icon) - at;
            EXPECT_NEAR(now.x, offset.x, 0.5f) << "move " << i;
            EXPECT_NEAR(now.y, offset.y, 0.5f) << "move " << i;
        }
        Engine::InputScript::PointerUp(to);
        scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    }
};

TEST_P(AppOrderDragTest, TheIconStaysAtTheSameOffsetFromThePointer) {
    Engine::Screen::SetResolution(GetParam().first, GetParam().second);
    Engine::EngineRandom::Seed(4);
    ASSERT_NE(OpenAndWaitForIcons(), nullptr);
    {
        SCOPED_TRACE("app icon");
        ExpectItKeepsItsOffset(Icon("app_camera"), PointOf("Top0"));
        EXPECT_EQ(SlotOf("app_camera"), "Top0");
    }
    // A plain dragged square on the board (shrunk on a short wide screen).
    Engine::SceneObject* go = AddLooseSquare();
    {
        SCOPED_TRACE("plain square");
        ExpectItKeepsItsOffset(go, PointOf("between") + Engine::Vector2{150, 60});
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AppOrderDragTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{768, 1024}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST_F(AppOrderTest, TheOrderIsCheckedAtEachDropAndTheLastRightDropWins) {
    Engine::EngineRandom::Seed(9);
    AppCorrectOrderManager* mgr = OpenAndWaitForIcons();
    ASSERT_NE(mgr, nullptr);
    auto& device = Engine::NullAudioDevice::Default();
    device.Clear();
    // The first two in place do not win; the third does, through the panel.
    DragIcon("app_mail", "Top0");
    DragIcon("app_camera", "Top1");
    EXPECT_FALSE(mgr->IsSuccess());
    ASSERT_EQ(SmallGameMgrBase::S(), mgr);
    DragIcon("app_music", "Top2");
    scope.RunFrames(3);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(SmallGameMgrBase::S(), nullptr);
    EXPECT_EQ(testing::LoadedCopies("AppOrder"), 0);
    EXPECT_EQ(Player()->GetUserPassCurrentLevelSmallGameCount(), 1);
    const auto events = Analytics();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("game_end:game_type=smallGameLevel", 0) == 0; }),
              1);
    EXPECT_EQ(log.Count("SmallGamePanel: AppOrder won, the success panel opens"), 1);
    // The win chime, the generated sample sound.
    ASSERT_EQ(device.Count(Engine::AudioEventKind::Play, "WinSound"), 1);
    const auto play = std::find_if(device.events().begin(), device.events().end(), [](const Engine::AudioEvent& e) {
        return e.kind == Engine::AudioEventKind::Play && e.clip != nullptr && e.clip->name() == "WinSound";
    });
    ASSERT_NE(play, device.events().end());
    EXPECT_NEAR(play->clip->length(), 1.2f, 0.01f);
    EXPECT_FALSE(play->loop);
}

// On a short wide screen the board is shrunk to fit between the header and
// the banner's place: an icon keeps the board's size while it is lifted and
// dropped, and the drops find their slots to the win.
TEST_F(AppOrderTest, OnAShortWideScreenTheIconsAreDraggedIntoPlaceToTheWin) {
    Engine::Screen::SetResolution(768, 1024);
    Engine::EngineRandom::Seed(9);
    AppCorrectOrderManager* mgr = OpenAndWaitForIcons();
    ASSERT_NE(mgr, nullptr);
    const float board = Engine::SceneObject::Find("AppOrder/Variant0")->transform()->localScale().x;
    EXPECT_LT(board, 0.9f);
    EXPECT_GT(board, 0.7f);
    DragIcon("app_mail", "Top0");
    // Held over the gap between the rows: lifted out of its slot at the size it was.
    const Engine::Vector2 from = PointOf(SlotOf("app_camera")), gap = PointOf("between");
    Engine::InputScript::PointerDown(from);
    for (int i = 1; i <= 4; ++i) Engine::InputScript::PointerMove(from + (gap - from) * (i / 4.0f));
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    EXPECT_EQ(Icon("app_camera")->transform()->parent()->sceneObject()->name(), "SmallGameCanvas");
    EXPECT_NEAR(Icon("app_camera")->transform()->lossyScale().x, Icon("app_mail")->transform()->lossyScale().x, 1e-4f);
    testing::SaveGamePicture("app_order_768x1024_drag");
    Engine::InputScript::PointerUp(PointOf("Top1"));
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    EXPECT_EQ(SlotOf("app_camera"), "Top1");
    EXPECT_TRUE(Centred("app_camera"));
    EXPECT_NEAR(Icon("app_camera")->transform()->lossyScale().x, Icon("app_mail")->transform()->lossyScale().x, 1e-4f);
    EXPECT_FALSE(mgr->IsSuccess());
    DragIcon("app_music", "Top2");
    scope.RunFrames(3);
    EXPECT_EQ(SmallGameMgrBase::S(), nullptr);
    EXPECT_EQ(log.Count("SmallGamePanel: AppOrder won, the success panel opens"), 1);
}

TEST_F(AppOrderTest, TheMatchTable) {
    Engine::EngineRandom::Seed(4);
    AppCorrectOrderManager* mgr = OpenAndWaitForIcons();
    ASSERT_NE(mgr, nullptr);
    auto place = [](const std::vector<std::string>& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i].empty()) continue;
            Icon(row[i])->transform()->SetParent(
                Engine::SceneObject::Find(std::string(kBoard) + "Top" + std::to_string(i))->transform());
        }
    };
    auto home = [&] {
        for (std::size_t i = 0; i < kIcons.size(); ++i)
            Icon(kIcons[i])->transform()->SetParent(
                Engine::SceneObject::Find(std::string(kBoard) + "Bottom" + std::to_string(i))->transform());
    };
    struct Row {
        std::vector<std::string> top;
        bool success;
    };
    for (const Row& r :
         {Row{{"app_mail", "app_camera", "app_music"}, true}, Row{{"app_camera", "app_mail", "app_music"}, false},
          Row{{"app_mail", "", "app_music"}, false}, Row{{"", "", ""}, false}}) {
        home();
        place(r.top);
        EXPECT_EQ(mgr->IsSuccess(), r.success) << ::testing::PrintToString(r.top);
    }
    // Icons with the same picture stand for each other.
    home();
    Icon("app_camera")
        ->GetComponent<Engine::Image>()
        ->sprite(Icon("app_mail")->GetComponent<Engine::Image>()->sprite());
    mgr->gridChildName = {"app_mail", "app_mail", "app_music"};
    place({"app_camera", "app_mail", "app_music"});
    EXPECT_TRUE(mgr->IsSuccess());
}

TEST_F(AppOrderTest, AWrongOrderThenAgainGivesAFreshShuffleAndNoPass) {
    Engine::EngineRandom::Seed(4);
    AppCorrectOrderManager* mgr = OpenAndWaitForIcons();
    ASSERT_NE(mgr, nullptr);
    DragIcon("app_music", "Top0");
    DragIcon("app_camera", "Top1");
    DragIcon("app_mail", "Top2");
    EXPECT_FALSE(mgr->IsSuccess());
    EXPECT_EQ(SmallGameMgrBase::S(), mgr); // no win, no loss: the player may go on
    Panel()->OnAgainBtnClick();
    scope.RunFrames(3);
    auto* fresh = dynamic_cast<AppCorrectOrderManager*>(SmallGameMgrBase::S());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, mgr);
    EXPECT_EQ(fresh->m_CountDownText->text(), "3");
    EXPECT_TRUE(fresh->m_MaskImg->activeInTree());
    for (const std::string& icon : kIcons) EXPECT_EQ(SlotOf(icon).rfind("Bottom", 0), 0u) << icon;
    EXPECT_EQ(Player()->GetUserPassCurrentLevelSmallGameCount(), 0);
}

TEST_F(AppOrderTest, TheHeadlessWinScriptWinsWhateverTheShuffle) {
    std::ifstream in(std::filesystem::path(CORBELL_SOURCE_DIR) / "tests/integration/scripts/app-order-win.txt");
    std::stringstream script;
    script << in.rdbuf();
    Engine::Screen::SetResolution(1080, 1920); // the script's screen
    ASSERT_NE(OpenGame("AppOrder", "SmallGame_AppOrder"), nullptr);
    // Played again and again until every one of the six shuffles has been won.
    std::set<std::vector<std::string>> won;
    for (int seed = 1; seed <= 40 && won.size() < 6; ++seed) {
        SCOPED_TRACE(seed);
        if (seed > 1) {
            Engine::EngineRandom::Seed(static_cast<uint32_t>(seed));
            ASSERT_NE(OpenPanelOn("AppOrder", "SmallGame_AppOrder"), nullptr);
        }
        ASSERT_TRUE(scope.RunUntil([] { return SmallGameMgrBase::S() != nullptr; }));
        scope.RunFrames(1);
        std::vector<std::string> shuffle;
        for (const std::string& icon : kIcons) shuffle.push_back(SlotOf(icon));
        const int wins = log.Count("SmallGamePanel: AppOrder won, the success panel opens");
        ASSERT_TRUE(Engine::InputScript::Parse(script.str()));
        ASSERT_TRUE(scope.RunUntil([] { return Engine::InputScript::pendingFrames() == 0; }));
        if (seed == 1) testing::SaveGamePicture("app_order_end");
        ASSERT_EQ(log.Count("SmallGamePanel: AppOrder won, the success panel opens"), wins + 1)
            << ::testing::PrintToString(shuffle);
        won.insert(shuffle);
        Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::SuccessPanel);
        scope.RunFrames(3);
    }
    EXPECT_EQ(won.size(), 6u);
    EXPECT_EQ(log.Count("InputScript:"), 0) << "every waited-for object was found";
}

TEST_F(AppOrderTest, PictureOfAppOrder) {
    Engine::Screen::SetResolution(540, 960);
    Engine::EngineRandom::Seed(3);
    AppCorrectOrderManager* mgr = OpenAndWaitForIcons();
    ASSERT_NE(mgr, nullptr);
    DragIcon("app_camera", "Top1");
    // The board: both rows, the three icons and the panel's title.
    for (const char* part : {"Top0", "Top2", "Bottom0", "Bottom1", "Bottom2"})
        EXPECT_TRUE(Engine::InputScript::ScreenPointOf(std::string(kBoard) + part).has_value()) << part;
    for (const std::string& icon : kIcons)
        EXPECT_TRUE(Engine::InputScript::ScreenPointOf(std::string(kBoard) + SlotOf(icon) + "/" + icon).has_value());
    EXPECT_TRUE(Engine::InputScript::ScreenPointOf("SmallGamePanel(Clone)/Top/Title").has_value());
    testing::ExpectPicture("app_order");
}

} // namespace
} // namespace Corbell::Game
