// Mini-games a player plays over a chat level: the game started as a player
// starts it, the mini-game panel opened for the level just completed, and
// the game played by scripted taps on the simulated clock; what the
// analytics stand-ins received, the saved counters, the scene gone, and the
// picture of the game.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/foundation/core/EventSystem.h"
#include "framework/ui/UIMgr.h"
#include "game/core/EventID.h"
#include "game/core/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/minigame/SmallGameManager.h"
#include "game/minigames/CloseClock.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "game/minigames/SmallGamePanel.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// The mini-game events one analytics stand-in received, as "name:key=value".
std::vector<std::string> Events(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("service", "") != "thinkingdata") continue;
        const std::string name = j.value("name", "");
        if (name != "gt_start_play" && name != "gt_end_play" && name != "game_end") continue;
        std::string e = name;
        const auto& props = j["args"].contains("properties") ? j["args"]["properties"] : j["args"];
        for (const char* key : {"ectype_name", "result", "game_type", "game_id"})
            if (props.contains(key)) e += std::string(":") + key + "=" + props[key].get<std::string>();
        out.push_back(e);
    }
    return out;
}

class MiniGamePlayTest : public ::testing::Test {
protected:
    MiniGamePlayTest() { Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork); }
    ~MiniGamePlayTest() override { Engine::NetInfo::SetReachability(std::nullopt); }

    // The game started; chat level `completed` won; the mini-game panel open.
    SmallGamePanel* OpenAfterLevel(int completed) {
        EXPECT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
        EXPECT_TRUE(scope.RunUntil([&] { return Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel) != nullptr; }));
        Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::MainGamePanel);
        Player()->UpdateLevel(completed + 1);
        Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameData);
        EXPECT_TRUE(SmallGameManager::S().IsCurrentLevelHaveSmallGame()) << SmallGameManager::S().hasData() << Player()->GetLevel();
        Ostrel::UIMgr::S()->OpenTopPanel(UIID::SmallGamePanel, Ostrel::PanelListener());
        EXPECT_TRUE(scope.RunUntil([&] { return Panel() != nullptr && Panel()->currentItem().has_value(); }))
            << ::testing::PrintToString(log.OfType(Engine::LogKind::Error));
        return Panel();
    }
    static SmallGamePanel* Panel() {
        return dynamic_cast<SmallGamePanel*>(Ostrel::UIMgr::S()->FindPanel(UIID::SmallGamePanel));
    }
    static PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }
    static bool SceneLoaded(const char* name) { return Engine::SceneRegistry::GetSceneByName(name).IsValid(); }
    std::vector<std::string> Analytics() {
        return Events(std::filesystem::path(scope.engine().persistentFolder()) / "sdk" / "analytics.jsonl");
    }

    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(MiniGamePlayTest, CloseTheClockIsWonByTappingTheClockThroughThePanel) {
    Engine::EngineRandom::Seed(7);
    SmallGamePanel* panel = OpenAfterLevel(1);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(SceneLoaded("CloseClock")) << panel->currentItem()->SceneNameStr() << ::testing::PrintToString(log.OfType(Engine::LogKind::Error));
    auto* mgr = dynamic_cast<CloseClockManager*>(SmallGameMgrBase::S());
    ASSERT_NE(mgr, nullptr);
    scope.RunFrames(2);
    EXPECT_EQ(mgr->currentShowSceneIndex(), 0);
    const int need = mgr->NeedClickCount;
    EXPECT_GE(need, 4);
    EXPECT_LE(need, 6);
    EXPECT_EQ(mgr->m_RemainCountText->text(), std::to_string(need));
    EXPECT_EQ(panel->titleText()->text(), "Turn off the alarm!");
    scope.engine().AdvanceSeconds(0.6); // the mask lifts, the gate opens
    EXPECT_TRUE(mgr->IsStarting());

    for (int i = 1; i <= need; ++i) {
        ASSERT_TRUE(Engine::InputScript::TapObject("CloseClock/Variant0/Clock"));
        scope.RunFrames(Engine::InputScript::pendingFrames());
        if (i < need) {
            ASSERT_EQ(SmallGameMgrBase::S(), mgr);
            EXPECT_EQ(mgr->currentClickCount, i);
            EXPECT_EQ(mgr->m_RemainCountText->text(), std::to_string(need - i));
        }
    }
    scope.RunFrames(5);
    EXPECT_FALSE(SceneLoaded("CloseClock"));
    EXPECT_EQ(SmallGameMgrBase::S(), nullptr);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 1);
    EXPECT_EQ(Analytics(), (std::vector<std::string>{"gt_start_play:ectype_name=1", "gt_start_play:ectype_name=1_0",
                                                     "game_end:game_type=smallGameLevel:game_id=2",
                                                     "gt_end_play:ectype_name=1_0:result=success"}));
}

// ---- the panel's roads ----

int LoadedCopies(const char* name) {
    int n = 0;
    for (const Engine::Scene& scene : Engine::SceneRegistry::GetLoadedScenes()) n += scene.name() == name ? 1 : 0;
    return n;
}

TEST_F(MiniGamePlayTest, TwoWinsSendOneGameEndAndCountOnePass) {
    ASSERT_NE(OpenAfterLevel(1), nullptr);
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
    // Jump and again in the frame before the success panel do nothing.
    Panel()->OnJumpBtnClick();
    Panel()->OnAgainBtnClick();
    Ostrel::EventSystem::S().Send(EventID::RestartSmallGame);
    scope.RunFrames(5);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(LoadedCopies("CloseClock"), 0);
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 1);
    const auto events = Analytics();
    EXPECT_EQ(std::count(events.begin(), events.end(), "game_end:game_type=smallGameLevel:game_id=2"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "gt_end_play:ectype_name=1_0:result=uncompleted"), 0);
}

TEST_F(MiniGamePlayTest, JumpUnderTheTestSwitchPassesWithoutGameEnd) {
    ASSERT_NE(OpenAfterLevel(1), nullptr);
    GameplayMgr::S()->SetCheatingForTest(true);
    scope.engine().AdvanceSeconds(0.6); // the mask is gone
    ASSERT_TRUE(Engine::InputScript::TapObject("SmallGamePanel(Clone)/Top/Jump"));
    scope.RunFrames(Engine::InputScript::pendingFrames() + 3);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(LoadedCopies("CloseClock"), 0);
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 1);
    EXPECT_EQ(Analytics(), (std::vector<std::string>{"gt_start_play:ectype_name=1", "gt_start_play:ectype_name=1_0",
                                                     "gt_end_play:ectype_name=1_0:result=success"}));
}

TEST_F(MiniGamePlayTest, AgainReportsTheAttemptThenPlaysAFreshScene) {
    SmallGamePanel* panel = OpenAfterLevel(1);
    ASSERT_NE(panel, nullptr);
    scope.engine().AdvanceSeconds(0.6);
    SmallGameMgrBase* first = SmallGameMgrBase::S();
    ASSERT_NE(first, nullptr);
    Ostrel::EventSystem::S().Send(EventID::OnChangeSmallGameBtnState, Ostrel::MakeArgs(false));
    EXPECT_FALSE(panel->againBtn()->sceneObject()->activeOwn());
    panel->OnAgainBtnClick();
    panel->OnAgainBtnClick(); // a second restart while the first is pending is ignored
    EXPECT_TRUE(panel->restartPending());
    scope.RunFrames(3);
    EXPECT_FALSE(panel->restartPending());
    EXPECT_EQ(LoadedCopies("CloseClock"), 1);
    ASSERT_NE(SmallGameMgrBase::S(), nullptr);
    EXPECT_NE(SmallGameMgrBase::S(), first);
    EXPECT_FALSE(SmallGameMgrBase::S()->IsStarting()); // the new scene's own 0.5 s
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_TRUE(SmallGameMgrBase::S()->IsStarting());
    EXPECT_TRUE(panel->againBtn()->sceneObject()->activeOwn());
    EXPECT_TRUE(panel->jumpBtn()->sceneObject()->activeOwn());
    EXPECT_EQ(Player()->GetPassSmallGameCountByLevelNumber("1"), 0);
    const auto events = Analytics();
    EXPECT_EQ(std::count(events.begin(), events.end(), "gt_end_play:ectype_name=1_0:result=uncompleted"), 1);
    EXPECT_EQ(Player()->GetLevelPassCount(0), 0);
}

TEST_F(MiniGamePlayTest, AJumpDuringARestartLeavesNoScene) {
    ASSERT_NE(OpenAfterLevel(1), nullptr);
    GameplayMgr::S()->SetCheatingForTest(true);
    Ostrel::EventSystem::S().Send(EventID::RestartSmallGame);
    Panel()->OnJumpBtnClick();
    scope.RunFrames(5);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(LoadedCopies("CloseClock"), 0);
    EXPECT_EQ(SmallGameMgrBase::S(), nullptr);
}

TEST_F(MiniGamePlayTest, ALevelWithoutItemClosesThePanelAndReportsNothing) {
    EXPECT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    ASSERT_TRUE(scope.RunUntil([&] { return Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel) != nullptr; }));
    Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::MainGamePanel);
    Player()->UpdateLevel(4); // entry 3 has no mini-game
    Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameData);
    Ostrel::UIMgr::S()->OpenTopPanel(UIID::SmallGamePanel, Ostrel::PanelListener());
    ASSERT_TRUE(scope.RunUntil([&] { return log.Count("游戏数据为空3") > 0; }));
    scope.RunFrames(3);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(Analytics(), std::vector<std::string>{"gt_start_play:ectype_name=1"});
}

TEST(SmallGamePanelDuration, IsTheWholeSecondsOfThePlay) {
    Engine::DateTime start{};
    start.year = 2026;
    start.month = 1;
    start.day = 1;
    start.hour = 10;
    Engine::DateTime end = start;
    end.minute = 1;
    end.second = 5;
    EXPECT_EQ(SmallGamePanel::WholeSecondsBetween(start, end), 65);
    EXPECT_EQ(SmallGamePanel::WholeSecondsBetween(end, start), 0);
}

// The screen now against the golden picture `name`.png (CORBELL_UPDATE_GOLDEN=1 rewrites it).
void ExpectPicture(const std::string& name) {
    Engine::SoftwareRenderer renderer;
    const std::filesystem::path out = std::filesystem::current_path() / "test-output" / "game";
    std::filesystem::create_directories(out);
    const std::string file = (out / (name + ".png")).string();
    std::string error;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, file, &error)) << error;
    Engine::Surface shot;
    ASSERT_TRUE(shot.ReadPng(file, &error)) << error;
    const auto golden = std::filesystem::path(CORBELL_SOURCE_DIR) / "tests/integration/data" / (name + ".png");
    if (const char* update = std::getenv("CORBELL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(shot.WritePng(golden.string(), &error)) << error;
        GTEST_SKIP() << "rewrote " << golden;
    }
    Engine::Surface expected;
    ASSERT_TRUE(expected.ReadPng(golden.string(), &error)) << error;
    const Engine::SurfaceDiff d = Engine::CompareSurfaces(shot, expected, 8);
    EXPECT_TRUE(d.sameSize);
    EXPECT_LE(static_cast<double>(d.pixelsOverTolerance), 0.002 * static_cast<double>(d.pixelCount))
        << name << " differs from its golden; the picture is " << file;
}

TEST_F(MiniGamePlayTest, PictureOfCloseTheClock) {
    Engine::Screen::SetResolution(540, 960);
    Engine::EngineRandom::Seed(3);
    ASSERT_NE(OpenAfterLevel(1), nullptr);
    scope.engine().AdvanceSeconds(1.0);
    // The board: the clock, both markers and the count under the panel's bar.
    for (const char* part : {"CloseClock/Variant0/Clock", "CloseClock/Variant0/LeftBottom", "CloseClock/Variant0/RightTop",
                             "CloseClock/Remain", "SmallGamePanel(Clone)/Top/Title"})
        EXPECT_TRUE(Engine::InputScript::ScreenPointOf(part).has_value()) << part;
    ExpectPicture("close_clock");
}

} // namespace
} // namespace Corbell::Game
