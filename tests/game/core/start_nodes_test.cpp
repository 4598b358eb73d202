/*
 * Runs the start-up nodes, first one at a time in a container and then as the whole process on the
 * root object. A node can finish in its begin step or in a later execute, and the container moves
 * on only during an update, so the tests check the frame of each step as well as the order. The
 * modules that nodes add to the root stay there, while the process module leaves once it is done.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/runtime/ExecuteNode.h"
#include "framework/foundation/runtime/ICom.h"
#include "framework/foundation/util/RandomHelper.h"
#include "framework/foundation/util/TimeHelper.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/widgets/SoundButton.h"
#include "game/core/startup/ABTestModule.h"
#include "game/core/startup/CommonResModule.h"
#include "game/core/startup/GameMgr.h"
#include "game/core/startup/StartNodes.h"
#include "game/core/startup/StartProcessModule.h"
#include "game/core/startup/TableModule.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/input/InputModule.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// One node in a container of its own, begun at once.
template <class Node>
Node* Begin(Ostrel::ExecuteNodeContainer& container) {
    // The plain pointer is taken before the move because the unique_ptr is empty afterwards. The
    // container owns the node, so the returned pointer must not be deleted or outlive it.
    auto owned = std::make_unique<Node>();
    Node* node = owned.get();
    container.Append(std::move(owned));
    container.Start();
    return node;
}

class StartNodesTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the container and its nodes go before the log
    // capture and the game scope they run in.
    GameStartScope scope;
    GameLogCapture log;
    Ostrel::ExecuteNodeContainer container;
};

TEST_F(StartNodesTest, EnvironmentNodeStartsResourcesAndSettingsSeedsTheRandomsAndIsDoneAtOnce) {
    // A known seed is set first, so the check below shows that the node replaced it. No frame runs
    // between reading the ticks and starting the node, and the check relies on both seeing the
    // same time.
    Ostrel::RandomHelper::seed(7);
    const std::int64_t ticks = Ostrel::TimeHelper::NowTicks();
    InitEnvironmentNode* node = Begin<InitEnvironmentNode>(container);
    EXPECT_TRUE(node->isFinish());
    EXPECT_EQ(log.StartingWith("ExecuteNode:"), (std::vector<std::string>{"ExecuteNode:InitEnvironmentNode"}));
    EXPECT_EQ(log.Count("Init[ResMgr]"), 1);
    EXPECT_EQ(log.Count("Init[AppConfig]"), 1);
    // The seed is the low 32 bits of the tick count read as a signed number. Ticks of 0x180000000,
    // for example, leave 0x80000000, which is -2147483648.
    EXPECT_EQ(Ostrel::RandomHelper::seed(),
              static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu)));
    // Done in its begin step, it still waits for the container's next update.
    EXPECT_EQ(container.currentNode(), node);
    container.Update();
    EXPECT_EQ(container.currentNode(), nullptr);
}

TEST_F(StartNodesTest, LoginNodeLogsAndFinishesOnItsFirstExecuteNotOnItsBegin) {
    LoginNode* node = Begin<LoginNode>(container);
    // Starting the container only begins this node; its work is in the execute step, which the
    // first Update runs.
    EXPECT_FALSE(node->isFinish());
    EXPECT_EQ(log.Count("ExecuteNode:"), 0);
    container.Update();
    EXPECT_TRUE(node->isFinish());
    EXPECT_EQ(log.StartingWith("ExecuteNode:"), (std::vector<std::string>{"ExecuteNode:LoginNode"}));
}

TEST_F(StartNodesTest, TableNodeAddsTheTableModuleToTheRootAndWaitsForTheLoad) {
    LoadTableNode* node = Begin<LoadTableNode>(container);
    EXPECT_EQ(log.StartingWith("ExecuteNode:"), (std::vector<std::string>{"ExecuteNode:LoadTableNode"}));
    GameMgr* root = GameMgr::S();
    ASSERT_NE(node->tableModule(), nullptr);
    EXPECT_EQ(root->GetCom<TableModule>(), node->tableModule());
    // The module must be found both by type and by name, and both ways must give the very object
    // the node is waiting on.
    EXPECT_EQ(root->GetModule("TableModule"), node->tableModule());
    // No frame has run, so the load cannot have been seen as finished.
    container.Update();
    EXPECT_FALSE(node->isFinish());
    EXPECT_EQ(container.currentNode(), node);
}

TEST_F(StartNodesTest, ModuleNodeAddsThePanelRegistryInputAndCommonResourcesInOrderAndIsDone) {
    InitModuleNode* node = Begin<InitModuleNode>(container);
    EXPECT_TRUE(node->isFinish());
    EXPECT_EQ(log.StartingWith("ExecuteNode:"), (std::vector<std::string>{"ExecuteNode:InitModuleNode"}));
    GameMgr* root = GameMgr::S();
    std::vector<std::string> modules;
    // The root may hold other components too, so only these three kinds are picked out, in the
    // order the root keeps them.
    for (Ostrel::ICom* com : root->components()) {
        if (dynamic_cast<UIDataModule*>(com)) modules.push_back("UIDataModule");
        if (dynamic_cast<InputModule*>(com)) modules.push_back("InputModule");
        if (dynamic_cast<CommonResModule*>(com)) modules.push_back("CommonResModule");
    }
    EXPECT_EQ(modules, (std::vector<std::string>{"UIDataModule", "InputModule", "CommonResModule"}));
    EXPECT_NE(Ostrel::UIDataTable::Get(Ostrel::EngineUI::MsgBoxPanel), nullptr);
    EXPECT_EQ(log.Count("Init ColorModule."), 1);
}

TEST_F(StartNodesTest, ABTestNodeAddsTheModuleWhichAnswersAtOnceAndFinishesOnTheNextExecute) {
    ABTestNode* node = Begin<ABTestNode>(container);
    EXPECT_EQ(log.StartingWith("ExecuteNode:"), (std::vector<std::string>{"ExecuteNode:ABTestNode"}));
    ASSERT_NE(node->abTestModule(), nullptr);
    EXPECT_EQ(GameMgr::S()->GetCom<ABTestModule>(), node->abTestModule());
    EXPECT_TRUE(node->abTestModule()->isABLoadFinish());
    EXPECT_EQ(log.Count("AB test module load finish : True"), 1);
    // The module has already answered, but the node looks at that answer only in its execute step,
    // so it needs one more update.
    EXPECT_FALSE(node->isFinish());
    container.Update();
    EXPECT_TRUE(node->isFinish());
}

// The whole process on the root actor, frame by frame.
TEST_F(StartNodesTest, ProcessRunsTheFiveNodesInOrderEachTakingAFrameAndThenLeavesTheRoot) {
    GameMgr* root = GameMgr::S();
    ASSERT_NE(root, nullptr);

    // The frame after which each log line was first seen (0: before any).
    std::vector<int> frameOfLine;
    int frame = 0;
    // Every line that is new since the last call gets the current frame. With 3 lines marked and 5
    // logged after frame 4, entries 3 and 4 both become 4.
    auto mark = [&] {
        const std::size_t n = log.lines().size();
        while (frameOfLine.size() < n) frameOfLine.push_back(frame);
    };
    // A log index is used directly in frameOfLine, so mark must have run after the last logging. A
    // missing line gives -1.
    auto frameOf = [&](const std::string& part) {
        const int i = log.IndexOf(part);
        return i < 0 ? -1 : frameOfLine[static_cast<std::size_t>(i)];
    };
    mark();
    // The frame limit ends the loop if the process gets stuck, and the assertion after it then
    // fails instead of the test hanging.
    while (frame < GameStartScope::kMaxFrames && log.Count("Start process finished") == 0) {
        scope.RunFrames(1);
        ++frame;
        // Frames pass very quickly here, so giving up the time slice lets other threads run in
        // between.
        std::this_thread::yield();
        mark();
    }
    ASSERT_EQ(log.Count("Start process finished"), 1);

    EXPECT_EQ(log.StartingWith("ExecuteNode:"),
              (std::vector<std::string>{"ExecuteNode:InitEnvironmentNode", "ExecuteNode:LoadTableNode",
                                        "ExecuteNode:InitModuleNode", "ExecuteNode:LoginNode",
                                        "ExecuteNode:ABTestNode"}));
    const int environment = frameOf("ExecuteNode:InitEnvironmentNode");
    const int tables = frameOf("ExecuteNode:LoadTableNode");
    const int modules = frameOf("ExecuteNode:InitModuleNode");
    const int login = frameOf("ExecuteNode:LoginNode");
    // The environment node is done when it begins, so the next update starts the table node. The
    // module node has no fixed frame because the load may take several.
    EXPECT_EQ(tables, environment + 1);
    EXPECT_LT(tables, modules);
    EXPECT_LT(log.IndexOf("Load table finished"), log.IndexOf("ExecuteNode:InitModuleNode"));
    // If the module node begins in frame 10, the login node begins in 11 and first executes in 12.
    EXPECT_EQ(login, modules + 2);  // the login node logs on its first execute
    // The login node finishes during an execute, so the container begins the next node in that
    // same frame.
    EXPECT_EQ(frameOf("ExecuteNode:ABTestNode"), login);
    EXPECT_EQ(frameOf("#BaseStartProcess: OnAllExecuteNodeEnd"), login + 1);
    // The minimum adds up from the steps: tables at 1, modules at 2 or later, login at 4 and the
    // end at 5, counted from the environment node.
    EXPECT_GE(frameOf("Start process finished") - environment, 5);
    // Both schedule values are accepted, but the value must agree with whether the second callback
    // was logged.
    EXPECT_EQ(root->gameplayInitSchedule(), log.Count("回传2") > 0 ? 2 : 1);

    // The process module is looked for one frame after the finish line, which leaves time for its
    // removal.
    scope.RunFrames(1);
    EXPECT_EQ(root->GetCom<StartProcessModule>(), nullptr);
    EXPECT_NE(root->GetCom<TableModule>(), nullptr);
    EXPECT_NE(root->GetCom<UIDataModule>(), nullptr);
    EXPECT_NE(root->GetCom<CommonResModule>(), nullptr);
    EXPECT_NE(root->GetCom<ABTestModule>(), nullptr);
    EXPECT_EQ(Ostrel::SoundButton::defaultClickSound(), "sfx_click") << "the constant table's click sound";
}

} // namespace
} // namespace Corbell::Game
