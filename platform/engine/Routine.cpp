// Routine: the coroutine a component runs over frames, its handle, and
// suspending on a wait. (The scheduler that resumes it is in
// RoutineScheduler.cpp.)
#include "platform/engine/Routine.h"

#include "platform/engine/detail/WorldState.h"

namespace Engine {

using I = World::Internal;

// The held frame is destroyed before the new one is taken, and the source is emptied so that a
// single Routine owns each frame.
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
    // Makes the final awaiter skip the parent, so an exception in a nested routine ends the whole
    // chain instead of resuming the caller.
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
        // The leaf moves back to the parent before control does, because the scheduler resumes
        // whatever leaf names.
        if (p.state) p.state->leaf = p.parent;
        return p.parent;
    }
    if (p.state) p.state->finished = true;
    // With nothing left to continue, control returns to the scheduler's resume call, which sees
    // finished.
    return std::noop_coroutine();
}

// The nested routine shares its caller's state, so its waits land on the same scheduler record.
// Returning its handle starts it at once.
std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    promise_type& p = m_Handle.promise();
    p.state = caller.promise().state;
    p.parent = caller;
    if (p.state) p.state->leaf = m_Handle;
    return m_Handle;
}

bool RoutineHandle::IsRunning() const { return m_Id != 0 && W().routineMap.count(m_Id) != 0; }

namespace detail {

void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> pred, std::shared_ptr<LoadOperation> op) {
    RoutineState* st = h.promise().state;
    if (!st) return;
    WorldState& w = W();
    st->leaf = h;
    st->kind = kind;
    // The scheduler needs a later frame than this one: a zero-second wait begun in frame 10
    // resumes in frame 11 at the earliest.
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

} // namespace Engine
