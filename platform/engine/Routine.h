// Frame-stepped routines: C++20 coroutines run by the frame loop.
//
//     Engine::Routine Blink(Engine::Handle<Lamp> lamp) {
//         co_await Engine::WaitGameSeconds{0.5f};        // game (scaled) time
//         co_await Engine::NextFrame{};                 // one frame
//         co_await Engine::WaitRealSeconds{1};   // real time
//         co_await Engine::WaitFor{[&] { return ready; }};
//         co_await someLoadOperation;                  // std::shared_ptr<LoadOperation>
//         co_await OtherRoutine();                      // nested, runs to its end
//     }
//     RoutineHandle h = component->StartRoutine(Blink(lamp));
//
// Rules:
// - StartRoutine runs the routine at once up to its first wait. It refuses
//   (logs an error, returns an empty handle) on an object that is not active
//   in the hierarchy.
// - Each wait lasts at least until the next frame; waiting routines resume
//   after the update phase of the frame in which their condition holds, in
//   the order they were started.
// - A routine stops with StopRoutine(handle), StopAllRoutines(), when its
//   component is destroyed, or when its object is deactivated (disabling the
//   component alone does not stop it). Stopping destroys the coroutine frame,
//   so its locals' destructors run.
// - An exception that leaves a routine is logged (type Exception) and ends it.
// - Pass references into a routine by value or Handle: the frame outlives the
//   call that started it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Engine {

namespace detail {
struct RoutineState;
enum class WaitKind { Frame, GameTime, RealTime, Until, Async };
} // namespace detail

class LoadOperation;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;
        Handle parent{};
        bool failed = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(m_Handle); }
    bool done() const { return !m_Handle || m_Handle.done(); }

    // Awaiting a routine runs it as a nested routine; the caller continues
    // when it ends (in the same frame if it never waits).
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const noexcept {}

private:
    friend struct detail::RoutineState;
    friend class RoutineScheduler;
    explicit Routine(Handle h) : m_Handle(h) {}
    Handle m_Handle{};
};

// Identifies a started routine; compare with IsRunning().
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : m_Id(id) {}
    uint64_t id() const { return m_Id; }
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;

private:
    uint64_t m_Id = 0;
};

// An operation that finishes later (a load, a request). Producers call
// SetProgress and Complete; consumers poll isDone(), listen with
// OnCompleted, or co_await a std::shared_ptr to it from a routine.
class LoadOperation {
public:
    virtual ~LoadOperation() = default;
    bool isDone() const { return m_Done; }
    float progress() const { return m_Progress; }
    void SetProgress(float p) { m_Progress = p; }
    // Marks it done (progress 1) and runs the completion listeners once.
    void Complete();
    // Runs `listener` when done (at once if it already is).
    void OnCompleted(std::function<void(LoadOperation&)> listener);

private:
    bool m_Done = false;
    float m_Progress = 0.0f;
    std::vector<std::function<void(LoadOperation&)>> m_Listeners;
};

namespace detail {
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> pred,
               std::shared_ptr<LoadOperation> op);
} // namespace detail

// ---- wait kinds ------------------------------------------------------------

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, detail::WaitKind::Frame, 0, {}, {}); }
    void await_resume() const noexcept {}
};

struct WaitGameSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, detail::WaitKind::GameTime, seconds, {}, {}); }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, detail::WaitKind::RealTime, seconds, {}, {}); }
    void await_resume() const noexcept {}
};

struct WaitFor {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, detail::WaitKind::Until, 0, predicate, {}); }
    void await_resume() const noexcept {}
};

struct WaitAsLongAs {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto p = predicate;
        detail::SuspendOn(h, detail::WaitKind::Until, 0, [p] { return !p || !p(); }, {});
    }
    void await_resume() const noexcept {}
};

struct WaitForAsync {
    std::shared_ptr<LoadOperation> operation;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, detail::WaitKind::Async, 0, {}, operation); }
    void await_resume() const noexcept {}
};

template <class T, class = std::enable_if_t<std::is_base_of_v<LoadOperation, T>>>
WaitForAsync operator co_await(std::shared_ptr<T> op) {
    return WaitForAsync{std::move(op)};
}

} // namespace Engine
