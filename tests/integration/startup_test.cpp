// The game's start-up road, headless on the simulated clock: the first
// scene's loader, the application manager, the root actor with the logo and
// the start process, up to where gameplay would begin.
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/ui/UIMgr.h"
#include "game/core/startup/ABTestModule.h"
#include "game/core/startup/CommonResModule.h"
#include "game/core/startup/GameMgr.h"
#include "game/core/startup/LogoPanel.h"
#include "game/core/startup/StartProcessModule.h"
#include "game/core/startup/TableModule.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/base/UIID.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

LogoPanel* FindLogo() {
    Ostrel::UIMgr* ui = Ostrel::UIMgr::Existing();
    return ui ? dynamic_cast<LogoPanel*>(ui->FindPanel(UIID::LogoPanel)) : nullptr;
}

class StartUpTest : public ::testing::Test {
protected:
    // One frame, then what the frame showed of the logo.
    void Step() {
        scope.RunFrames(1);
        ++frame;
        std::this_thread::yield();
        const double now = Engine::Time::realtimeSinceStartup();
        LogoPanel* logo = FindLogo();
        if (logo != nullptr && logoOpenedAt < 0) logoOpenedAt = now;
        if (logo == nullptr && logoOpenedAt >= 0 && logoClosedAt < 0) logoClosedAt = now;
        if (processFinishedAt < 0 && log.Count("Start process finished") > 0) processFinishedAt = now;
        // The root's gate counts the logo's report and the process's end.
        auto* root = Engine::Object::FindFirst<GameMgr>();
        const int gate = root ? root->gameplayInitSchedule() : 0;
        if (logoReportedAt < 0 && gate > (processFinishedAt >= 0 ? 1 : 0)) logoReportedAt = now;
        if (gameplayAt < 0 && log.Count("回传2") > 0) gameplayAt = now;
    }

    GameStartScope scope;
    GameLogCapture log;
    int frame = 0;
    double logoOpenedAt = -1;
    double logoReportedAt = -1;
    double logoClosedAt = -1;
    double processFinishedAt = -1;
    double gameplayAt = -1;
};

TEST_F(StartUpTest, FirstSceneRunsTheStartSequenceShowsTheLogoForItsTimeAndStartsGameplay) {
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    // The loader's creation hook has brought up the application manager.
    EXPECT_EQ(log.Count("Init[ApplicationMgr]"), 1);
    EXPECT_EQ(log.Count("Init[GameMgr]"), 0);  // the sequence waits for the manager's start hook

    while (frame < GameStartScope::kMaxFrames && (gameplayAt < 0 || logoClosedAt < 0)) Step();
    ASSERT_GE(gameplayAt, 0) << "gameplay point never reached";

    // The start sequence in its order (other lines interleave).
    const std::vector<std::string> order = {"Init[ApplicationMgr]",
                                            "Init[I18Mgr]",
                                            "Init[GameMgr]",
                                            "ExecuteNode:InitEnvironmentNode",
                                            "Init[ResMgr]",
                                            "Init[AppConfig]",
                                            "ExecuteNode:LoadTableNode",
                                            "Load table finished",
                                            "ExecuteNode:InitModuleNode",
                                            "ExecuteNode:LoginNode",
                                            "ExecuteNode:ABTestNode",
                                            "AB test module load finish : True",
                                            "#BaseStartProcess: OnAllExecuteNodeEnd",
                                            "Start process finished",
                                            "回传2"};
    int at = -1;
    for (const std::string& line : order) {
        const int next = log.IndexOf(line, at + 1);
        EXPECT_GT(next, at) << line << " out of order";
        EXPECT_EQ(log.Count(line), 1) << line;
        if (next > at) at = next;
    }
    EXPECT_EQ(log.StartingWith("ExecuteNode:").size(), 5u);
    EXPECT_EQ(log.Count("Parse Success TD"), 16); // ten framework tables, six of the game

    // The logo: open from the root's creation, reporting after its show time
    // in real time (the timer runs on the frame after it is due).
    ASSERT_GE(logoOpenedAt, 0);
    ASSERT_GE(logoReportedAt, 0);
    EXPECT_LE(logoOpenedAt, 2.5 / 60.0);
    EXPECT_GE(logoReportedAt - logoOpenedAt, 1.0 - 1e-6);
    EXPECT_LE(logoReportedAt - logoOpenedAt, 1.0 + 2.5 / 60.0);
    // Gameplay comes with the later of the two conditions; the gameplay
    // manager closes the logo on its next frame and opens the chat.
    EXPECT_DOUBLE_EQ(gameplayAt, std::max(logoReportedAt, processFinishedAt));
    EXPECT_NEAR(logoClosedAt - gameplayAt, 1.0 / 60.0, 1e-9);

    // What the road leaves behind.
    EXPECT_EQ(Engine::SceneObject::Find("AppLoader"), nullptr);
    EXPECT_NE(Engine::SceneObject::Find("[App]/ApplicationMgr"), nullptr);
    GameMgr* root = GameMgr::S();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Engine::SceneObject::Find("[Game]/GameMgr"), root->sceneObject());
    EXPECT_EQ(root->GetCom<StartProcessModule>(), nullptr);
    EXPECT_NE(root->GetCom<TableModule>(), nullptr);
    EXPECT_NE(root->GetCom<UIDataModule>(), nullptr);
    EXPECT_NE(root->GetCom<CommonResModule>(), nullptr);
    EXPECT_NE(root->GetCom<ABTestModule>(), nullptr);
    EXPECT_EQ(root->gameplayInitSchedule(), 2);

    // It keeps running with the chat panel open.
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_NE(Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel), nullptr);
    EXPECT_EQ(log.Count("回传2"), 1);
    EXPECT_EQ(FindLogo(), nullptr);
    // The Firebase manager writes the start of its fetch, the level table
    // its language prefix, the ad facade the banner placement its settings do
    // not have before the SDK start, and the gameplay manager the channel, at
    // error level.
    // The Firebase line comes from its worker thread's answer, so the order
    // varies; the banner's line only comes when the game asks for the banner
    // before the permission answer (from the permission service's thread)
    // has started the ads.
    std::vector<std::string> errors = log.OfType(Engine::LogKind::Error);
    std::erase(errors, "Not Find Placement:MainBanner");
    EXPECT_THAT(errors,
                ::testing::UnorderedElementsAre("pelko Fetching data...", "pelko  en", "split channel:googleplay"));
    EXPECT_EQ(log.OfType(Engine::LogKind::Exception), std::vector<std::string>{});
}

TEST_F(StartUpTest, TheLogosBarFillsWithTheStartProcessAndIsFullWhenItEnds) {
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    // The bar's fill at each frame the logo is up, until the process has ended.
    std::vector<float> fills;
    while (frame < GameStartScope::kMaxFrames && processFinishedAt < 0) {
        Step();
        if (LogoPanel* logo = FindLogo(); logo != nullptr && logo->progressBar() != nullptr)
            fills.push_back(logo->progressBar()->fillAmount());
    }
    ASSERT_GE(processFinishedAt, 0);
    ASSERT_FALSE(fills.empty());
    // It grows step by step (one step a node), never back, and is full at the end.
    int steps = 0;
    for (std::size_t i = 1; i < fills.size(); ++i) {
        EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
        if (fills[i] > fills[i - 1]) ++steps;
    }
    EXPECT_GE(steps, 4);
    EXPECT_LT(fills.front(), 0.5f);
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
    EXPECT_FLOAT_EQ(FindLogo()->percent(), 1.0f);
}

} // namespace
} // namespace Corbell::Game
