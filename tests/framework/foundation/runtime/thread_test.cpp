/*
 * Checks how work crosses threads: a loop collects actions and tasks posted from anywhere and runs
 * them when its owner makes a pass. An action runs once, while a task is executed once per pass
 * until it returns true. A worker handler runs such work on its own thread, and a calculating task
 * goes from there back to the handler it was built with, so its result is processed on the source
 * thread. The tests use joins and promises rather than sleeps, so their outcome doesn't depend on
 * timing.
 */
#include "framework/foundation/runtime/TaskLoop.h"

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/runtime/IThreadHandler.h"
#include "framework/foundation/runtime/MainThreadHandler.h"
#include "framework/foundation/runtime/ThreadHandler.h"
#include "framework/foundation/runtime/ThreadMgr.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel {
namespace {

// A task that is complete at its n-th execute.
class CountingTask : public AbstractTask {
public:
    explicit CountingTask(int finishAt) : m_FinishAt(finishAt) {}
    // Counts first and compares after: with finishAt 3 the results are false, false, true.
    bool Execute() override { return ++runs >= m_FinishAt; }
    int runs = 0;

private:
    int m_FinishAt;
};

// Notices posted from another thread (an ad loaded, then closed) must run in
// the order they happened, also when they arrive within one frame.
TEST(TaskLoopTest, ActionsOfOnePassRunInPostingOrder) {
    TaskLoop loop;
    std::string order;
    std::thread poster([&] {
        for (char c : std::string("ABC")) loop.PostAction(Ostrel::Run<>([&order, c] { order += c; }));
    });
    // Joined before D is posted, so A, B and C are surely in the queue ahead of it.
    poster.join();
    loop.PostAction(Ostrel::Run<>([&] {
        order += 'D';
        // Posting from inside a running action must neither block nor lengthen the current pass,
        // or an action that re-posts itself would keep the pass from ending.
        loop.PostAction(Ostrel::Run<>([&] { order += 'E'; }));  // waits for the next pass
    }));
    EXPECT_TRUE(loop.OnceLoop());
    EXPECT_EQ(order, "ABCD");
    EXPECT_TRUE(loop.OnceLoop());
    EXPECT_EQ(order, "ABCDE");
    // The return value tells whether the pass had work, so an empty loop gives false.
    EXPECT_FALSE(loop.OnceLoop());
}

TEST(TaskLoopTest, UnfinishedTasksRunOncePerPassUntilComplete) {
    TaskLoop loop;
    EXPECT_FALSE(loop.OnceTaskLoop()) << "nothing posted yet";
    auto task = std::make_shared<CountingTask>(3);
    loop.PostTask(task);
    // Two passes more than needed: a completed task that stayed in the list would push runs above
    // 3.
    for (int pass = 0; pass < 5; ++pass) loop.OnceTaskLoop();
    EXPECT_EQ(task->runs, 3);
    EXPECT_FALSE(loop.OnceTaskLoop());
}

// Results handed back by a worker are seen in the order they were sent.
TEST(TaskLoopTest, TasksRunInPostingOrderAndUnfinishedOnesKeepTheirPlace) {
    TaskLoop loop;
    std::string order;
    struct Named : AbstractTask {
        // In each initializer the name outside the parentheses is the member and the one inside is
        // the parameter.
        Named(std::string* out, char c, int finishAt) : out(out), c(c), finishAt(finishAt) {}
        bool Execute() override {
            *out += c;
            return ++runs >= finishAt;
        }
        std::string* out;
        char c;
        int finishAt;
        int runs = 0;
    };
    loop.PostTask(std::make_shared<Named>(&order, 'A', 1));
    loop.PostTask(std::make_shared<Named>(&order, 'B', 2));
    loop.PostTask(std::make_shared<Named>(&order, 'C', 1));
    loop.OnceTaskLoop();
    loop.PostTask(std::make_shared<Named>(&order, 'D', 1));
    loop.OnceTaskLoop();
    // The first pass gives ABC and keeps only B. D is posted behind it, so the second pass gives
    // B, then D.
    EXPECT_EQ(order, "ABCBD");
    EXPECT_FALSE(loop.OnceTaskLoop());
}

// An action or task that threw used to stay in the run list and run again on
// every pass.
TEST(TaskLoopTest, ThrowingWorkIsLoggedAndDropped) {
    testing::LogCapture log;
    TaskLoop loop;
    int actionRuns = 0, after = 0;
    loop.PostAction(Ostrel::Run<>([&] { ++after; }));
    loop.PostAction(Ostrel::Run<>([&] {
        ++actionRuns;
        throw std::runtime_error("action failed");
    }));
    struct Throwing : AbstractTask {
        int runs = 0;
        bool Execute() override {
            // Counted before the throw, so a task kept after failing would show more than one run.
            ++runs;
            throw std::runtime_error("task failed");
        }
    };
    auto task = std::make_shared<Throwing>();
    auto other = std::make_shared<CountingTask>(2);
    loop.PostTask(other);
    loop.PostTask(task);
    // OnceLoop serves tasks as well as actions. The counting task needs the second pass, which
    // shows that the failing task next to it doesn't disturb it.
    for (int pass = 0; pass < 3; ++pass) loop.OnceLoop();
    EXPECT_EQ(actionRuns, 1);
    EXPECT_EQ(after, 1) << "the rest of the pass still runs";
    EXPECT_EQ(task->runs, 1);
    EXPECT_EQ(other->runs, 2);
    EXPECT_EQ(log.Count("action failed"), 1);
    EXPECT_EQ(log.Count("task failed"), 1);
}

TEST(ThreadHandlerTest, RunsPostedWorkOnItsOwnThread) {
    std::promise<std::thread::id> ran;
    std::promise<int> finished;
    ThreadHandler worker("TestWorker");  // after the promises: joined before they go
    worker.PostAction(Ostrel::Run<>([&] { ran.set_value(std::this_thread::get_id()); }));
    // Blocks until the worker has run the action, so no sleep is needed.
    const std::thread::id where = ran.get_future().get();
    EXPECT_EQ(where, worker.threadId());
    EXPECT_NE(where, std::this_thread::get_id());

    // An unfinished task keeps the thread busy until it completes.
    struct ThreeRuns : AbstractTask {
        std::promise<int>* done = nullptr;
        int runs = 0;
        bool Execute() override {
            if (++runs < 3) return false;
            // A promise can be set only once and throws on a second try, so the handler must not
            // execute the task again after it has returned true.
            done->set_value(runs);
            return true;
        }
    };
    auto task = std::make_shared<ThreeRuns>();
    task->done = &finished;
    worker.PostTask(task);
    EXPECT_EQ(finished.get_future().get(), 3);
}

TEST(ThreadHandlerTest, StoppedHandlerRefusesWork) {
    testing::LogCapture log;
    ThreadHandler worker("TestWorker");
    worker.isRunning(false);
    bool ran = false;
    worker.PostAction(Ostrel::Run<>([&] { ran = true; }));
    worker.PostTask(std::make_shared<AbstractTask>());
    // One message for each refused post, the action and the task.
    EXPECT_EQ(log.Count("Work Thread Not Start."), 2);
    EXPECT_FALSE(worker.isRunning());
    // The destructor joins the thread, so nothing can run after this point.
    EXPECT_FALSE(ran);
}

// Computes on a worker and hands its result back to a loop drained here.
class SumTask : public CalculateResultTask {
public:
    using CalculateResultTask::CalculateResultTask;
    bool Execute() override {
        m_Sum = 0;
        // The sum of 1 to 100 is 5050, the value the tests expect back.
        for (int i = 1; i <= 100; ++i) m_Sum += i;
        computedOn = std::this_thread::get_id();
        SendResult();
        // Signalled after SendResult, so whoever wakes on it finds the result already queued. The
        // other way round, the test could drain its loop too early.
        sent.set_value();
        return true;
    }
    // Runs on the thread that drains the source handler, not on the one that computed m_Sum.
    void ProcessResult() override {
        result = m_Sum;
        processedOn = std::this_thread::get_id();
    }
    std::promise<void> sent;
    std::thread::id computedOn, processedOn;
    int result = 0;

private:
    int m_Sum = 0;
};

// A handler without a thread of its own: work waits in the loop until the test makes a pass, which
// makes the test's thread the source thread.
class LoopHandler : public IThreadHandler {
public:
    void PostTask(std::shared_ptr<IThreadTask> task) override { loop.PostTask(std::move(task)); }
    void PostAction(Ostrel::Run<> action) override { loop.PostAction(std::move(action)); }
    TaskLoop loop;
};

TEST(ThreadHandlerTest, CalculateResultTaskProcessesItsResultOnTheSourceThread) {
    // Declared before the worker, so the worker is joined before the handler it posts into is
    // destroyed.
    LoopHandler here;
    ThreadHandler worker("TestWorker");
    auto task = std::make_shared<SumTask>(&here);
    std::future<void> sent = task->sent.get_future();
    worker.PostTask(task);
    // Waiting on the future also makes the worker's write to computedOn visible here without a
    // lock.
    sent.get();
    // The result is queued but not yet processed, so the worker itself didn't call ProcessResult.
    EXPECT_EQ(task->result, 0);
    EXPECT_TRUE(here.loop.OnceLoop());
    EXPECT_EQ(task->result, 5050);
    EXPECT_EQ(task->processedOn, std::this_thread::get_id());
    EXPECT_NE(task->computedOn, std::this_thread::get_id());
}

// ---- the main thread through the manager -----------------------------------------------

class MainThreadTest : public ::testing::Test {
protected:
    MainThreadTest() { ThreadMgr::S().Init(); }
    Engine::EngineTestScope m_Engine;  // first: Init places the handler in this world
};

TEST_F(MainThreadTest, WorkerResultRunsOnTheMainThreadWithinOneFrame) {
    ASSERT_NE(MainThreadHandler::S(), nullptr);
    EXPECT_EQ(Engine::SceneObject::Find("[App]/AppLoopMgr"), MainThreadHandler::S()->sceneObject());
    const std::thread::id mainId = std::this_thread::get_id();
    std::string order;
    std::thread::id ranOn;
    std::promise<void> posted;
    ThreadMgr::S().workThread().PostAction(Ostrel::Run<>([&] {
        IThreadHandler& main = ThreadMgr::S().mainThread();
        for (char c : std::string("ABC")) {
            // c is copied because it changes with each turn of the loop; order and ranOn are
            // references, which hold because the test runs the frame before it returns.
            main.PostAction(Ostrel::Run<>([&order, &ranOn, c] {
                order += c;
                ranOn = std::this_thread::get_id();
            }));
        }
        posted.set_value();
    }));
    posted.get_future().get();
    // Reading order without a lock works because the worker only posts; the string is changed by
    // the main thread's frame.
    EXPECT_TRUE(order.empty()) << "nothing runs before the frame";
    m_Engine.RunFrames(1);
    EXPECT_EQ(order, "ABC") << "posting order";
    EXPECT_EQ(ranOn, mainId);
}

TEST_F(MainThreadTest, CalculateResultTaskFromTheMainThreadReturnsThere) {
    auto task = std::make_shared<SumTask>(&ThreadMgr::S().mainThread());
    std::future<void> sent = task->sent.get_future();
    ThreadMgr::S().workThread().PostTask(task);
    sent.get();
    // A single frame is enough, as the result was queued before sent was signalled.
    m_Engine.RunFrames(1);
    EXPECT_EQ(task->result, 5050);
    EXPECT_EQ(task->processedOn, std::this_thread::get_id());
}

} // namespace
} // namespace Ostrel
