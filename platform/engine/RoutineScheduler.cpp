// The routine scheduler (the routine half of World::Internal): starting,
// resuming after the update phase, stopping and killing routines.
#include "platform/engine/Routine.h"

#include "platform/engine/detail/WorldState.h"

#include <fmt/format.h>

namespace Engine {

using I = World::Internal;

RoutineHandle I::StartRoutine(Component* owner, Routine r) {
    WorldState& w = W();
    if (!r.valid() || r.done()) return {};
    // A null owner skips this check and gives a routine tied to no component.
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
    // Listed before the first resume, so a StopRoutinesOf call made by the routine itself already
    // finds it.
    w.routineMap[p->id] = p;
    uint64_t id = p->id;
    Resume(p);
    // The handle may already read as not running, if the routine ended before its first wait.
    return RoutineHandle(id);
}

// Resumes the innermost nested routine, not the root. While running is set, Kill only marks the
// record, and the check at the end then carries out the postponed kill.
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
    // Erased first, so IsRunning turns false at once even when destruction has to wait.
    w.routineMap.erase(st->id);
    if (st->running) {
        st->stopRequested = true; // destroyed once it suspends
        return;
    }
    // Taken out of the record before destruction, so destructors that call back into the scheduler
    // find no frame there.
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
    // Kill leaves records in the list, so the index stays valid. The size is read again each pass,
    // which also covers routines added by destructors.
    for (size_t i = 0; i < w.routines.size(); ++i) {
        detail::RoutineState* st = w.routines[i].get();
        if (!st->finished && st->hasOwner && st->owner.id() == id) Kill(st);
    }
}

void I::TickRoutines() {
    WorldState& w = W();
    // Fixed before the loop, so routines started during this tick wait for the next one. Growing
    // the list does not move the records, as it holds pointers to them.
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
        // The small tolerance absorbs rounding: with a target of 1.5, a clock at 1.49999995 counts
        // as ready.
        case detail::WaitKind::GameTime: ready = w.gameTime + 1e-7 >= st->target; break;
        case detail::WaitKind::RealTime: ready = RealNow() + 1e-7 >= st->target; break;
        case detail::WaitKind::Async: ready = !st->operation || st->operation->isDone(); break;
        case detail::WaitKind::Until: {
            // Cleared only after the predicate returns, so a throwing condition ends the routine
            // instead of being polled every frame.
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
    // Removal waits until the loop is over to keep its indexes valid. Running records stay, since
    // a Resume further up the stack still uses them.
    std::erase_if(w.routines, [](const std::unique_ptr<detail::RoutineState>& st) { return st->finished && !st->running; });
}

void I::KillAllRoutines() {
    WorldState& w = W();
    // Each frame is destroyed through Kill before the list is cleared, so locals' destructors run
    // while the records still exist.
    for (size_t i = 0; i < w.routines.size(); ++i) {
        if (!w.routines[i]->finished) Kill(w.routines[i].get());
    }
    w.routines.clear();
    w.routineMap.clear();
}

} // namespace Engine
