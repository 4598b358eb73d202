/*
 * Moves a tween to an absolute time: Goto splits that time into delay, loop and position, reads
 * the start values once, renders, and fires the callbacks passed on the way. A sequence renders by
 * easing its own time into a playhead and sending each item it reaches to the matching local time,
 * so nested tweens go through the same Goto. User code can kill the tree in the middle of a step,
 * hence the RootKilled checks after renders and callbacks. Locking and Recompute settle a
 * sequence's length before playback depends on it.
 */
#include "platform/tween/TweenCore.h"

#include "platform/tween/Tween.h"

#include <algorithm>

namespace Engine::TweenDetail {

// ---- TweenCore ------------------------------------------------------------

TweenCore* TweenCore::Root() {
    TweenCore* c = this;
    while (c->m_Parent) {
        c = c->m_Parent;
    }
    return c;
}

void TweenCore::Lock() {
    m_Locked = true;
}

// The exact end belongs to the last loop, not to a new one. With duration 2 and 3 loops, t = 4
// gives {2, 0} but t = 6 gives {2, 2}. Endless tweens skip that case and keep counting.
std::pair<int, double> TweenCore::Locate(double t) const {
    if (t < 0.0) {
        t = 0.0;
    }
    if (m_Duration <= 0.0) {
        return {m_Loops < 0 ? 0 : m_Loops - 1, 0.0};
    }
    if (m_Loops >= 0 && t >= m_Duration * m_Loops - kTimeEpsilon) {
        return {m_Loops - 1, m_Duration};
    }
    double loops = std::floor(t / m_Duration);
    double position = t - loops * m_Duration;
    // Within the tolerance of a loop's end counts as the start of the next, so rounding in the
    // division cannot leave a sliver of the old loop.
    if (position >= m_Duration - kTimeEpsilon) {
        loops += 1.0;
        position = 0.0;
    }
    if (position < 0.0) {
        position = 0.0;
    }
    // Caps the count before the cast, since converting an out-of-range double to int is undefined.
    const double maxLoop = static_cast<double>(std::numeric_limits<int>::max() - 1);
    return {static_cast<int>(std::min(loops, maxLoop)), position};
}

double TweenCore::LoopFraction(int loop, double position) const {
    // A zero duration reads as finished, so an odd Yoyo loop then lands on the start value.
    double fraction = m_Duration > 0.0 ? position / m_Duration : 1.0;
    if (m_LoopType == LoopType::Yoyo && (loop % 2) == 1) {
        fraction = 1.0 - fraction;
    }
    return fraction;
}

float TweenCore::EaseAt(double fraction, Ease fallback) const {
    const float t = static_cast<float>(fraction);
    if (m_EaseFunction) {
        // Both ends are pinned whatever the function returns, and the negated test sends NaN to 0
        // too. In between, p is preset to t, so a call that yields no result leaves linear
        // progress.
        if (!(t > 0.0f)) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        float p = t;
        const_cast<TweenCore*>(this)->Guarded([&] { p = m_EaseFunction(t); });
        return p;
    }
    Ease ease = m_Ease;
    if (ease == Ease::Unset) {
        ease = fallback == Ease::Unset ? m_Manager.Settings().defaultEase : fallback;
    }
    return EvaluateEase(ease, t, m_EaseParam, m_EasePeriod);
}

// `total` includes the delay: with a delay of 0.5, total 0.7 is 0.2 into the loops. Near the end
// it snaps to the full length, which the completion test below relies on.
void TweenCore::Goto(double total, bool fire) {
    const double full = FullDuration();
    if (total < 0.0) {
        total = 0.0;
    }
    if (total >= full - kTimeEpsilon) {
        total = full;
    }
    const double previous = m_Total;
    m_Total = total;
    const double t = total - m_Delay;
    const double previousT = previous - m_Delay;

    if (t < -kTimeEpsilon) {
        // Inside the delay. Only a rewinding parent comes back here after a start.
        if (m_Started && previousT > 0.0) {
            m_Completed = false;
            Render(0, 0.0, false);
        }
        return;
    }
    if (!m_Started) {
        // Set before any user code runs, so a Goto re-entered from OnStart does not start the
        // tween again.
        m_Started = true;
        StartValues();
        if (RootKilled()) return;
        if (fire) Fire(m_OnStart);
        if (RootKilled()) return;
    }
    // Going back renders once, without this tween's own step, update or completion callbacks, and
    // clears completion so the end can be reached again.
    if (total < previous) {
        m_Completed = false;
        const auto [loop, position] = Locate(t);
        Render(loop, position, fire);
        return;
    }

    if (m_Duration <= 0.0) {
        Render(m_Loops < 0 ? 0 : m_Loops - 1, 0.0, fire);
        if (RootKilled()) return;
        if (fire) Fire(m_OnUpdate);
        if (RootKilled()) return;
        // With no length there are no loops to walk: an endless tween reports one step per call
        // and never completes, while 3 loops give three steps and one completion.
        if (m_Loops < 0) {
            if (fire) Fire(m_OnStepComplete);
            return;
        }
        if (!m_Completed) {
            m_Completed = true;
            for (int i = 0; i < m_Loops && fire; ++i) {
                Fire(m_OnStepComplete);
                if (RootKilled()) return;
            }
            if (fire) Fire(m_OnComplete);
        }
        return;
    }

    const auto [loop0, position0] = Locate(previousT > 0.0 ? previousT : 0.0);
    const auto [loop1, position1] = Locate(t);
    // From 0.8 to 2.3 with duration 1, loop 0 is rendered at its end, two steps fire, then loop 2
    // is rendered at 0.3. Loop 1 gets its step callback but no render.
    if (loop1 > loop0) {
        Render(loop0, m_Duration, fire);
        if (RootKilled()) return;
        for (int l = loop0; l < loop1; ++l) {
            if (fire) Fire(m_OnStepComplete);
            if (RootKilled()) return;
        }
        if (m_LoopType != LoopType::Yoyo) {
            OnLoopRestart();
            if (RootKilled()) return;
        }
    }
    Render(loop1, position1, fire);
    if (RootKilled()) return;
    if (fire) Fire(m_OnUpdate);
    if (RootKilled()) return;
    if (total >= full && !m_Completed) {
        // Set before the callbacks, so OnComplete already sees the tween complete. The last loop's
        // step fires here because Locate never moves past that loop.
        m_Completed = true;
        if (fire) {
            Fire(m_OnStepComplete);
            if (RootKilled()) return;
            Fire(m_OnComplete);
        }
    }
}

void TweenCore::Rewind() {
    // A tween that has not started has written nothing, so there is no value to put back.
    if (m_Started) {
        Goto(0.0, false);
    }
    m_Total = 0.0;
    m_Completed = false;
    ResetPlayhead();
}

bool TweenCore::HasTargetDeep(TweenTarget target) const {
    // A null target matches nothing, so tweens without a target are not swept up together.
    if (target != nullptr && m_Target == target) {
        return true;
    }
    if (IsSequence()) {
        for (const auto& item : static_cast<const SequenceCore*>(this)->m_Items) {
            if (item.child && item.child->HasTargetDeep(target)) {
                return true;
            }
        }
    }
    return false;
}

bool TweenCore::TargetsAliveDeep() const {
    if (m_Alive) {
        bool alive = true;
        const_cast<TweenCore*>(this)->Guarded([&] { alive = m_Alive(); });
        if (!alive) {
            return false;
        }
    }
    if (IsSequence()) {
        for (const auto& item : static_cast<const SequenceCore*>(this)->m_Items) {
            if (item.child && !item.child->TargetsAliveDeep()) {
                return false;
            }
        }
    }
    return true;
}

void TweenCore::ForEachDeep(const std::function<void(TweenCore&)>& fn) {
    if (IsSequence()) {
        for (auto& item : static_cast<SequenceCore*>(this)->m_Items) {
            if (item.child) {
                item.child->ForEachDeep(fn);
            }
        }
    }
    // Children come first, the sequence itself last.
    fn(*this);
}

void TweenCore::Fire(const TweenCallback& callback) {
    if (callback) {
        m_Manager.Invoke(callback);
    }
}

void TweenCore::ReportException(const char* what) {
    m_Manager.ReportException(what);
}

bool TweenCore::CheckAliveBeforeWrite() {
    if (RootKilled()) {
        return false;
    }
    if (!m_Manager.Settings().safeMode || !m_Alive) {
        return true;
    }
    bool alive = true;
    Guarded([&] { alive = m_Alive(); });
    if (!alive) {
        KillSilently();
    }
    return alive;
}

void TweenCore::KillSilently() {
    // Takes the root, because a nested tween cannot be removed from its sequence alone.
    m_Manager.KillCore(Root(), false, false);
}

// ---- SequenceCore ---------------------------------------------------------

void SequenceCore::Lock() {
    // Children are locked first: their loop counts and nested lengths must be final before
    // Recompute uses them.
    for (auto& item : m_Items) {
        if (item.child) {
            if (item.child->m_Loops < 0) {
                m_Manager.Warn("Tween: an endless tween inside a sequence plays once");
                item.child->m_Loops = 1;
            }
            item.child->Lock();
        }
    }
    Recompute();
    TweenCore::Lock();
}

double SequenceCore::ContentEnd() const {
    // Keeps a trailing interval, which has no item of its own, in the length.
    double end = m_IntervalEnd;
    for (const auto& item : m_Items) {
        end = std::max(end, item.End());
    }
    return end;
}

void SequenceCore::InsertItem(Item item) {
    // Items stay sorted by start, with equal starts in insertion order; MovePlayhead's early break
    // needs this.
    auto at = std::upper_bound(m_Items.begin(), m_Items.end(), item.start,
                               [](double s, const Item& i) { return s < i.start; });
    m_Items.insert(at, std::move(item));
    Recompute();
}

void SequenceCore::Insert(double at, TweenCore* child) {
    child->m_Parent = this;
    m_LastStart = at;
    Item item;
    item.start = at;
    item.child = child;
    InsertItem(std::move(item));
}

void SequenceCore::InsertCallback(double at, TweenCallback callback) {
    Item item;
    item.start = at;
    item.callback = std::move(callback);
    InsertItem(std::move(item));
}

void SequenceCore::Shift(double by) {
    for (auto& item : m_Items) {
        // An equal shift keeps the items sorted, and m_LastStart moves along so a later Join still
        // lines up.
        item.start += by;
    }
    m_IntervalEnd += by;
    m_LastStart += by;
    Recompute();
}

void SequenceCore::Render(int loop, double position, bool fire) {
    // On a Yoyo's loop 1, position 0.5 of 2 gives fraction 0.75, so a linear sequence stands at
    // 1.5. An ease that overshoots or turns back moves the playhead likewise.
    const double fraction = LoopFraction(loop, position);
    const float p = EaseAt(fraction, Ease::Linear);
    const double content = p == 1.0f ? m_Duration : m_Duration * static_cast<double>(p);
    MovePlayhead(content, fire);
}

void SequenceCore::OnLoopRestart() {
    // Children back to their start in reverse order, so that several tweens
    // of one value leave the first one's start value.
    MovePlayhead(0.0, false);
    // Below any start from 0 up, so a callback at 0 fires again and no child is skipped as
    // finished.
    m_Playhead = -1.0;
}

void SequenceCore::MovePlayhead(double to, bool fire) {
    const double from = m_Playhead;
    m_Playhead = to;
    // Forward covers starts after `from` up to and including `to`. From 0.4 to 1.2, a child
    // spanning 0 to 1 is finished, a callback at 1 fires, and a child starting at 1 goes to 0.2.
    if (to >= from) {
        for (std::size_t i = 0; i < m_Items.size(); ++i) {
            Item& item = m_Items[i];
            if (item.start > to) {
                break;
            }
            if (item.child) {
                const double childFull = item.child->FullDuration();
                if (from >= 0.0 && item.start + childFull <= from) {
                    continue; // already at its end
                }
                item.child->Goto(std::clamp(to - item.start, 0.0, childFull), fire);
            } else if (item.start > from && fire) {
                Fire(item.callback);
            }
            if (RootKilled()) return;
        }
        return;
    }
    // Backward runs last to first, so where children share a value the earliest one writes last.
    for (std::size_t i = m_Items.size(); i-- > 0;) {
        Item& item = m_Items[i];
        if (item.start > from) {
            continue; // not reached yet
        }
        if (item.child) {
            const double childFull = item.child->FullDuration();
            if (item.start + childFull < to) {
                continue; // stays at its end
            }
            item.child->Goto(std::clamp(to - item.start, 0.0, childFull), fire);
        } else if (item.start >= to && item.start < from && fire) {
            // The range includes `to` but not `from`, so a callback the playhead already stands on
            // is not repeated when it turns back.
            Fire(item.callback);
        }
        if (RootKilled()) return;
    }
}

} // namespace Engine::TweenDetail
