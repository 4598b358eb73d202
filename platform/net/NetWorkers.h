// The worker threads of the network clients of this folder (HTTP, SMTP): one
// thread per job, joined later, and a generation that a reset raises so that
// jobs started before it deliver nothing, not even an answer that was already
// on its way to the main thread.
//
//   pool.Start([r] { r->Run(); },                 // on the worker
//              [r] { r->Complete(); },            // then on the main thread, unless a reset came
//              [r] { r->abort = true; });          // what AbortAll does to it
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

class NetWorkers {
public:
    // Runs `work` on a new thread, then `deliver` on the main thread at a
    // frame, when no AbortAll came before either. `abort` asks the job to
    // stop (any thread).
    void Start(std::function<void()> work, std::function<void()> deliver, std::function<void()> abort);
    // Jobs whose thread has not finished.
    int activeCount();
    // Blocks until no job runs, at most `maxSeconds`; false when some still run.
    bool WaitUntilIdle(double maxSeconds);
    // Raises the generation, aborts every job and waits for their threads.
    void AbortAll();

private:
    struct Job {
        std::uint64_t id = 0;
        std::function<void()> abort;
        std::thread thread;
    };
    void JoinFinishedLocked(std::unique_lock<std::mutex>& lock);

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<Job> m_Running;
    std::vector<std::thread> m_Finished;  // joined on the next start or wait
    std::atomic<std::uint64_t> m_Generation = 1; // raised under m_Mutex, read on the main thread too
    std::uint64_t m_NextId = 1;
};

} // namespace Engine
