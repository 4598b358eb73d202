// A background thread that drains its own task loop, and the main thread's
// queue.
//
// ThreadHandler starts its thread at construction. The thread runs the
// loop's actions, then its tasks, and sleeps on an auto-reset wait event
// when a pass found nothing; each post wakes it. While an unfinished task
// is pending it does not sleep. Setting isRunning(false) wakes it and it
// ends after the current pass; posts are then refused with the warning
// "Work Thread Not Start." and dropped. The destructor stops and joins it.
//
// MainThreadQueue is the one queue of work for the main thread: any thread
// posts to it, and the main-thread handler component (MainThreadHandler.h)
// drains it once per frame. It lives for the whole process, so a poster on
// another thread never holds an engine object.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/foundation/runtime/IThreadHandler.h"
#include "framework/foundation/runtime/TaskLoop.h"

namespace Ostrel {

class ThreadHandler : public IThreadHandler {
public:
    explicit ThreadHandler(std::string threadName);
    ~ThreadHandler() override;
    ThreadHandler(const ThreadHandler&) = delete;
    ThreadHandler& operator=(const ThreadHandler&) = delete;

    void PostTask(std::shared_ptr<IThreadTask> task) override;
    void PostAction(Run<> action) override;

    bool isRunning() const { return m_IsRunning.load(); }
    // A different value is stored and wakes the thread (false ends it).
    void isRunning(bool value);

    const std::string& threadName() const { return m_ThreadName; }
    std::thread::id threadId() const { return m_Thread.get_id(); }

private:
    void ThreadLoop();
    void Signal();
    void WaitSignal();

    std::string m_ThreadName;
    TaskLoop m_TaskLoop;
    std::atomic<bool> m_IsRunning{true};
    std::mutex m_EventLock;
    std::condition_variable m_ResetEvent;
    bool m_Signalled = false;  // under m_EventLock
    std::thread m_Thread;      // last: starts once everything above exists
};

class MainThreadQueue final : public IThreadHandler {
public:
    static MainThreadQueue& Instance();

    void PostTask(std::shared_ptr<IThreadTask> task) override { m_TaskLoop.PostTask(std::move(task)); }
    void PostAction(Run<> action) override { m_TaskLoop.PostAction(std::move(action)); }

    // Main thread only: one pass of the loop.
    bool OnceLoop() { return m_TaskLoop.OnceLoop(); }
    TaskLoop& taskLoop() { return m_TaskLoop; }

private:
    MainThreadQueue() = default;
    TaskLoop m_TaskLoop;
};

} // namespace Ostrel
