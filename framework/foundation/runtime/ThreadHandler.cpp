#include "framework/foundation/runtime/ThreadHandler.h"

#include "framework/foundation/core/Log.h"
#include "platform/engine/World.h"

namespace Ostrel {

ThreadHandler::ThreadHandler(std::string threadName)
    : m_ThreadName(std::move(threadName)), m_Thread([this] { ThreadLoop(); }) {}

ThreadHandler::~ThreadHandler() {
    isRunning(false);
    if (!m_Thread.joinable()) return;
    if (m_Thread.get_id() == std::this_thread::get_id()) {
        m_Thread.detach();  // deleted by its own work: it ends on return from this pass
    } else {
        m_Thread.join();
    }
}

void ThreadHandler::PostTask(std::shared_ptr<IThreadTask> task) {
    if (!isRunning()) {
        Log::w("Work Thread Not Start.");
        return;
    }
    m_TaskLoop.PostTask(std::move(task));
    Signal();
}

void ThreadHandler::PostAction(Run<> action) {
    if (!isRunning()) {
        Log::w("Work Thread Not Start.");
        return;
    }
    m_TaskLoop.PostAction(std::move(action));
    Signal();
}

void ThreadHandler::isRunning(bool value) {
    if (m_IsRunning.exchange(value) == value) return;
    Signal();
}

void ThreadHandler::ThreadLoop() {
    while (m_IsRunning.load()) {
        const bool actions = m_TaskLoop.OnceActionLoop();
        const bool tasks = m_TaskLoop.OnceTaskLoop();
        if (!actions && !tasks) WaitSignal();
    }
}

void ThreadHandler::Signal() {
    {
        std::lock_guard<std::mutex> lock(m_EventLock);
        m_Signalled = true;
    }
    m_ResetEvent.notify_one();
}

void ThreadHandler::WaitSignal() {
    std::unique_lock<std::mutex> lock(m_EventLock);
    m_ResetEvent.wait(lock, [this] { return m_Signalled; });
    m_Signalled = false;  // auto-reset
}

MainThreadQueue& MainThreadQueue::Instance() {
    // Never destroyed: other threads may post until the process ends.
    static MainThreadQueue* queue = [] {
        auto* q = new MainThreadQueue();
        // Work queued for one test run's world must not leak into the next.
        Engine::World::AddResetListener([q] { q->m_TaskLoop.Clear(); });
        return q;
    }();
    return *queue;
}

} // namespace Ostrel
