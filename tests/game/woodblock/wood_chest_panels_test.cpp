/*
 * Drives the treasure chest's countdown, the panels that pay out or shorten it, and the board
 * editor, all under a clock the tests set by hand. A chest test fixes the wall time, restarts the
 * manager over the player's record, moves the clock and then compares the manager's count with
 * what the record holds. The hourglass tests build their panel from bare scene objects, feed it
 * table rows as text and collect the cuts it sends as events. The editor test follows one toggle
 * on the screen through the sent settings to a cell of the board matrix.
 */
#include <gtest/gtest.h>

#include "framework/sdk/core/SDKEventID.h"
#include "game/core/base/EventID.h"
#include "game/core/tables/TDWoodgameTable.h"
#include "game/woodblock/WoodChest.h"
#include "game/woodblock/WoodProps.h"
#include "game/woodblock/WoodToolPanels.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/game/core/debug_mode_scope.h"
#include "tests/game/woodblock/wood_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// Tests add seconds to this midnight, so kDay + 36000 is 10:00:00 on that day and kDay - 10 is
// 23:59:50 on the day before.
constexpr std::int64_t kDay = 1798761600; // 2027-01-01 00:00:00 UTC

// The chest manager on a fresh record, the wall clock set by each test.
class WoodChest : public ::testing::Test {
protected:
    void SetUp() override {
        // With no offset the local time of day equals the seconds added to kDay, which the checks
        // on m_lastTime depend on.
        Engine::WallClock::SetUtcOffset(0);
        GameDataMgr::S().Init();
        player = GameDataMgr::S().GetPlayerInfoData();
    }
    void TearDown() override {
        // The record and the clock are shared by the whole process, so both are given back here;
        // otherwise the next test would start with this one's data and a fixed time.
        GameDataMgr::S().Forget();
        Engine::WallClock::UseSystem();
    }
    // The clock is set before the restart because a starting manager stamps the record with the
    // current time. The record itself is kept, so a second call acts like closing and reopening
    // the game.
    TreasureChestDataMgr& StartAt(std::int64_t wall) {
        Engine::WallClock::Set(wall);
        return TreasureChestDataMgr::Restart();
    }
    GameStartScope scope;
    GameLogCapture log;
    PlayerInfoData* player = nullptr;
};

TEST_F(WoodChest, AFirstStartBeginsAnHourAndWritesTheData) {
    ASSERT_FALSE(Engine::Prefs::HasKey("CheckIsInit"));
    TreasureChestDataMgr& chest = StartAt(kDay + 10 * 3600);
    EXPECT_EQ(chest.m_LeftCountDown, 3600);
    EXPECT_EQ(chest.m_TreasureCount, 0);
    EXPECT_EQ(Engine::Prefs::GetInt("CheckIsInit", 0), 1);
    // m_lastTime holds the second of the day, not the full wall time: 10:00 gives 36000.
    EXPECT_EQ(player->treasureChestData->m_lastTime, 10 * 3600);
    // A fresh record under an old key is a new hour too, not an open chest.
    GameDataMgr::S().Init();
    // Init starts a new record, so the pointer is fetched again and not carried over from the old
    // one.
    player = GameDataMgr::S().GetPlayerInfoData();
    EXPECT_EQ(StartAt(kDay + 11 * 3600).m_LeftCountDown, 3600);
}

TEST_F(WoodChest, TheCountdownStepsByTheWallClock) {
    struct Case {
        const char* what;
        std::int64_t from, to;
        int left, expected;
        bool moved;
    };
    // The elapsed wall seconds come off the count. Over midnight that is 20 s, so 1800 becomes
    // 1780. A day and 20 minutes is 87600 s and stops at 0, where the time of day alone would have
    // taken off just 1200 and left 600. A clock that went back takes nothing off and reports no
    // move.
    for (Case c : {Case{"same second", kDay + 100, kDay + 100, 1800, 1800, false},
                   Case{"over midnight", kDay - 10, kDay + 10, 1800, 1780, true},
                   Case{"10:00 to 10:20", kDay + 36000, kDay + 37200, 1800, 600, true},
                   Case{"a day later", kDay + 36000, kDay + 86400 + 37200, 1800, 0, true},
                   Case{"clock set back", kDay + 36000, kDay + 32400, 1800, 1800, false}}) {
        TreasureChestDataMgr& chest = StartAt(c.from);
        chest.ResetTimer(); // the last step now
        // Assigned after ResetTimer so that the step works from the case's own count.
        chest.m_LeftCountDown = c.left;
        Engine::WallClock::Set(c.to);
        EXPECT_EQ(chest.CheckToRefreshTime(), c.moved) << c.what;
        EXPECT_EQ(chest.m_LeftCountDown, c.expected) << c.what;
        // The count above was set on the manager alone, so the record is compared only where a
        // step moved and wrote it.
        if (c.moved) {
            EXPECT_EQ(player->treasureChestData->m_LeftCountDown, c.expected) << c.what;
        }
    }
    // After a clock set back the count goes on from the new time.
    TreasureChestDataMgr& chest = StartAt(kDay + 36000);
    chest.ResetTimer();
    // The backward step costs nothing but must take 30000 as the new base. The next 60 s then give
    // 3600 - 60 = 3540; with the base still at 36000 the count would stand still until the clock
    // caught up.
    Engine::WallClock::Set(kDay + 30000);
    chest.CheckToRefreshTime();
    Engine::WallClock::Set(kDay + 30060);
    EXPECT_TRUE(chest.CheckToRefreshTime());
    EXPECT_EQ(chest.m_LeftCountDown, 3540);
}

TEST_F(WoodChest, ARecordWithoutWallSecondsStepsByTheTimeOfDayOnce) {
    StartAt(kDay + 36000);
    auto old = std::make_shared<TreasureChestData>();
    // The arguments are the second of the day, the seconds left, a flag, the treasure and the wall
    // time. The 0 at the end marks a record that has no wall time yet.
    old->SetData(36000, 1800, false, 12, 0); // saved at 10:00:00 by an older game
    player->SetTreasureChestData(old);
    // The manager is restarted after the swap so that it loads the old record.
    TreasureChestDataMgr& chest = TreasureChestDataMgr::Restart();
    // Ten minutes by the time of day: 36600 - 36000 = 600, which leaves 1200 of the 1800.
    Engine::WallClock::Set(kDay + 36600);
    EXPECT_TRUE(chest.CheckToRefreshTime());
    EXPECT_EQ(chest.m_LeftCountDown, 1200);
    EXPECT_EQ(chest.m_TreasureCount, 12);
    // The first step fills in the wall time, so later steps no longer need the time of day.
    EXPECT_EQ(player->treasureChestData->m_lastWallTime, kDay + 36600);
}

TEST_F(WoodChest, TheChestButtonShowsMinutesAndSeconds) {
    auto* btn = Engine::SceneObject::Create("Chest")->AddComponent<MainChestBtn>();
    btn->SetLeftTime(100); // no labels: nothing happens
    Engine::Text* m = Engine::SceneObject::Create("M")->AddComponent<Engine::Text>();
    Engine::Text* s = Engine::SceneObject::Create("S")->AddComponent<Engine::Text>();
    btn->m_TimeText = {m, s};
    struct Case {
        int t;
        const char *min, *sec;
    };
    // Both labels are padded to two digits: 605 is 10 * 60 + 5 and shows "10" and "05". A negative
    // time shows as zero.
    for (Case c : {Case{3599, "59", "59"}, Case{605, "10", "05"}, Case{599, "09", "59"}, Case{9, "00", "09"},
                   Case{0, "00", "00"}, Case{-5, "00", "00"}}) {
        btn->SetLeftTime(c.t);
        EXPECT_EQ(m->text(), c.min) << c.t;
        EXPECT_EQ(s->text(), c.sec) << c.t;
    }
}

TEST_F(WoodChest, AMissingRowGivesNothingWithAWarning) {
    // Three heading lines come before the data, and rows are found by their ItemType. Equal Min
    // and Max leave one possible amount, so the result does not depend on chance.
    TDWoodgameTable::ParseText("id\tkind\tlow\thigh\nint\tstring\tint\tint\nId\tItemType\tMin\tMax\n1\tBox\t20\t20\n");
    EXPECT_EQ(DoPemvickMisionMgr::S().GetCash(), 20);
    // This asks for the "VideoTime" row, which the table above lacks; the answer is 0 and not an
    // error, so callers have to cope with a zero.
    EXPECT_EQ(DoPemvickMisionMgr::S().GetHg_Ad(), 0);
    EXPECT_EQ(log.Count("no \"VideoTime\" row"), 1);
}

struct OpenableChestPanel : TreasureChestPanel {
    void Open() { OnPanelOpen(Ostrel::EmptyArgs); }
};

TEST_F(WoodChest, ThePanelPaysOnceAndClaimsAfterItsCardIsUp) {
    TDWoodgameTable::ParseText("id\tkind\tlow\thigh\nint\tstring\tint\tint\nId\tItemType\tMin\tMax\n1\tBox\t25\t25\n");
    // The manager's total and the player's both start at 5, so the 25 from the box must bring each
    // of them to 30.
    StartAt(kDay + 36000).m_TreasureCount = 5;
    player->AddTreasureCount(5);
    auto* panel = Engine::SceneObject::Create("Chest")->AddComponent<OpenableChestPanel>();
    auto* claim = Engine::SceneObject::Create("Claim")->AddComponent<Engine::Button>();
    panel->m_TreasureButton = claim;
    panel->Open();
    EXPECT_EQ(panel->m_CurTreasureCount, 25);
    EXPECT_EQ(WoodTreasure(), 30);
    EXPECT_EQ(TreasureChestDataMgr::S().m_TreasureCount, 30);
    EXPECT_EQ(log.Count("上传事件埋点：w_gift_get"), 1);
    // The payment is made on opening, while the button is still locked. The button only confirms
    // and closes, so an early or repeated click cannot change the sum.
    EXPECT_FALSE(claim->interactable());
    scope.engine().AdvanceSeconds(2.6);
    EXPECT_TRUE(claim->interactable());
    panel->OnClickTreasureButton();
    // The first click locks the button again, and the second must neither pay nor unlock it.
    panel->OnClickTreasureButton();
    EXPECT_EQ(WoodTreasure(), 30);
    EXPECT_FALSE(claim->interactable());
}

// ---- the hourglass panel ----

struct OpenableSandglass : SandglassPanel {
    void Open(int d) { OnPanelOpen(Ostrel::MakeArgs(d)); }
};

class WoodSandglass : public WoodChest {
protected:
    // Builds a panel for a tutorial step, a fixed draw and the chest's seconds left. The buttons,
    // the draw and the record are in place before the panel opens, because opening picks the offer
    // from them. The table gives 2 minutes for the free cut and 30 for the video.
    OpenableSandglass* Open(int step, int draw, int left) {
        TDWoodgameTable::ParseText("id\tkind\tlow\thigh\nint\tstring\tint\tint\nId\tItemType\tMin\tMax\n2\tFreeTime\t2"
                                   "\t2\n3\tVideoTime\t30\t30\n");
        StartAt(kDay + 36000).m_LeftCountDown = left;
        player->guidNum = step;
        auto* panel = Engine::SceneObject::Create("Sandglass")->AddComponent<OpenableSandglass>();
        // The order matters: index 0 is the small offer and index 1 the video.
        for (const char* name : {"Small", "Video"})
            panel->m_ChangePuzzleButton.emplace_back(
                Engine::SceneObject::Create(name, panel->transform())->AddComponent<Engine::Button>());
        panel->m_QuitButton = Engine::SceneObject::Create("Quit", panel->transform())->AddComponent<Engine::Button>();
        panel->m_Adpanel_A = Engine::SceneObject::Create("Popup", panel->transform());
        panel->m_Adpanel_A->SetActive(false);
        panel->m_OfferDraw = draw;
        // A test that opens a second panel unregisters first, so that each cut is recorded through
        // one registration.
        Ostrel::EventSystem::S().Register(EventID::OnReduceTimeCountDown, cuts);
        panel->Open(1);
        return panel;
    }
    static bool Shown(const Engine::Handle<Engine::Button>& b) { return b->sceneObject()->activeOwn(); }
    std::vector<int> cut;
    // The event must carry a plain int as its first argument; any other type makes any_cast throw.
    Ostrel::OnEvent cuts{[this](int, const Ostrel::Args& a) { cut.push_back(std::any_cast<int>(a[0])); }};
};

TEST_F(WoodSandglass, CutLabelsRoundMinutesUp) {
    // A started minute counts as a whole one: 61 s gives 2 and 1790 s gives 30, while 0 stays 0.
    for (auto [s, label] : {std::pair{1800, "-30m"}, {1790, "-30m"}, {59, "-1m"}, {0, "-0m"}, {61, "-2m"}})
        EXPECT_EQ(SandglassPanel::CutLabel(s), label) << s;
}

TEST_F(WoodSandglass, TheOfferDependsOnTheStepAndTheDraw) {
    struct Case {
        int step, draw;
        bool small, video, quitLater;
        int videoCut;
    };
    // Step 5 gets the video whatever the case draws and never a quit button. At step 8 a draw of
    // 20 still gives the small offer and 21 the video, whose quit button appears within 3.1 s.
    for (Case c : {Case{5, 50, false, true, false, 600}, Case{8, 20, true, false, false, 600},
                   Case{8, 21, false, true, true, 600}}) {
        OpenableSandglass* p = Open(c.step, c.draw, 600);
        EXPECT_EQ(Shown(p->m_ChangePuzzleButton[0]), c.small) << c.step << "/" << c.draw;
        EXPECT_EQ(Shown(p->m_ChangePuzzleButton[1]), c.video) << c.step << "/" << c.draw;
        EXPECT_FALSE(Shown(p->m_QuitButton));
        scope.engine().AdvanceSeconds(3.1);
        EXPECT_EQ(Shown(p->m_QuitButton), c.quitLater) << c.step << "/" << c.draw;
        // The row's 30 minutes would be 1800 s, but only 600 s are left on the chest, so the cut
        // is held to 600.
        EXPECT_EQ(p->reduceTime_AD, c.videoCut);
        EXPECT_EQ(p->reduceTime_ADQuit, 120);
        // One player record serves all three cases, and the count is 1 after each opening, not 1,
        // 2 and 3.
        EXPECT_EQ(player->sandCount, 1);
        Engine::Object::Destroy(p->sceneObject());
        scope.RunFrames(1);
        Ostrel::EventSystem::S().UnRegister(EventID::OnReduceTimeCountDown, cuts);
    }
}

TEST_F(WoodSandglass, TheTutorialOfferCutsTheWholeWaitWithoutAnAd) {
    OpenableSandglass* p = Open(5, 50, 1500);
    p->OnClickAdBtn();
    EXPECT_EQ(player->guidNum, 6);
    // The cut equals the 1500 s still to wait, and the log check below shows that no reward video
    // was asked for.
    EXPECT_EQ(cut, std::vector<int>{1500});
    EXPECT_FALSE(p->IsOpen());
    EXPECT_EQ(log.Count("上传事件埋点：w_hourglass_trig"), 1);
    EXPECT_EQ(log.Count("SandglassPanelReward"), 0);
}

TEST_F(WoodSandglass, TheVideoCutsOnlyOnSuccessAndALateSuccessIsIgnored) {
    OpenableSandglass* p = Open(9, 50, 3000);
    p->OnClickAdBtn();
    EXPECT_TRUE(cut.empty()) << "a failed or skipped video leaves the panel open";
    EXPECT_TRUE(p->IsOpen());
    p->OnRewardSuccess();
    // 30 minutes are 1800 s, less than the 3000 left, so the whole cut applies. The panel closes
    // with it, and a closed panel drops the second success.
    EXPECT_EQ(cut, std::vector<int>{1800});
    EXPECT_FALSE(p->IsOpen());
    p->OnRewardSuccess();
    EXPECT_EQ(cut, std::vector<int>{1800});
}

TEST_F(WoodSandglass, TheSmallOfferAsksFirstThenCutsAndTheQuitCutsToo) {
    OpenableSandglass* p = Open(9, 10, 3000);
    p->OnClickFreeAdBtn();
    EXPECT_TRUE(p->m_Adpanel_A->activeOwn());
    EXPECT_TRUE(cut.empty());
    // Dismissing the popup cuts nothing and leaves the panel open; the next click on the same
    // button then makes the 120 s cut.
    p->OnClickQuitBtnA();
    EXPECT_FALSE(p->m_Adpanel_A->activeOwn());
    p->OnClickFreeAdBtn();
    EXPECT_EQ(cut, std::vector<int>{120});
    EXPECT_FALSE(p->IsOpen());
    Engine::Object::Destroy(p->sceneObject());
    scope.RunFrames(1);
    Ostrel::EventSystem::S().UnRegister(EventID::OnReduceTimeCountDown, cuts);
    OpenableSandglass* q = Open(9, 90, 3000);
    // Leaving the video offer by its quit button still gives the small cut of 2 minutes, so both
    // panels add 120 and each logs its event.
    q->OnClickAdQuitBtn();
    EXPECT_EQ(cut, (std::vector<int>{120, 120}));
    EXPECT_EQ(log.Count("上传事件埋点：w_hourglass_trig"), 2);
}

// ---- the board editor ----

struct OpenableEditor : CheatingPanel {
    void Open() { OnPanelOpen(Ostrel::EmptyArgs); }
};

TEST_F(WoodChest, TheEditorsTogglesBecomeTheBoardAndPieces) {
    testing::DebugModeScope debug; // the board editor is a developer tool
    auto* panel = Engine::SceneObject::Create("Editor")->AddComponent<OpenableEditor>();
    // One inactive toggle is the pattern for the grids. It hangs under the panel and not under the
    // board, so the board's child count is exactly its 10 by 10 cells.
    Engine::SceneObject* toggle = Engine::SceneObject::Create("Toggle", panel->transform());
    toggle->AddComponent<Engine::Toggle>()->isOn(false);
    toggle->SetActive(false);
    panel->m_Toggle = toggle;
    panel->m_MapToggleC = Engine::SceneObject::Create("Board", panel->transform());
    for (int p = 0; p < 3; ++p) panel->m_Puzzle_C.emplace_back(Engine::SceneObject::Create("P", panel->transform()));
    panel->Open();
    EXPECT_EQ(panel->m_MapToggleC->transform()->childCount(), 100);
    std::vector<WoodenblockSettingData> sent;
    Ostrel::OnEvent listener(
        [&](int, const Ostrel::Args& a) { sent.push_back(std::any_cast<WoodenblockSettingData>(a[0])); });
    Ostrel::EventSystem::S().Register(EventID::OnMapSettings, listener);
    panel->MapToggle(0, 3)->isOn(true); // row 0 from the top, column 3
    panel->PuzzleToggle(1, 2, 2)->isOn(true);
    panel->OnClickConfirmButton();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].puzzleToggles.size(), 3u);
    EXPECT_TRUE(sent[0].mapToggles[0][3]);
    EXPECT_TRUE(sent[0].puzzleToggles[1][2][2]);
    // The matrix is shared, so it is reset first and the filled cell can come only from the
    // settings.
    WoodenblockMatrixData::ResetInstance();
    WoodenblockMatrixData::S().LoadDataFromSetting(sent[0]);
    // Rows are counted from the top in the editor and from the bottom in the matrix: row 0, column
    // 3 becomes cell (3, 9). Cell (0, 0) was not toggled and must stay free.
    EXPECT_FALSE(WoodenblockMatrixData::S().IsBlockCanPutdown(3, 9)); // cell (c, 9 - r)
    EXPECT_TRUE(WoodenblockMatrixData::S().IsBlockCanPutdown(0, 0));
    // A second save still holds three grids.
    panel->SaveSettinghData();
    // If saving appended to the earlier result, six grids would be found here.
    EXPECT_EQ(panel->Setting().puzzleToggles.size(), 3u);

    int withdrawals = 0;
    Ostrel::OnEvent w([&](int, const Ostrel::Args&) { ++withdrawals; });
    Ostrel::EventSystem::S().Register(Ostrel::SDKEventID::OnWithDrawTaskSuccess, w);
    panel->OnClickSuccessWithDraw();
    EXPECT_EQ(withdrawals, 1);
}

} // namespace
} // namespace Corbell::Game
