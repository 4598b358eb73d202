// FrameLoop: one frame's phases in order, the run loop, work posted to the
// main thread and the system hooks. (The clocks are in Clock.cpp and
// Time.cpp, the routine scheduler in RoutineScheduler.cpp.)
//
// Sections: frame phases | loop | system hooks
#include "platform/engine/FrameLoop.h"

#include "platform/engine/Application.h"
#include "platform/engine/detail/WorldState.h"

#include <fmt/format.h>

#include <cmath>
#include <deque>
#include <mutex>
#include <thread>

namespace Engine {

using I = World::Internal;

// ---- frame phases --------------------------------------------------------------------

void I::StartPhase() {
    WorldState& w = W();
    auto queue = std::move(w.startQueue);
    w.startQueue.clear();
    for (const ComponentHandle& h : queue) {
        Component* c = h.Get();
        if (!c) continue;
        c->m_StartQueued = false;
        if (c->m_Started || !c->m_EnableRan) continue; // queued again on the next enable
        c->m_Started = true;
        Guarded("Start", c, [c] { c->Start(); });
    }
}

namespace {

// The update or late update of every started, enabled component, in the
// order they were first enabled. The walk covers the list as it was when the
// phase began: a component enabled for the first time during the phase is
// appended behind it and waits for the next frame. No handle is resolved
// here: a component released during the phase (destroyed at once by an
// earlier hook) was disabled before its release (a destroying object or
// component is never enabled again), and its memory waits in the graveyard
// until the frame is over, so the flag read here says to skip it; the list
// is rebuilt before the next phase.
template <void (*Call)(Component*)>
void WalkUpdateList(const char* what) {
    WorldState& w = W();
    if (w.updateListStale) I::RebuildUpdateList();
    const size_t n = w.updateList.size();
    ++w.depth;
    for (size_t i = 0; i < n; ++i) {
        Component* c = w.updateList[i];
        if (!I::IsUpdating(c)) continue;
        try {
            Call(c);
        } catch (const std::exception& e) {
            LogSink::Write(LogKind::Exception, std::string(what) + " of '" + c->name() + "': " + e.what());
        } catch (...) {
            LogSink::Write(LogKind::Exception, std::string(what) + " of '" + c->name() + "': unknown exception");
        }
    }
    --w.depth;
}

} // namespace

void I::UpdatePhase() { WalkUpdateList<&I::CallUpdate>("Update"); }

void I::LatePhase() { WalkUpdateList<&I::CallLateUpdate>("LateUpdate"); }

// ---- loop ------------------------------------------------------------------------------

namespace {

struct PostQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
};

PostQueue& Posted() {
    static PostQueue* q = new PostQueue();
    return *q;
}

const int s_ClearPostedOnReset = World::AddResetListener([] {
    std::lock_guard lock(Posted().mutex);
    Posted().work.clear();
});

void RunHooks(FramePhase phase) {
    WorldState& w = W();
    std::vector<std::pair<int, std::function<void()>>> due;
    for (const SystemHook& h : w.hooks) {
        if (h.phase == phase) due.emplace_back(h.id, h.fn);
    }
    for (auto& [id, fn] : due) {
        bool present = std::any_of(w.hooks.begin(), w.hooks.end(), [id = id](const SystemHook& h) { return h.id == id; });
        if (present && fn) Guarded("system hook", nullptr, fn);
    }
}

void StepWith(double dt) {
    WorldState& w = W();
    if (w.inFrame) {
        LogSink::Write(LogKind::Error, "FrameLoop::Step: refused inside a frame");
        return;
    }
    w.inFrame = true;
    I::AdvanceClocks(dt);
    FrameLoop::RunPosted();
    RunHooks(FramePhase::BeforeUpdate);
    I::StartPhase();
    I::UpdatePhase();
    I::TickRoutines();
    RunHooks(FramePhase::AfterUpdate);
    I::LatePhase();
    RunHooks(FramePhase::Late);
    I::EndOfFrameDestroys();
    I::CompactLists();
    RunHooks(FramePhase::EndOfFrame);
    w.inFrame = false;
    I::FreeGraveyardIfSafe();
}

} // namespace

void FrameLoop::Step() {
    WorldState& w = W();
    double dt = w.step;
    if (w.clockMode == ClockMode::Real) {
        auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - w.lastFrame).count();
        w.lastFrame = now;
    }
    StepWith(dt);
}

void FrameLoop::RunFrames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) Step();
}

void FrameLoop::AdvanceSeconds(double seconds) {
    WorldState& w = W();
    if (w.clockMode != ClockMode::Simulated) {
        LogSink::Write(LogKind::Error, "FrameLoop::AdvanceSeconds needs the simulated clock");
        return;
    }
    if (w.inFrame) {
        LogSink::Write(LogKind::Error, "FrameLoop::AdvanceSeconds: refused inside a frame");
        return;
    }
    double target = w.realTime + seconds;
    while (target - w.realTime > 1e-9) {
        double dt = std::min(w.step, target - w.realTime);
        if (target - w.realTime - dt < 1e-9) dt = target - w.realTime;
        StepWith(dt);
        if (w.realTime + 1e-9 >= target) {
            w.realTime = target;
            break;
        }
    }
}

int64_t FrameLoop::Run(const RunLimits& limits) {
    WorldState& w = W();
    int64_t frames = 0;
    double start = I::RealNow();
    while (!Application::quitRequested()) {
        if (limits.frames >= 0 && frames >= limits.frames) break;
        if (limits.seconds >= 0 && I::RealNow() - start >= limits.seconds - 1e-9) break;
        if (w.clockMode == ClockMode::Real && w.targetFrameRate > 0) {
            auto next = w.lastFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(1.0 / w.targetFrameRate));
            std::this_thread::sleep_until(next);
        }
        Step();
        ++frames;
    }
    Application::NotifyQuit();
    return frames;
}

bool FrameLoop::inFrame() { return W().inFrame; }

void FrameLoop::PostToMainThread(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(Posted().mutex);
    Posted().work.push_back(std::move(work));
}

void FrameLoop::RunPosted() {
    // Only what was there at the start; work posted meanwhile waits a frame.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(Posted().mutex);
        if (Posted().work.empty()) return;
        batch.swap(Posted().work);
    }
    for (auto& fn : batch) Guarded("posted work", nullptr, fn);
}

// ---- system hooks -------------------------------------------------------------------------

int FrameLoop::AddSystemHook(FramePhase phase, std::function<void()> hook) {
    WorldState& w = W();
    w.hooks.push_back({w.nextHookId, phase, std::move(hook)});
    return w.nextHookId++;
}

void FrameLoop::RemoveSystemHook(int id) {
    std::erase_if(W().hooks, [id](const SystemHook& h) { return h.id == id; });
}

} // namespace Engine
