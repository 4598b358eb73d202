#include "platform/sdk/StandInQueue.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"

namespace Engine {

namespace {

struct Waiting {
    std::int64_t dueTick = 0;
    std::function<void()> work;
    StandInQueue::On where = StandInQueue::On::MainThread;
};

struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

struct QueueState {
    std::mutex mutex;
    std::int64_t tick = 0;
    std::vector<Waiting> waiting;
    std::vector<Worker> workers;
};

QueueState& State() {
    static auto* state = new QueueState();
    return *state;
}

void RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        LogSink::Exception(e, "stand-in answer");
    }
}

void StartWorker(std::function<void()> work) {
    QueueState& s = State();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::vector<Worker> finished;
    {
        std::lock_guard lock(s.mutex);
        // Reap the threads that are over, so a long run keeps few handles.
        for (auto it = s.workers.begin(); it != s.workers.end();) {
            if (it->done->load()) {
                finished.push_back(std::move(*it));
                it = s.workers.erase(it);
            } else {
                ++it;
            }
        }
        s.workers.push_back({std::thread([work = std::move(work), done] {
                                 RunGuarded(work);
                                 done->store(true);
                             }),
                             done});
    }
    for (auto& w : finished) w.thread.join();
}

void JoinAll() {
    for (;;) {
        std::vector<Worker> workers;
        {
            std::lock_guard lock(State().mutex);
            workers.swap(State().workers);
        }
        if (workers.empty()) return;
        for (auto& w : workers) w.thread.join();
    }
}

[[maybe_unused]] const int s_FrameHook = FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [] {
    std::vector<Waiting> due;
    {
        QueueState& s = State();
        std::lock_guard lock(s.mutex);
        ++s.tick;
        for (auto it = s.waiting.begin(); it != s.waiting.end();) {
            if (it->dueTick <= s.tick) {
                due.push_back(std::move(*it));
                it = s.waiting.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& w : due) {
        if (w.where == StandInQueue::On::OwnThread) {
            StartWorker(std::move(w.work));
        } else {
            RunGuarded(w.work);
        }
    }
});

[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] {
    JoinAll();
    std::vector<Waiting> dropped;
    std::lock_guard lock(State().mutex);
    dropped.swap(State().waiting);
});

} // namespace

void StandInQueue::After(std::int64_t frames, std::function<void()> work, On where) {
    QueueState& s = State();
    std::lock_guard lock(s.mutex);
    s.waiting.push_back({s.tick + std::max<std::int64_t>(1, frames), std::move(work), where});
}

void StandInQueue::OnOwnThread(std::function<void()> work) { StartWorker(std::move(work)); }

void StandInQueue::WaitIdle() { JoinAll(); }

int StandInQueue::pendingCount() {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(State().waiting.size());
}

} // namespace Engine
