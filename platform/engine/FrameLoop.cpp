// The frame loop, the frame clocks and the routine scheduler.
//
// Sections: clocks | frame phases | loop | system hooks | routines
#include "platform/engine/Application.h"
#include "platform/engine/detail/WorldState.h"

#include <fmt/format.h>

#include <cmath>
#include <deque>
#include <mutex>
#include <thread>

namespace Engine {

using I = World::Internal;

// ---- clocks ----------------------------------------------------------------------

double I::RealNow() {
    WorldState& w = W();
    if (w.clockMode == ClockMode::Simulated) return w.realTime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - w.realStart).count();
}

void I::AdvanceClocks(double dt) {
    WorldState& w = W();
    ++w.frameCount;
    w.unscaledDeltaTime = static_cast<float>(dt);
    w.deltaTime = static_cast<float>(dt * w.timeScale);
    w.unscaledTime += dt;
    w.gameTime += dt * w.timeScale;
    if (w.clockMode == ClockMode::Simulated) w.realTime += dt;
}

float Time::deltaTime() { return W().deltaTime; }
float Time::unscaledDeltaTime() { return W().unscaledDeltaTime; }
double Time::time() { return W().gameTime; }
double Time::unscaledTime() { return W().unscaledTime; }
double Time::realtimeSinceStartup() { return I::RealNow(); }
float Time::timeScale() { return W().timeScale; }
void Time::timeScale(float value) {
    if (!(value >= 0) || !std::isfinite(value)) {
        LogSink::Write(LogKind::Error, fmt::format("Time.timeScale: {} refused (must be zero or more)", value));
        return;
    }
    W().timeScale = value;
}
int64_t Time::frameCount() { return W().frameCount; }
int Time::targetFrameRate() { return W().targetFrameRate; }
void Time::targetFrameRate(int fps) { W().targetFrameRate = fps <= 0 ? -1 : fps; }

void Clock::UseSimulated(double stepSeconds) {
    WorldState& w = W();
    if (!(stepSeconds > 0)) {
        LogSink::Write(LogKind::Error, "Clock::UseSimulated: the step must be positive");
        return;
    }
    if (w.clockMode == ClockMode::Real) w.realTime = I::RealNow();
    w.clockMode = ClockMode::Simulated;
    w.step = stepSeconds;
}

void Clock::UseReal() {
    WorldState& w = W();
    if (w.clockMode == ClockMode::Real) return;
    // Continue real time from where the simulated clock stood.
    auto now = std::chrono::steady_clock::now();
    w.realStart = now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(w.realTime));
    w.lastFrame = now;
    w.clockMode = ClockMode::Real;
}

ClockMode Clock::mode() { return W().clockMode; }
double Clock::step() { return W().step; }

void Clock::SkipRealTime(double seconds) {
    WorldState& w = W();
    if (w.clockMode == ClockMode::Simulated && seconds > 0) w.realTime += seconds;
}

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

void I::UpdatePhase() {
    WorldState& w = W();
    size_t n = w.updateOrder.size();
    for (size_t i = 0; i < n; ++i) {
        ComponentHandle h = w.updateOrder[i];
        Component* c = h.Get();
        if (c && c->m_Started && c->m_EnableRan) Guarded("Update", c, [c] { c->Update(); });
    }
}

void I::LatePhase() {
    WorldState& w = W();
    size_t n = w.updateOrder.size();
    for (size_t i = 0; i < n; ++i) {
        ComponentHandle h = w.updateOrder[i];
        Component* c = h.Get();
        if (c && c->m_Started && c->m_EnableRan) Guarded("LateUpdate", c, [c] { c->LateUpdate(); });
    }
}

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

// ---- routines ---------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = o.m_Handle;
        o.m_Handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) m_Handle.destroy();
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        LogSink::Write(LogKind::Exception, std::string("routine: ") + e.what());
    } catch (...) {
        LogSink::Write(LogKind::Exception, "routine: unknown exception");
    }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent && !p.failed) {
        if (p.state) p.state->leaf = p.parent;
        return p.parent;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    promise_type& p = m_Handle.promise();
    p.state = caller.promise().state;
    p.parent = caller;
    if (p.state) p.state->leaf = m_Handle;
    return m_Handle;
}

bool RoutineHandle::IsRunning() const { return m_Id != 0 && W().routineMap.count(m_Id) != 0; }

void LoadOperation::Complete() {
    if (m_Done) return;
    m_Done = true;
    m_Progress = 1.0f;
    auto listeners = std::move(m_Listeners);
    m_Listeners.clear();
    for (auto& l : listeners) {
        if (l) Guarded("async completion listener", nullptr, [&] { l(*this); });
    }
}

void LoadOperation::OnCompleted(std::function<void(LoadOperation&)> listener) {
    if (!listener) return;
    if (m_Done) {
        Guarded("async completion listener", nullptr, [&] { listener(*this); });
    } else {
        m_Listeners.push_back(std::move(listener));
    }
}

namespace detail {

void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> pred, std::shared_ptr<LoadOperation> op) {
    RoutineState* st = h.promise().state;
    if (!st) return;
    WorldState& w = W();
    st->leaf = h;
    st->kind = kind;
    st->frame = w.frameCount;
    st->predicate = std::move(pred);
    st->operation = std::move(op);
    switch (kind) {
    case WaitKind::GameTime: st->target = w.gameTime + seconds; break;
    case WaitKind::RealTime: st->target = I::RealNow() + seconds; break;
    default: st->target = 0; break;
    }
}

} // namespace detail

RoutineHandle I::StartRoutine(Component* owner, Routine r) {
    WorldState& w = W();
    if (!r.valid() || r.done()) return {};
    if (owner && (!IsAlive(owner) || !owner->sceneObject()->activeInTree())) {
        LogSink::Write(LogKind::Error, fmt::format("StartRoutine: refused, the object '{}' is not active", owner->name()));
        return {};
    }
    auto st = std::make_unique<detail::RoutineState>();
    st->id = w.nextRoutineId++;
    st->owner = ComponentHandle(owner);
    st->hasOwner = owner != nullptr;
    st->root = std::move(r);
    st->leaf = detail::RoutineState::RootHandle(st->root);
    st->leaf.promise().state = st.get();
    detail::RoutineState* p = st.get();
    w.routines.push_back(std::move(st));
    w.routineMap[p->id] = p;
    uint64_t id = p->id;
    Resume(p);
    return RoutineHandle(id);
}

void I::Resume(detail::RoutineState* st) {
    WorldState& w = W();
    st->running = true;
    ++w.depth;
    st->leaf.resume();
    --w.depth;
    st->running = false;
    if (st->finished || st->stopRequested) Kill(st);
}

void I::Kill(detail::RoutineState* st) {
    WorldState& w = W();
    st->finished = true;
    w.routineMap.erase(st->id);
    if (st->running) {
        st->stopRequested = true; // destroyed once it suspends
        return;
    }
    Routine dead = std::move(st->root);
    st->predicate = nullptr;
    st->operation.reset();
    ++w.depth;
    dead = Routine(); // destroys the frames; locals' destructors run here
    --w.depth;
}

void I::StopRoutine(uint64_t id) {
    WorldState& w = W();
    auto it = w.routineMap.find(id);
    if (it != w.routineMap.end()) Kill(it->second);
}

void I::StopRoutinesOf(const Component* c) {
    WorldState& w = W();
    if (w.routineMap.empty()) return;
    ObjectId id = c->handleId();
    for (size_t i = 0; i < w.routines.size(); ++i) {
        detail::RoutineState* st = w.routines[i].get();
        if (!st->finished && st->hasOwner && st->owner.id() == id) Kill(st);
    }
}

void I::TickRoutines() {
    WorldState& w = W();
    size_t n = w.routines.size();
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineState* st = w.routines[i].get();
        if (st->finished || st->running) continue;
        if (st->hasOwner && !st->owner) {
            Kill(st);
            continue;
        }
        if (w.frameCount <= st->frame) continue;
        bool ready = false;
        switch (st->kind) {
        case detail::WaitKind::Frame: ready = true; break;
        case detail::WaitKind::GameTime: ready = w.gameTime + 1e-7 >= st->target; break;
        case detail::WaitKind::RealTime: ready = RealNow() + 1e-7 >= st->target; break;
        case detail::WaitKind::Async: ready = !st->operation || st->operation->isDone(); break;
        case detail::WaitKind::Until: {
            bool threw = true;
            Guarded("routine condition", nullptr, [&] {
                ready = !st->predicate || st->predicate();
                threw = false;
            });
            if (threw) {
                Kill(st);
                continue;
            }
            break;
        }
        }
        if (ready) Resume(st);
    }
    std::erase_if(w.routines, [](const std::unique_ptr<detail::RoutineState>& st) { return st->finished && !st->running; });
}

void I::KillAllRoutines() {
    WorldState& w = W();
    for (size_t i = 0; i < w.routines.size(); ++i) {
        if (!w.routines[i]->finished) Kill(w.routines[i].get());
    }
    w.routines.clear();
    w.routineMap.clear();
}

} // namespace Engine
