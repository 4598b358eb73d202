/*
 * Turns calls on Tween and Sequence handles into changes of the cores a manager owns. A handle
 * holds only a manager id, a slot and a generation and looks its core up on each call, so a call
 * on an empty handle or a killed tween does nothing or returns a neutral value. Plain settings are
 * written straight into the core, while kill, complete and restart go through the manager, which
 * copes with calls made from callbacks. Sequence building resolves the sequence, vets the child,
 * inserts it and then has the manager adopt it.
 */
#include "platform/tween/Tween.h"

#include <cmath>

namespace Engine {

using TweenDetail::SequenceCore;
using TweenDetail::TweenCore;

// ---- TweenHandle ------------------------------------------------------------

TweenCore* TweenHandle::Resolve() const {
    if (m_Ref.manager == 0) {
        return nullptr;
    }
    // FromId gives null once the manager is destroyed, so a handle may outlive its manager.
    TweenManager* manager = TweenManager::FromId(m_Ref.manager);
    return manager ? manager->Resolve(m_Ref) : nullptr;
}

TweenCore* TweenHandle::ResolveForSetting(const char* what, bool timing) const {
    TweenCore* core = Resolve();
    if (!core) {
        return nullptr;
    }
    // A nested tween can be changed until its root is locked by its first step. A top-level tween
    // passes this test even while it runs.
    if (timing && core->m_Parent && core->Root()->m_Locked) {
        core->m_Manager.Warn(std::string("Tween: ") + what + " on a tween inside a running sequence is ignored");
        return nullptr;
    }
    return core;
}

TweenCore* TweenHandle::ResolveTopLevel(const char* what) const {
    TweenCore* core = Resolve();
    if (core && core->m_Parent) {
        core->m_Manager.Warn(std::string("Tween: ") + what + " on a tween inside a sequence is ignored; use the sequence");
        return nullptr;
    }
    return core;
}

bool TweenHandle::IsActive() const {
    return Resolve() != nullptr;
}

// A tween that was auto-killed on completion no longer resolves and answers false here; true needs
// a completed core that is still kept.
bool TweenHandle::IsComplete() const {
    const TweenCore* core = Resolve();
    return core && core->m_Completed;
}

bool TweenHandle::IsPlaying() const {
    const TweenCore* core = Resolve();
    if (!core || core->m_Completed) {
        return false;
    }
    // Pausing and the clock belong to the root, so a nested tween counts as playing only while its
    // root does. A tween still in its delay counts as playing.
    const TweenCore* root = const_cast<TweenCore*>(core)->Root();
    return !root->m_Paused && !root->m_Completed;
}

bool TweenHandle::IsNested() const {
    const TweenCore* core = Resolve();
    return core && core->m_Parent;
}

float TweenHandle::Duration(bool includeLoops) const {
    const TweenCore* core = Resolve();
    if (!core) {
        return 0.0f;
    }
    // A delay of 1, a duration of 2 and 3 loops give 2 without loops and 1 + 2 x 3 = 7 with them.
    // An endless tween answers -1 when loops are included.
    double d = core->IsSequence() ? static_cast<const SequenceCore*>(core)->ContentEnd() : core->m_Duration;
    if (includeLoops) {
        if (core->m_Loops < 0) {
            return -1.0f;
        }
        d = core->m_Delay + d * core->m_Loops;
    }
    return static_cast<float>(d);
}

float TweenHandle::Elapsed(bool includeLoops) const {
    const TweenCore* core = Resolve();
    if (!core) {
        return 0.0f;
    }
    // m_Total includes the delay. With a delay of 1, a duration of 2 and a total of 4.5, the
    // result is 3.5 with loops and 1.5 within the current loop; during the delay it is 0.
    double t = core->m_Total - core->m_Delay;
    if (t < 0.0) {
        t = 0.0;
    }
    if (!includeLoops) {
        t = core->Locate(t).second;
    }
    return static_cast<float>(t);
}

int TweenHandle::CompletedLoops() const {
    const TweenCore* core = Resolve();
    if (!core || !core->m_Started) {
        return 0;
    }
    if (core->m_Completed) {
        return core->m_Loops < 0 ? core->Locate(core->m_Total - core->m_Delay).first + 1 : core->m_Loops;
    }
    return core->Locate(core->m_Total - core->m_Delay).first;
}

void TweenHandle::Kill(bool complete) const {
    TweenCore* core = Resolve();
    if (!core) {
        return;
    }
    // The parent's items hold bare pointers to their children, so a child must not be freed before
    // its sequence.
    if (core->m_Parent) {
        core->m_Manager.Warn("Tween: Kill on a tween inside a sequence is ignored; kill the sequence");
        return;
    }
    core->m_Manager.KillCore(core, complete);
}

// A nested tween is refused by CompleteCore itself, with its own warning.
void TweenHandle::Complete() const {
    if (TweenCore* core = Resolve()) {
        core->m_Manager.CompleteCore(core);
    }
}

void TweenHandle::Pause() const {
    if (TweenCore* core = ResolveTopLevel("Pause")) {
        // Only sets a flag that Update reads. Complete still works on a paused tween, and Restart
        // clears the flag.
        core->m_Paused = true;
    }
}

void TweenHandle::Play() const {
    if (TweenCore* core = ResolveTopLevel("Play")) {
        core->m_Paused = false;
    }
}

void TweenHandle::TogglePause() const {
    if (TweenCore* core = ResolveTopLevel("TogglePause")) {
        core->m_Paused = !core->m_Paused;
    }
}

void TweenHandle::Restart() const {
    if (TweenCore* core = Resolve()) {
        core->m_Manager.RestartCore(core);
    }
}

void TweenHandle::DoSetEase(Ease ease, float param, float period) {
    if (TweenCore* core = ResolveForSetting("SetEase", true)) {
        core->m_Ease = ease;
        core->m_EaseParam = param;
        core->m_EasePeriod = period;
        // A named ease drops a custom function set earlier, whereas DoSetEaseFunction leaves the
        // named ease stored.
        core->m_EaseFunction = nullptr;
    }
}

void TweenHandle::DoSetEaseFunction(EaseFunction fn) {
    if (TweenCore* core = ResolveForSetting("SetEase", true)) {
        core->m_EaseFunction = std::move(fn);
    }
}

void TweenHandle::DoSetDelay(float delay) {
    if (TweenCore* core = ResolveForSetting("SetDelay", true)) {
        core->m_Delay = delay > 0.0f ? delay : 0.0;
        if (core->m_Parent) {
            // Renews the parent's length but moves no item. If A lasts 1 second and B was appended
            // at 1, a later delay of 1 on A makes it end at 2 while B still starts at 1.
            core->m_Parent->Recompute();
        }
    }
}

void TweenHandle::DoSetLoops(int loops, LoopType type) {
    if (TweenCore* core = ResolveForSetting("SetLoops", true)) {
        // Any negative count means endless and is stored as -1, which other code tests as below
        // zero; 0 becomes one loop.
        core->m_Loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        core->m_LoopType = type;
        if (core->m_Parent) {
            core->m_Parent->Recompute();
        }
    }
}

void TweenHandle::DoSetUpdate(bool independentOfTimeScale) {
    if (TweenCore* core = Resolve()) {
        // Update picks the game or real delta from the root alone, so the flag would have no
        // effect on a child.
        if (core->m_Parent) {
            core->m_Manager.Warn("Tween: SetUpdate on a tween inside a sequence is ignored; set it on the sequence");
            return;
        }
        core->m_RealTime = independentOfTimeScale;
    }
}

void TweenHandle::DoSetAutoKill(bool autoKill) {
    if (TweenCore* core = Resolve()) {
        core->m_AutoKill = autoKill;
    }
}

void TweenHandle::DoSetTarget(TweenTarget target) {
    if (TweenCore* core = Resolve()) {
        core->m_Target = target;
    }
}

void TweenHandle::DoSetLink(TweenAliveCheck alive) {
    if (TweenCore* core = Resolve()) {
        core->m_Alive = std::move(alive);
    }
}

void TweenHandle::DoSetRelative(bool relative) {
    if (TweenCore* core = ResolveForSetting("SetRelative", true)) {
        // The relative flag is read when the start values are captured, so changing it afterwards
        // could not move the end value already computed.
        if (core->m_Started) {
            core->m_Manager.Warn("Tween: SetRelative after the tween started is ignored");
            return;
        }
        core->SetRelative(relative);
    }
}

// Allowed while running, because snapping is read at each render.
void TweenHandle::DoSetSnapping(bool snapping) {
    if (TweenCore* core = Resolve()) {
        core->SetSnapping(snapping);
    }
}

void TweenHandle::DoSetCallback(int which, TweenCallback callback) {
    TweenCore* core = Resolve();
    if (!core) {
        return;
    }
    // The numbers are a contract with the callers, and any number outside 0 to 3 sets OnKill. A
    // new callback replaces the previous one.
    switch (which) {
    case 0: core->m_OnStart = std::move(callback); break;
    case 1: core->m_OnUpdate = std::move(callback); break;
    case 2: core->m_OnStepComplete = std::move(callback); break;
    case 3: core->m_OnComplete = std::move(callback); break;
    default: core->m_OnKill = std::move(callback); break;
    }
}

// ---- Sequence ---------------------------------------------------------------

SequenceCore* Sequence::ResolveSequence(const char* what) const {
    TweenCore* core = Resolve();
    if (!core || !core->IsSequence()) {
        return nullptr;
    }
    // The root is tested, not just this sequence, so an inner sequence is also closed to changes
    // once the outer one has started.
    if (core->Root()->m_Locked) {
        core->m_Manager.Warn(std::string("Tween: ") + what + " on a sequence that already started is ignored");
        return nullptr;
    }
    return static_cast<SequenceCore*>(core);
}

TweenCore* Sequence::Adoptable(const TweenHandle& tween, SequenceCore* seq) const {
    TweenManager* manager = TweenManager::FromId(tween.Ref().manager);
    TweenCore* child = manager ? manager->Resolve(tween.Ref()) : nullptr;
    if (!child) {
        seq->m_Manager.Warn("Tween: a sequence cannot take an empty or finished tween");
        return nullptr;
    }
    // Slots and generations have meaning only within one manager, so a core cannot move to
    // another.
    if (&child->m_Manager != &seq->m_Manager) {
        seq->m_Manager.Warn("Tween: a sequence cannot take a tween of another manager");
        return nullptr;
    }
    // A locked tween has been stepped already and may hold start values taken outside the
    // sequence.
    if (child->m_Parent || child->m_Locked) {
        seq->m_Manager.Warn("Tween: a sequence can only take a fresh top-level tween");
        return nullptr;
    }
    // Walks from the sequence up to its root. Meeting the child on the way, as in appending a
    // sequence to itself, would make a cycle that walks over parents and children could not leave.
    for (TweenCore* c = seq; c; c = c->m_Parent) {
        if (c == child) {
            seq->m_Manager.Warn("Tween: a sequence cannot contain itself");
            return nullptr;
        }
    }
    return child;
}

Sequence& Sequence::Append(const TweenHandle& tween) {
    if (SequenceCore* seq = ResolveSequence("Append")) {
        if (TweenCore* child = Adoptable(tween, seq)) {
            // Insert comes before Adopt, because the manager's flush takes a tween off the top
            // level by its parent pointer.
            seq->Insert(seq->ContentEnd(), child);
            seq->m_Manager.Adopt(child);
        }
    }
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    if (SequenceCore* seq = ResolveSequence("Join")) {
        if (TweenCore* child = Adoptable(tween, seq)) {
            // Placed at the remembered start instead of the content end, so the tween runs beside
            // the last item.
            seq->Insert(seq->m_LastStart, child);
            seq->m_Manager.Adopt(child);
        }
    }
    return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& tween) {
    if (SequenceCore* seq = ResolveSequence("Prepend")) {
        if (TweenCore* child = Adoptable(tween, seq)) {
            // Room is made first, using the child's delay and loops too. A child with a delay of
            // 0.5 and 2 loops of 1 second moves an item at 1 to 3.5.
            seq->Shift(child->FullDuration());
            seq->Insert(0.0, child);
            seq->m_Manager.Adopt(child);
        }
    }
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenHandle& tween) {
    if (SequenceCore* seq = ResolveSequence("Insert")) {
        if (TweenCore* child = Adoptable(tween, seq)) {
            seq->Insert(atSeconds > 0.0f ? atSeconds : 0.0, child);
            seq->m_Manager.Adopt(child);
        }
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (SequenceCore* seq = ResolveSequence("AppendInterval")) {
        // An interval has no item, so its end is stored separately. After content ending at 2, an
        // interval of 0.5 makes the next Append start at 2.5.
        seq->m_IntervalEnd = seq->ContentEnd() + (seconds > 0.0f ? seconds : 0.0);
        seq->Recompute();
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (SequenceCore* seq = ResolveSequence("PrependInterval")) {
        seq->Shift(seconds > 0.0f ? seconds : 0.0);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    if (SequenceCore* seq = ResolveSequence("AppendCallback")) {
        seq->InsertCallback(seq->ContentEnd(), std::move(callback));
    }
    return *this;
}

Sequence& Sequence::PrependCallback(TweenCallback callback) {
    if (SequenceCore* seq = ResolveSequence("PrependCallback")) {
        // Nothing is shifted, since a callback takes no time: its end equals its start.
        seq->InsertCallback(0.0, std::move(callback));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback callback) {
    if (SequenceCore* seq = ResolveSequence("InsertCallback")) {
        seq->InsertCallback(atSeconds > 0.0f ? atSeconds : 0.0, std::move(callback));
    }
    return *this;
}

} // namespace Engine
