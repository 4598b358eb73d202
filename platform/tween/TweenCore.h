// The tween library's internal objects. Users hold Tween / Sequence handles
// (Tween.h) and never these; the manager owns every core.
//
// Time model of one core (tweener or sequence):
//   total position = delay + loops x duration (infinite when loops is -1).
//   Goto(total) moves the core there: it starts the core when the delay is
//   over (captures the start value, OnStart), walks loop boundaries
//   (OnStepComplete, a sequence rewinds on a restart loop), renders the new
//   position (OnUpdate) and completes it at the end (OnComplete).
//   Moving backwards (only a parent sequence playing yoyo or rewinding does
//   that) renders without callbacks of the core itself.
//
// Sections:
//   TweenCore        common settings and time walking
//   SequenceCore     a sequence's own time and its children
//   IdleTweener      delays, callbacks
//   ValueTweener     getter/setter to an end value
//   PathTweener      punch and shake offsets around the start value
#pragma once

#include "platform/tween/Ease.h"
#include "platform/tween/TweenValue.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class TweenManager;

enum class LoopType : int {
    Restart = 0,     // each loop starts again from the start value
    Yoyo = 1,        // odd loops play backwards
    Incremental = 2, // each loop continues from where the last ended (tweeners; a sequence restarts)
};

ENGINE_ENUM_NAMES(LoopType, {LoopType::Restart, "Restart"}, {LoopType::Yoyo, "Yoyo"},
                  {LoopType::Incremental, "Incremental"})

using TweenCallback = std::function<void()>;
// Identity of what a tween animates, for "kill every tween of this target".
using TweenTarget = const void*;
// Answers false once the animated object is gone; the tween is then killed
// silently (no callback at all) before it writes again.
using TweenAliveCheck = std::function<bool()>;

namespace TweenDetail {

inline constexpr double kTimeEpsilon = 1e-6;
inline constexpr double kInfinite = std::numeric_limits<double>::infinity();

class SequenceCore;

// ---- TweenCore --------------------------------------------------------------

class TweenCore {
public:
    explicit TweenCore(TweenManager& manager) : m_Manager(manager) {}
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    virtual ~TweenCore() = default;

    virtual bool IsSequence() const { return false; }
    // Value-tweener options; a sequence or a callback tween ignores them.
    virtual void SetRelative(bool) {}
    virtual void SetSnapping(bool) {}
    // First start done: the tween's own start values are known from here on.
    virtual void Lock();

    double FullDuration() const {
        if (m_Loops < 0) {
            return kInfinite;
        }
        return m_Delay + m_Duration * m_Loops;
    }
    void Goto(double total, bool fireCallbacks);
    // Back to the start (start values rendered when the core had started),
    // ready to play again.
    void Rewind();

    // (loop index, position inside the loop) of a time after the delay.
    std::pair<int, double> Locate(double t) const;

    TweenCore* Root();
    bool RootKilled() { return Root()->m_Killed; }
    bool HasTargetDeep(TweenTarget target) const;
    bool TargetsAliveDeep() const;
    void ForEachDeep(const std::function<void(TweenCore&)>& fn);

    TweenManager& m_Manager;
    std::uint32_t m_Slot = 0;
    SequenceCore* m_Parent = nullptr;

    // Settings
    double m_Duration = 0.0;
    double m_Delay = 0.0;
    int m_Loops = 1;
    LoopType m_LoopType = LoopType::Restart;
    Ease m_Ease = Ease::Unset;
    float m_EaseParam = kEaseDefault;
    float m_EasePeriod = kEaseDefault;
    EaseFunction m_EaseFunction;
    bool m_RealTime = false;
    bool m_AutoKill = true;
    bool m_Paused = false;
    TweenTarget m_Target = nullptr;
    TweenAliveCheck m_Alive;
    TweenCallback m_OnStart, m_OnUpdate, m_OnStepComplete, m_OnComplete, m_OnKill;

    // State
    double m_Total = 0.0; // position including the delay
    bool m_Locked = false;    // has been updated once: structure and start values fixed
    bool m_Started = false;   // delay passed once, start values captured
    bool m_Completed = false;
    bool m_Killed = false;
    bool m_Busy = false;      // inside Goto (callbacks may run)
    bool m_PendingComplete = false;
    bool m_PendingRestart = false;

protected:
    // Progress in [0, 1] (or beyond for back/elastic) for a fraction of a loop.
    float EaseAt(double fraction, Ease fallback) const;
    // Fraction of the loop, mirrored on the backward loops of a yoyo.
    double LoopFraction(int loop, double position) const;

    virtual void StartValues() {}
    virtual void Render(int loop, double position, bool fireCallbacks) = 0;
    virtual void OnLoopRestart() {}
    virtual void ResetPlayhead() {}

    // Runs a callback of this core through the manager's guard.
    void Fire(const TweenCallback& callback);
    // Runs user code (getter, setter) through the guard; false when it threw.
    template <class F>
    bool Guarded(F&& f) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            ReportException(e.what());
        } catch (...) {
            ReportException("unknown exception");
        }
        return false;
    }
    void ReportException(const char* what);
    // False (and the tween is killed silently) when a target of this core is gone.
    bool CheckAliveBeforeWrite();
    void KillSilently();
};

// ---- SequenceCore -----------------------------------------------------------

class SequenceCore final : public TweenCore {
public:
    explicit SequenceCore(TweenManager& manager) : TweenCore(manager) {}

    struct Item {
        double start = 0.0;
        TweenCore* child = nullptr; // or a callback
        TweenCallback callback;
        double End() const { return child ? start + child->FullDuration() : start; }
    };

    bool IsSequence() const override { return true; }
    void Lock() override;

    // End of the content: the latest item end or appended interval.
    double ContentEnd() const;
    void Insert(double at, TweenCore* child);
    void InsertCallback(double at, TweenCallback callback);
    void Shift(double by); // for prepends
    void Recompute() { m_Duration = ContentEnd(); }

    std::vector<Item> m_Items; // sorted by start, stable
    double m_IntervalEnd = 0.0;
    double m_LastStart = 0.0;  // where Join puts the next item
    double m_Playhead = -1.0;  // content time rendered last; -1 before the first render

protected:
    void Render(int loop, double position, bool fireCallbacks) override;
    void OnLoopRestart() override;
    void ResetPlayhead() override { m_Playhead = -1.0; }

private:
    void MovePlayhead(double to, bool fireCallbacks);
    void InsertItem(Item item);
};

// ---- IdleTweener ------------------------------------------------------------

// A tween that writes nothing: delayed calls and callback chains.
class IdleTweener final : public TweenCore {
public:
    using TweenCore::TweenCore;

protected:
    void Render(int, double, bool) override {}
};

// ---- ValueTweener -----------------------------------------------------------

template <class T>
class ValueTweener final : public TweenCore {
public:
    ValueTweener(TweenManager& manager, std::function<T()> getter, std::function<void(const T&)> setter,
                 const T& end, double duration)
        : TweenCore(manager), m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_EndInput(end) {
        m_Duration = duration;
    }

    void SetRelative(bool relative) override { m_Relative = relative; }
    void SetSnapping(bool snapping) override { m_Snapping = snapping; }
    // The end value computed from the start value when the tween starts
    // (shortest-way rotations and the like); wins over the end given.
    void SetEndFromStart(std::function<T(const T&)> fn) { m_EndFromStart = std::move(fn); }

protected:
    void StartValues() override {
        T current{};
        if (!Guarded([&] { current = m_Getter(); })) {
            KillSilently();
            return;
        }
        m_Start = current;
        m_End = m_Relative ? TweenValue::Add(current, m_EndInput) : m_EndInput;
        if (m_EndFromStart && !Guarded([&] { m_End = m_EndFromStart(current); })) {
            KillSilently();
        }
    }

    void Render(int loop, double position, bool) override {
        const double fraction = LoopFraction(loop, position);
        const float p = EaseAt(fraction, Ease::Unset);
        T value;
        if (p == 1.0f) {
            value = m_End; // exact at the end
        } else if (p == 0.0f) {
            value = m_Start;
        } else {
            value = TweenValue::Lerp(m_Start, m_End, p);
        }
        if (m_LoopType == LoopType::Incremental && loop > 0) {
            value = TweenValue::AddScaledChange(value, m_Start, m_End, loop);
        }
        if (m_Snapping) {
            TweenValue::Snap(value);
        }
        if (!CheckAliveBeforeWrite()) {
            return;
        }
        Guarded([&] { m_Setter(value); });
    }

private:
    std::function<T()> m_Getter;
    std::function<void(const T&)> m_Setter;
    std::function<T(const T&)> m_EndFromStart;
    T m_EndInput;
    T m_Start{};
    T m_End{};
    bool m_Relative = false;
    bool m_Snapping = false;
};

// Offsets (one per component, up to four) added to the start value along a
// path of evenly spaced points; the first and last points are zero, so the
// value leaves its start and comes back to it exactly.
using PathPoint = std::array<double, 4>;

// ---- PathTweener ------------------------------------------------------------

template <class T>
class PathTweener final : public TweenCore {
public:
    PathTweener(TweenManager& manager, std::function<T()> getter, std::function<void(const T&)> setter,
                std::vector<PathPoint> points, double duration)
        : TweenCore(manager), m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_Points(std::move(points)) {
        m_Duration = duration;
        m_Ease = Ease::Linear;
    }

    void SetSnapping(bool snapping) override { m_Snapping = snapping; }

protected:
    void StartValues() override {
        if (!Guarded([&] { m_Start = m_Getter(); })) {
            KillSilently();
        }
    }

    void Render(int loop, double position, bool) override {
        using Tr = TweenValueTraits<T>;
        const double p = EaseAt(LoopFraction(loop, position), Ease::Linear);
        const std::size_t last = m_Points.size() - 1;
        double at = p * static_cast<double>(last);
        if (at < 0.0) at = 0.0;
        if (at > static_cast<double>(last)) at = static_cast<double>(last);
        std::size_t i = static_cast<std::size_t>(at);
        if (i >= last) i = last - 1;
        const double w = at - static_cast<double>(i);
        T value = m_Start;
        for (int c = 0; c < Tr::kComponents && c < 4; ++c) {
            const double a = m_Points[i][c];
            const double b = m_Points[i + 1][c];
            const double offset = (p >= 1.0) ? m_Points[last][c] : a + (b - a) * w;
            Tr::Set(value, c, Tr::Get(m_Start, c) + offset);
        }
        if (m_Snapping) {
            TweenValue::Snap(value);
        }
        if (!CheckAliveBeforeWrite()) {
            return;
        }
        Guarded([&] { m_Setter(value); });
    }

private:
    std::function<T()> m_Getter;
    std::function<void(const T&)> m_Setter;
    std::vector<PathPoint> m_Points; // at least two
    T m_Start{};
    bool m_Snapping = false;
};

} // namespace TweenDetail
} // namespace Engine
