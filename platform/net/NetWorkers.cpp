#include "platform/net/NetWorkers.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/FrameLoop.h"

namespace Engine {

// Needs the lock held and returns with it held, but drops it while joining, so the state may have
// changed for the caller.
void NetWorkers::JoinFinishedLocked(std::unique_lock<std::mutex>& lock) {
    auto threads = std::move(m_Finished);
    m_Finished.clear();
    lock.unlock();
    for (auto& t : threads)
        if (t.joinable()) t.join();
    lock.lock();
}

void NetWorkers::Start(std::function<void()> work, std::function<void()> deliver, std::function<void()> abort) {
    std::unique_lock lock(m_Mutex);
    JoinFinishedLocked(lock);
    const std::uint64_t id = m_NextId++;
    const std::uint64_t generation = m_Generation;
    std::thread thread([this, id, generation, work = std::move(work), deliver = std::move(deliver)] {
        work();
        std::unique_lock guard(m_Mutex);
        // Checked again on the main thread: a reset clears the posted work
        // before it aborts the jobs, so a post between the two would outlive it.
        if (generation == m_Generation) {
            FrameLoop::PostToMainThread([this, generation, deliver] {
                if (generation == m_Generation) deliver();
            });
        }
        // Hand this thread's own object over to be joined later.
        auto it = std::find_if(m_Running.begin(), m_Running.end(), [&](const Job& j) { return j.id == id; });
        if (it != m_Running.end()) {
            m_Finished.push_back(std::move(it->thread));
            m_Running.erase(it);
        }
        m_Changed.notify_all();
    });
    m_Running.push_back(Job{id, std::move(abort), std::move(thread)});
}

int NetWorkers::activeCount() {
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(m_Running.size());
}

bool NetWorkers::WaitUntilIdle(double maxSeconds) {
    std::unique_lock lock(m_Mutex);
    const bool idle = m_Changed.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] { return m_Running.empty(); });
    JoinFinishedLocked(lock);
    return idle;
}

void NetWorkers::AbortAll() {
    std::unique_lock lock(m_Mutex);
    ++m_Generation;
    for (auto& job : m_Running)
        if (job.abort) job.abort();
    // Waiting releases the lock, which ending workers need to remove themselves. A job that called
    // AbortAll would wait for itself.
    m_Changed.wait(lock, [&] { return m_Running.empty(); });
    JoinFinishedLocked(lock);
}

} // namespace Engine
