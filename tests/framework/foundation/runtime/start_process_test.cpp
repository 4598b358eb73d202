/*
 * Checks start-up sequences made of nodes that run one after another, first inside a root actor
 * over engine frames and then in a bare container stepped by hand. Each node begins, executes once
 * per update until it is marked finished, and ends in that same update, where the next node
 * begins. The overall schedule and the begin, tips and end events are observed through listeners.
 * The nodes write their steps to a shared list, so the tests can compare the whole order at once.
 */
#include "framework/foundation/runtime/AbstractStartProcess.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/foundation/runtime/ExecuteNode.h"
#include "framework/foundation/core/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel {
namespace {

// The nodes are built inside the process, where the fixture can't hand them a list, so they reach
// it through this pointer. While it is null, steps are dropped.
std::vector<std::string>* g_Steps = nullptr;
void Step(const std::string& s) {
    if (g_Steps != nullptr) g_Steps->push_back(s);
}

// Finishes after `frames` executes, reporting its progress on the way.
class WaitNode : public ExecuteNode {
public:
    explicit WaitNode(int frames = 1, std::string label = "wait") : m_Frames(frames), m_Label(std::move(label)) {}
    void OnBegin() override {
        // The test expects the derived names in the log, so className() has to give the name of
        // the actual node class, not WaitNode.
        Log::i("ExecuteNode:" + className());
        Step(m_Label + ".begin@" + std::to_string(Engine::Time::frameCount()));
    }
    void OnExecute() override {
        ++m_Done;
        Step(m_Label + ".execute@" + std::to_string(Engine::Time::frameCount()));
        // With three frames this reports 1/3, 2/3 and 1, and the third execute also sets the
        // finish mark.
        progress(static_cast<float>(m_Done) / static_cast<float>(m_Frames));
        if (m_Done >= m_Frames) isFinish(true);
    }
    void OnEnd() override { Step(m_Label + ".end@" + std::to_string(Engine::Time::frameCount())); }

private:
    int m_Frames;
    std::string m_Label;
    int m_Done = 0;
};
// This class and the two after it differ in name, label and length only; separate classes are
// needed because the log check tells nodes apart by class name.
class InitEnvironmentNode : public WaitNode {
public:
    InitEnvironmentNode() : WaitNode(1, "env") {}
};
class LoadTableNode : public WaitNode {
public:
    LoadTableNode() : WaitNode(3, "tables") {}
};
class LoginNode : public WaitNode {
public:
    LoginNode() : WaitNode(1, "login") {}
};

class TestStartProcess : public AbstractStartProcess {
protected:
    void InitExechuteContainer() override {
        // Nodes run in the order they are appended here.
        Append(std::make_unique<InitEnvironmentNode>());
        Append(nullptr);  // ignored
        Append(std::make_unique<LoadTableNode>());
        Append(std::make_unique<LoginNode>());
    }
};

// Leaves the container setup alone, so it has no nodes to run.
class EmptyStartProcess : public AbstractStartProcess {};

// The root actor: adds the start process from its start hook and hears back.
class TestRoot : public AbstractModuleMgr {
public:
    int finished = 0;
    std::vector<float> progress;
    // Read once in OnActorStart, so a test has to set it before the first frame runs.
    bool addEmpty = false;

protected:
    void OnActorStart() override {
        if (addEmpty) {
            AddMonoCom<EmptyStartProcess>();
            return;
        }
        auto* process = AddMonoCom<TestStartProcess>();
        process->SetFinishListener(Ostrel::Run<>([this] {
            ++finished;
            Log::i("Start process finished");
        }));
        // Attached in frame 1, while the first execute comes in frame 2, so no progress value is
        // missed.
        process->executeContainer()->On_ExecuteScheduleEvent += Ostrel::Run<float>([this](float p) { progress.push_back(p); });
    }
};

class StartProcessTest : public ::testing::Test {
protected:
    StartProcessTest() { g_Steps = &m_Steps; }
    // Cleared before the members go: m_Steps is destroyed before m_Engine, and a step noted during
    // the engine's teardown would otherwise write to a dead list.
    ~StartProcessTest() override { g_Steps = nullptr; }

    Engine::EngineTestScope m_Engine;
    testing::LogCapture m_Log;
    std::vector<std::string> m_Steps;
};

TEST_F(StartProcessTest, RootActorRunsItsNodesOverFramesAndTheProcessRemovesItself) {
    auto* go = Engine::SceneObject::Create("GameMgr");
    Engine::Handle<TestRoot> root = go->AddComponent<TestRoot>();
    m_Engine.RunFrames(1);  // the root starts: the process is added, its first node begins
    ASSERT_NE(root->GetModule("TestStartProcess"), nullptr);
    // A handle instead of a raw pointer, because the test asks at the end whether the component
    // still exists.
    Engine::Handle<TestStartProcess> process = root->GetCom<TestStartProcess>();

    // The last node ends in frame 6; the frames left over show that the finish listener doesn't
    // run again.
    m_Engine.RunFrames(10);
    EXPECT_EQ(m_Log.StartingWith("ExecuteNode:"),
              (std::vector<std::string>{"ExecuteNode:InitEnvironmentNode", "ExecuteNode:LoadTableNode", "ExecuteNode:LoginNode"}));
    // Frame 1: begin; the process's engine updates start in frame 2. A node
    // that finishes ends in its execute's frame, and the next begins there.
    const std::vector<std::string> expected = {
        "env.begin@1",       "env.execute@2",     "env.end@2",    "tables.begin@2", "tables.execute@3",
        "tables.execute@4",  "tables.execute@5",  "tables.end@5", "login.begin@5",  "login.execute@6",
        "login.end@6",
    };
    EXPECT_EQ(m_Steps, expected);
    EXPECT_EQ(root->finished, 1);
    EXPECT_EQ(m_Log.Count("#BaseStartProcess: OnAllExecuteNodeEnd"), 1);
    EXPECT_EQ(m_Log.Count("Start process finished"), 1);
    // One value per execute, 1 + 3 + 1 = 5. Each of the three nodes is worth a third, and the
    // table node adds a ninth per execute: 1/3, 4/9, 5/9, 2/3, 1.
    ASSERT_EQ(root->progress.size(), 5u);
    EXPECT_FLOAT_EQ(root->progress[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(root->progress[2], 1.0f / 3.0f + 2.0f / 9.0f);
    EXPECT_FLOAT_EQ(root->progress[4], 1.0f);
    EXPECT_EQ(root->GetCom<TestStartProcess>(), nullptr);
    EXPECT_EQ(root->GetModule("TestStartProcess"), nullptr);
    EXPECT_FALSE(process) << "the process component is destroyed";
}

TEST_F(StartProcessTest, ProcessWithoutNodesNeverStartsNorLeaves) {
    auto* go = Engine::SceneObject::Create("GameMgr");
    auto* root = go->AddComponent<TestRoot>();
    // Has to come before RunFrames, since the root picks its process in its first frame.
    root->addEmpty = true;
    m_Engine.RunFrames(5);
    ASSERT_NE(root->GetCom<EmptyStartProcess>(), nullptr);
    // Leaving is tied to the end of the last node, so without nodes the component is still there
    // after five frames, with its schedule at 0.
    EXPECT_EQ(root->GetCom<EmptyStartProcess>()->totalSchedule(), 0.0f);
    EXPECT_EQ(m_Log.Count("#BaseStartProcess"), 0);
}

// ---- the container on its own ---------------------------------------------------------

class FixedNode : public ExecuteNode {
public:
    FixedNode(float p, bool finishAtBegin, std::vector<std::string>& steps, std::string label)
        : m_P(p), m_FinishAtBegin(finishAtBegin), m_Steps(steps), m_Label(std::move(label)) {}
    void OnBegin() override {
        m_Steps.push_back(m_Label + ".begin");
        // Marking the finish in OnBegin doesn't skip the execute: the container still executes the
        // node once before ending it.
        if (m_FinishAtBegin) isFinish(true);
    }
    void OnExecute() override {
        m_Steps.push_back(m_Label + ".execute");
        progress(m_P);
    }
    void OnEnd() override { m_Steps.push_back(m_Label + ".end"); }

private:
    float m_P;
    bool m_FinishAtBegin;
    // Held by reference, so the list has to outlive the node; the test declares it before the
    // container for that reason.
    std::vector<std::string>& m_Steps;
    std::string m_Label;
};

TEST(ExecuteNodeContainerTest, ProgressListenersAndOneExecutePerUpdate) {
    std::vector<std::string> steps;
    ExecuteNodeContainer container;
    // Plain observers: the container owns the nodes once they are appended.
    std::vector<ExecuteNode*> nodes;
    for (int i = 0; i < 5; ++i) {
        // Every node but the third, c, is finished from its begin, so c is the one that holds the
        // container up.
        auto node = std::make_unique<FixedNode>(0.5f, i != 2, steps, std::string(1, static_cast<char>('a' + i)));
        if (i == 1) node->tips("Loading");
        nodes.push_back(node.get());
        container.Append(std::move(node));
    }
    container.Append(nullptr);
    std::vector<std::string> tips;
    int begins = 0, ends = 0;
    container.On_ExecuteTipsEvent += Ostrel::Run<const std::string&>([&](const std::string& t) { tips.push_back(t); });
    container.On_ExecuteContainerBeginEvent += Ostrel::Run<>([&] {
        ++begins;
        steps.push_back("container.begin");
    });
    container.On_ExecuteContainerEndEvent += Ostrel::Run<>([&] { ++ends; });

    container.Start();
    // The first node begins before the container announces its own begin.
    EXPECT_EQ(steps, (std::vector<std::string>{"a.begin", "container.begin"}));
    container.Update();  // a: finished since its begin, ends after this one execute; b begins now
    EXPECT_EQ(steps.back(), "b.begin");
    EXPECT_EQ(container.currentNode(), nodes[1]);
    container.Update();  // b ends, c (not finished) begins
    container.Update();  // c executes at progress 0.5 and stays
    // Two of five nodes are over and c stands at 0.5, so the total is (2 + 0.5) / 5 = 0.5.
    EXPECT_FLOAT_EQ(container.totalSchedule(), 0.5f);
    EXPECT_EQ(container.currentNode(), nodes[2]);
    // A finish set from outside takes effect in the next update: that one ends c and begins d, and
    // the one after ends d and begins e.
    nodes[2]->isFinish(true);
    container.Update();
    container.Update();
    EXPECT_EQ(ends, 0);
    container.Update();  // e ends: the last
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(container.currentNode(), nullptr);
    EXPECT_FLOAT_EQ(container.totalSchedule(), 1.0f);
    // One tip for each node that began. Only b was given its own text, and the appended null adds
    // no entry.
    EXPECT_EQ(tips, (std::vector<std::string>{"Default", "Loading", "Default", "Default", "Default"}));
    container.Update();  // nothing left
    EXPECT_EQ(ends, 1);
}

} // namespace
} // namespace Ostrel
