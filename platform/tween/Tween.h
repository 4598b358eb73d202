// Tweens: values moved over time towards an end value, by getter and setter.
//
//   Engine::TweenManager& tweens = Engine::TweenManager::Main();
//   Engine::Tween t = tweens.To<float>([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.5f)
//                         .SetEase(Engine::Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
//   Engine::Sequence s = tweens.NewSequence();
//   s.Append(a).Join(b).AppendInterval(0.3f).AppendCallback([] { ... }).SetLoops(-1, Engine::LoopType::Yoyo);
//
// Sections:
//   TweenRef / TweenHandle   the value handle (manager id, slot, generation)
//   Tween, Sequence          handles with chained settings
//   TweenSettings            library-wide defaults (default ease, safe mode, warnings, seed)
//   TweenManager             owns every tween; Update(gameDelta, realDelta)
//                            (Makers | Groups | Used by handles and cores)
//
// Rules worth knowing:
//   - A tween starts at the first Update after it was made (a tween made
//     inside an Update starts at the next one). Its start value is read when
//     its delay is over, so a value set right after making the tween is the
//     one it starts from.
//   - Each tween runs on game time (default) or real time (SetUpdate(true)).
//   - A finished tween is killed (auto-kill, the default): its handle then
//     reads inactive and every call on it does nothing. With SetAutoKill(false)
//     it stays, complete, until killed or restarted.
//   - The default ease is OutQuad for tweeners, Linear for a sequence's own
//     time and for punch/shake paths (TweenSettings::defaultEase changes the first).
//   - Completion (OnComplete) runs when a tween reaches its end or is
//     completed; a kill without completing runs OnKill only. A tween whose
//     target is gone (SetLink) is killed silently: no callback at all, since
//     its callbacks may well reach the destroyed object.
//   - Callbacks that throw are logged through LogSink and the loop goes on.
//   - A tween inside a sequence is driven by it: Kill/Complete/Pause on it are
//     refused (act on the sequence); KillAll(target) kills every top-level
//     tween that animates the target, sequences holding such a tween included.
#pragma once

#include "platform/tween/Ease.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

// ---- TweenRef / TweenHandle -------------------------------------------------

struct TweenRef {
    std::uint32_t manager = 0; // 0: empty handle
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool operator==(const TweenRef&) const = default;
};

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenRef ref) : m_Ref(ref) {}

    // Alive: made and neither killed nor finished-and-removed.
    bool IsActive() const;
    // At its end: true with auto-kill off, or from inside its own OnComplete;
    // a finished tween that auto-kill removed reads inactive and not complete.
    bool IsComplete() const;
    // Active, not paused, not complete.
    bool IsPlaying() const;
    bool IsNested() const;

    // Seconds of one loop; with includeLoops, of all loops and the delay
    // (infinite: -1). 0 for an empty handle.
    float Duration(bool includeLoops = true) const;
    // Seconds played, the delay excluded; with includeLoops across loops.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;

    // Complete first when `complete`, then remove. OnKill runs.
    void Kill(bool complete = false) const;
    // Jump to the end (running the callbacks passed on the way) and finish;
    // an endless tween finishes the loop it is in.
    void Complete() const;
    void Pause() const;
    void Play() const;
    void TogglePause() const;
    // From the beginning (delay included); revives a complete tween kept by
    // SetAutoKill(false).
    void Restart() const;

    TweenRef Ref() const { return m_Ref; }
    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenHandle& other) const { return m_Ref == other.m_Ref; }

protected:
    TweenDetail::TweenCore* Resolve() const;
    // The core when it may still be configured (logs and answers null otherwise).
    TweenDetail::TweenCore* ResolveForSetting(const char* what, bool timing) const;
    // The core unless it sits inside a sequence (logs then).
    TweenDetail::TweenCore* ResolveTopLevel(const char* what) const;

    void DoSetEase(Ease ease, float param, float period);
    void DoSetEaseFunction(EaseFunction fn);
    void DoSetDelay(float delay);
    void DoSetLoops(int loops, LoopType type);
    void DoSetUpdate(bool independentOfTimeScale);
    void DoSetAutoKill(bool autoKill);
    void DoSetTarget(TweenTarget target);
    void DoSetLink(TweenAliveCheck alive);
    void DoSetRelative(bool relative);
    void DoSetSnapping(bool snapping);
    void DoSetCallback(int which, TweenCallback callback);

    TweenRef m_Ref;
};

// ---- Tween, Sequence --------------------------------------------------------

// Chained settings shared by Tween and Sequence.
template <class Self>
class TweenChain : public TweenHandle {
public:
    using TweenHandle::TweenHandle;

    // param: overshoot (back) or amplitude (elastic); period: elastic only,
    // as a fraction of the duration.
    Self& SetEase(Ease ease, float param = kEaseDefault, float period = kEaseDefault) {
        DoSetEase(ease, param, period);
        return Me();
    }
    Self& SetEase(EaseFunction fn) { DoSetEaseFunction(std::move(fn)); return Me(); }
    Self& SetDelay(float seconds) { DoSetDelay(seconds); return Me(); }
    // loops: a count (1 = play once) or -1 for endless.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) { DoSetLoops(loops, type); return Me(); }
    // true: real (unscaled) time; false (default): game time.
    Self& SetUpdate(bool independentOfTimeScale) { DoSetUpdate(independentOfTimeScale); return Me(); }
    Self& SetAutoKill(bool autoKill) { DoSetAutoKill(autoKill); return Me(); }
    Self& SetTarget(TweenTarget target) { DoSetTarget(target); return Me(); }
    Self& SetLink(TweenAliveCheck alive) { DoSetLink(std::move(alive)); return Me(); }
    // Tweeners: the end value is added to the start value read at start.
    Self& SetRelative(bool relative = true) { DoSetRelative(relative); return Me(); }
    // Tweeners: every written component is rounded to a whole number.
    Self& SetSnapping(bool snapping = true) { DoSetSnapping(snapping); return Me(); }
    // One callback of each kind; setting one again replaces it.
    Self& OnStart(TweenCallback cb) { DoSetCallback(0, std::move(cb)); return Me(); }
    Self& OnUpdate(TweenCallback cb) { DoSetCallback(1, std::move(cb)); return Me(); }
    Self& OnStepComplete(TweenCallback cb) { DoSetCallback(2, std::move(cb)); return Me(); }
    Self& OnComplete(TweenCallback cb) { DoSetCallback(3, std::move(cb)); return Me(); }
    Self& OnKill(TweenCallback cb) { DoSetCallback(4, std::move(cb)); return Me(); }

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

class Tween : public TweenChain<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenRef ref) : TweenChain<Tween>(ref) {}
    // Any handle (a Sequence too) as a plain tween handle.
    Tween(const TweenHandle& other) : TweenChain<Tween>(other.Ref()) {}
};

class Sequence : public TweenChain<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenRef ref) : TweenChain<Sequence>(ref) {}

    // The tween must be a fresh top-level tween (not yet updated, not in a
    // sequence); others are refused with a warning. An endless nested tween
    // plays once.
    Sequence& Append(const TweenHandle& tween);
    // At the start of the item appended, joined or inserted last.
    Sequence& Join(const TweenHandle& tween);
    Sequence& Prepend(const TweenHandle& tween);
    Sequence& Insert(float atSeconds, const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& PrependCallback(TweenCallback callback);
    Sequence& InsertCallback(float atSeconds, TweenCallback callback);

private:
    TweenDetail::SequenceCore* ResolveSequence(const char* what) const;
    TweenDetail::TweenCore* Adoptable(const TweenHandle& tween, TweenDetail::SequenceCore* seq) const;
};

// ---- TweenSettings ----------------------------------------------------------

struct TweenSettings {
    Ease defaultEase = Ease::OutQuad;
    // Check SetLink liveness before each write and each update.
    bool safeMode = true;
    // Warnings (misuse: calls on nested tweens, refused appends...); errors
    // and exceptions are always logged.
    bool logWarnings = true;
    std::uint32_t randomSeed = 20240611u;
};

// ---- TweenManager -----------------------------------------------------------

class TweenManager {
public:
    TweenManager();
    explicit TweenManager(const TweenSettings& settings);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The process's manager (the one the frame loop updates).
    static TweenManager& Main();

    void Configure(const TweenSettings& settings);
    const TweenSettings& Settings() const { return m_Settings; }
    // Restarts the generator used by shakes (deterministic tests).
    void SetRandomSeed(std::uint32_t seed);

    // Advances every playing top-level tween by its clock's delta.
    void Update(float gameDelta, float realDelta);

    // ---- Makers --------------------------------------------------------
    template <TweenableValue T>
    Tween To(std::type_identity_t<std::function<T()>> getter,
             std::type_identity_t<std::function<void(const T&)>> setter, const T& end, float duration) {
        if (!getter || !setter) {
            Error("Tween To without getter or setter");
            return Tween();
        }
        return Tween(Register(std::make_unique<TweenDetail::ValueTweener<T>>(
            *this, std::move(getter), std::move(setter), end, ClampDuration(duration))));
    }

    // Like To, with the end value computed from the start value read when
    // the tween starts.
    template <TweenableValue T>
    Tween ToComputed(std::type_identity_t<std::function<T()>> getter,
                     std::type_identity_t<std::function<void(const T&)>> setter,
                     std::type_identity_t<std::function<T(const T&)>> endFromStart, float duration) {
        if (!getter || !setter || !endFromStart) {
            Error("Tween ToComputed without getter, setter or end");
            return Tween();
        }
        auto core = std::make_unique<TweenDetail::ValueTweener<T>>(*this, std::move(getter), std::move(setter), T{},
                                                                   ClampDuration(duration));
        core->SetEndFromStart(std::move(endFromStart));
        return Tween(Register(std::move(core)));
    }

    // One component of a value (an axis of a position, the alpha of a
    // colour): the other components are read fresh at every write, so tweens
    // of different components of one value do not fight.
    template <TweenableValue T>
    Tween ToComponent(std::type_identity_t<std::function<T()>> getter,
                      std::type_identity_t<std::function<void(const T&)>> setter, int component, float end,
                      float duration) {
        using Tr = TweenValueTraits<T>;
        if (!getter || !setter || component < 0 || component >= Tr::kComponents) {
            Error("Tween ToComponent without getter or setter, or with a component out of range");
            return Tween();
        }
        return To<float>([getter, component] { return static_cast<float>(Tr::Get(getter(), component)); },
                         [getter, setter, component](const float& v) {
                             T value = getter();
                             Tr::Set(value, component, v);
                             setter(value);
                         },
                         end, duration);
    }

    // The last component of a colour-like value (its alpha).
    template <TweenableValue C>
    Tween ToAlpha(std::type_identity_t<std::function<C()>> getter,
                  std::type_identity_t<std::function<void(const C&)>> setter, float endAlpha, float duration) {
        return ToComponent<C>(std::move(getter), std::move(setter), TweenValueTraits<C>::kComponents - 1, endAlpha,
                              duration);
    }

    // Type-writer: shows the first n characters of `text`, n tweened from 0
    // to the text's length in 16-bit units (a surrogate pair shows whole).
    Tween ToText(std::function<void(const std::string&)> setter, std::string text, float duration);

    // Offsets around the start value that swing `punch` away and back,
    // `vibrato` times, each swing smaller; elasticity 0..1 sets how far the
    // backswings go past the start. Ends exactly on the start value.
    template <TweenableValue T>
    Tween Punch(std::type_identity_t<std::function<T()>> getter,
                std::type_identity_t<std::function<void(const T&)>> setter, const T& punch, float duration,
                int vibrato = 10, float elasticity = 1.0f) {
        if (!getter || !setter) {
            Error("Tween Punch without getter or setter");
            return Tween();
        }
        return Tween(Register(std::make_unique<TweenDetail::PathTweener<T>>(
            *this, std::move(getter), std::move(setter), PunchPoints(ToPoint(punch), vibrato, elasticity),
            ClampDuration(duration))));
    }

    // Random jolts around the start value: `vibrato` jolts over the duration,
    // each one turned 180 degrees from the last plus a random angle within
    // `randomness` degrees (0..180); strength per component; with fadeOut the
    // jolts shrink to nothing. Ends exactly on the start value.
    template <TweenableValue T>
    Tween Shake(std::type_identity_t<std::function<T()>> getter,
                std::type_identity_t<std::function<void(const T&)>> setter, float duration, const T& strength,
                int vibrato = 10, float randomness = 90.0f, bool snapping = false, bool fadeOut = true) {
        if (!getter || !setter) {
            Error("Tween Shake without getter or setter");
            return Tween();
        }
        Tween t(Register(std::make_unique<TweenDetail::PathTweener<T>>(
            *this, std::move(getter), std::move(setter), ShakePoints(ToPoint(strength), vibrato, randomness, fadeOut),
            ClampDuration(duration))));
        t.SetSnapping(snapping);
        return t;
    }

    Sequence NewSequence();
    // `callback` once after `delay` seconds (game time unless independentOfTimeScale).
    Tween DelayedCall(float delay, TweenCallback callback, bool independentOfTimeScale = false);

    // ---- Groups --------------------------------------------------------
    // Kills (completing first when asked) every top-level tween animating
    // `target`; answers how many.
    int KillAll(TweenTarget target, bool complete = false);
    int KillAll(bool complete = false);
    int CompleteAll(TweenTarget target);
    int PauseAll(TweenTarget target);
    int PlayAll(TweenTarget target);
    bool IsTweening(TweenTarget target) const;
    // Drops every tween at once without running any callback (a world reset).
    void Clear();
    // Top-level tweens alive.
    int ActiveCount() const;

    // ---- Used by handles and cores --------------------------------------
    TweenDetail::TweenCore* Resolve(const TweenRef& ref) const;
    static TweenManager* FromId(std::uint32_t id);
    // runOnKill false: a kill because a target is gone, where the callbacks
    // could reach the destroyed object.
    void KillCore(TweenDetail::TweenCore* core, bool complete, bool runOnKill = true);
    void CompleteCore(TweenDetail::TweenCore* core);
    void RestartCore(TweenDetail::TweenCore* core);
    // Removes `child` from the top level (it now belongs to a sequence).
    void Adopt(TweenDetail::TweenCore* child);
    void Invoke(const TweenCallback& callback);
    void ReportException(const char* what);
    void Warn(std::string_view message) const;
    void Error(std::string_view message) const;
    // Uniform in [0, 1).
    double Random01();

private:
    struct Slot {
        std::unique_ptr<TweenDetail::TweenCore> core;
        std::uint32_t generation = 1;
    };
    struct BusyScope {
        explicit BusyScope(TweenManager& m) : manager(m) { ++manager.m_Depth; }
        ~BusyScope();
        TweenManager& manager;
    };

    TweenRef Register(std::unique_ptr<TweenDetail::TweenCore> core);
    void RunGoto(TweenDetail::TweenCore* core, double total);
    void AfterStep(TweenDetail::TweenCore* core);
    void Flush();
    template <class F>
    int ForTarget(TweenTarget target, F&& fn);

    static float ClampDuration(float d) { return d > 0.0f ? d : 0.0f; }
    template <class T>
    static TweenDetail::PathPoint ToPoint(const T& v) {
        using Tr = TweenValueTraits<T>;
        TweenDetail::PathPoint p{0.0, 0.0, 0.0, 0.0};
        for (int i = 0; i < Tr::kComponents && i < 4; ++i) {
            p[i] = Tr::Get(v, i);
        }
        return p;
    }
    std::vector<TweenDetail::PathPoint> PunchPoints(const TweenDetail::PathPoint& punch, int vibrato, float elasticity);
    std::vector<TweenDetail::PathPoint> ShakePoints(const TweenDetail::PathPoint& strength, int vibrato,
                                                    float randomness, bool fadeOut);

    TweenSettings m_Settings;
    std::uint32_t m_Id = 0;
    std::vector<Slot> m_Slots;          // slot 0 unused
    std::vector<std::uint32_t> m_Free;  // slots ready for reuse
    std::vector<TweenDetail::TweenCore*> m_Roots; // top level, in creation order
    std::vector<std::uint32_t> m_Graveyard;       // killed, freed when not busy
    std::mt19937 m_Random;
    int m_Depth = 0;
    bool m_Updating = false;
};

// Cuts UTF-8 `text` after the first `units` UTF-16 code units, never inside
// a character.
std::string Utf16Prefix(std::string_view text, int units);
// Length of UTF-8 `text` in UTF-16 code units.
int Utf16Length(std::string_view text);

} // namespace Engine
