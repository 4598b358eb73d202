/*
 * Opens the result and loss panels without the rest of the game and checks what they grant, log
 * and answer. The result panel works in two steps: ShowResult decides the amounts from the last
 * and best score, and AddPop later moves them into the player's record. The loss panel answers
 * through an event, with 0 to continue and 1 to give up, and the fixture's listeners collect these
 * answers and count the changes to the props.
 */
#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/woodblock/WoodPanels.h"
#include "platform/engine/Engine.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

struct OpenableLosePanel : LosePanel {
    void Open() { OnPanelOpen(Ostrel::EmptyArgs); }
};

class WoodPanels : public ::testing::Test {
protected:
    void SetUp() override {
        GameDataMgr::S().Init();
        player = GameDataMgr::S().GetPlayerInfoData();
        // A fatal failure in SetUp skips the test's body, so the tests can use the pointer without
        // a check.
        ASSERT_NE(player, nullptr);
        Ostrel::EventSystem::S().Register(EventID::OnLosePanelClick, answers);
        Ostrel::EventSystem::S().Register(EventID::OnPopChange, popChanges);
    }
    void TearDown() override { GameDataMgr::S().Forget(); }

    GameStartScope scope;
    GameLogCapture log;
    PlayerInfoData* player = nullptr;
    std::vector<int> answered;
    int popChanged = 0;
    // Keeps every answer in order, so a second answer from the same panel shows up as a longer
    // list.
    Ostrel::OnEvent answers{[this](int, const Ostrel::Args& a) { answered.push_back(std::any_cast<int>(a[0])); }};
    Ostrel::OnEvent popChanges{[this](int, const Ostrel::Args&) { ++popChanged; }};
};

TEST_F(WoodPanels, TheEndPanelGrantsMorePropsForANewBest) {
    struct Case {
        int last, best, granted, endType;
    };
    // 800 is below the best of 1200 and grants two of each prop. A score equal to the best counts
    // as a new best and grants four, with end type 2.
    for (Case c : {Case{800, 1200, 2, 1}, Case{1200, 1200, 4, 2}}) {
        player->lastScore = c.last;
        player->bastScore = c.best;
        player->bomCount = player->rotateCount = player->clearerCount = 1;
        auto* panel = Engine::SceneObject::Create("GameEndPanel")->AddComponent<GameEndPanel>();
        // The log keeps growing over both cases, so the checks compare with the count taken before
        // each one.
        const int before = log.Count("事件埋点：w_play_end");
        panel->ShowResult();
        EXPECT_EQ(panel->m_AddBomCount, c.granted);
        EXPECT_EQ(panel->m_AddRotateCount, c.granted);
        EXPECT_EQ(panel->m_AddClearCount, c.granted);
        EXPECT_EQ(panel->m_EndType, c.endType);
        EXPECT_EQ(log.Count("事件埋点：w_play_end"), before + 1);
        // Props reach the record only through the next button's grant.
        EXPECT_EQ(player->bomCount, 1);
        const int skills = log.Count("事件埋点：w_skill_get");
        const int changes = popChanged;
        panel->AddPop();
        EXPECT_EQ(player->bomCount, 1 + c.granted);
        EXPECT_EQ(player->rotateCount, 1 + c.granted);
        EXPECT_EQ(player->clearerCount, 1 + c.granted);
        EXPECT_EQ(log.Count("事件埋点：w_skill_get"), skills + 2); // bomb and rotator, not the clearer
        // Three props are added but one change is announced, after which listeners can read all
        // the new counts together.
        EXPECT_EQ(popChanged, changes + 1);
    }
}

TEST_F(WoodPanels, GivingUpAnswersOneAndALateVideoSuccessIsIgnored) {
    auto* panel = Engine::SceneObject::Create("LosePanel")->AddComponent<OpenableLosePanel>();
    panel->Open();
    ASSERT_TRUE(panel->IsOpen());
    // Giving up answers and closes the panel, so the success that follows finds nothing left to
    // answer.
    panel->OnClickQuit();
    EXPECT_EQ(answered, std::vector<int>{1});
    EXPECT_EQ(log.Count("事件埋点：w_restart_click"), 1);
    // A video success that arrives after giving up changes nothing.
    panel->OnRewardSuccess();
    EXPECT_EQ(answered, std::vector<int>{1});
    EXPECT_EQ(log.Count("事件埋点：w_fail_trig"), 0);
}

TEST_F(WoodPanels, AVideoSuccessContinues) {
    auto* panel = Engine::SceneObject::Create("LosePanel")->AddComponent<OpenableLosePanel>();
    panel->Open();
    panel->OnRewardSuccess();
    // One answer of 0 means that play goes on; the panel closes with it, as it does after giving
    // up.
    EXPECT_EQ(answered, std::vector<int>{0});
    EXPECT_EQ(log.Count("事件埋点：w_fail_trig"), 1);
    EXPECT_FALSE(panel->IsOpen());
}

} // namespace
} // namespace Corbell::Game
