// Sections: Life | Logging and guards | Slots | Control | Frame | Makers |
// Groups | Text
#include "platform/tween/Tween.h"

#include "platform/engine/LogSink.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace Engine {
namespace {

using TweenDetail::TweenCore;
using TweenDetail::PathPoint;

// Never destroyed: handles may be asked about their tween from other
// statics' destructors at exit.
std::vector<TweenManager*>& Registry() {
    static auto* managers = new std::vector<TweenManager*>{nullptr}; // id 0 is the empty handle
    return *managers;
}

} // namespace

// ---- Life -------------------------------------------------------------------

TweenManager::TweenManager() : TweenManager(TweenSettings{}) {}

// The id is the manager's index in the registry, which is how FromId finds it from a handle.
TweenManager::TweenManager(const TweenSettings& settings) : m_Settings(settings), m_Random(settings.randomSeed) {
    auto& registry = Registry();
    m_Id = static_cast<std::uint32_t>(registry.size());
    registry.push_back(this);
    m_Slots.emplace_back(); // slot 0 is never used
}

TweenManager::~TweenManager() {
    // The entry is cleared, not erased, so other managers keep their ids and this id is never
    // given to a new one. Old handles then resolve to null.
    Registry()[m_Id] = nullptr;
    // Cores go with their slots; no callback runs at teardown.
}

TweenManager& TweenManager::Main() {
    static TweenManager main;
    return main;
}

TweenManager* TweenManager::FromId(std::uint32_t id) {
    auto& registry = Registry();
    return id < registry.size() ? registry[id] : nullptr;
}

void TweenManager::Configure(const TweenSettings& settings) {
    // Reseeds only when the seed differs, so changing another setting does not restart the random
    // sequence. SetRandomSeed restarts it even with the same seed.
    const bool reseed = settings.randomSeed != m_Settings.randomSeed;
    m_Settings = settings;
    if (reseed) {
        m_Random.seed(settings.randomSeed);
    }
}

void TweenManager::SetRandomSeed(std::uint32_t seed) {
    m_Settings.randomSeed = seed;
    m_Random.seed(seed);
}

// A 32-bit draw loses its low 8 bits, and the 24 left are divided by 2^24. The result lies in [0,
// 1), at most 16777215 / 16777216.
double TweenManager::Random01() {
    // Own mapping of the generator's bits: the same numbers on every
    // standard library.
    return static_cast<double>(m_Random() >> 8) * (1.0 / 16777216.0);
}

// ---- Logging and guards -----------------------------------------------------

void TweenManager::Warn(std::string_view message) const {
    // The setting silences warnings only; errors and exceptions are logged regardless.
    if (m_Settings.logWarnings) {
        LogSink::Write(LogKind::Warning, message);
    }
}

void TweenManager::Error(std::string_view message) const {
    LogSink::Write(LogKind::Error, message);
}

void TweenManager::ReportException(const char* what) {
    LogSink::Write(LogKind::Exception, std::string("Tween callback threw: ") + what);
}

// Exceptions stop here, so a throwing callback cannot unwind through Goto or Update and leave
// m_Busy or m_Updating set.
void TweenManager::Invoke(const TweenCallback& callback) {
    if (!callback) {
        return;
    }
    try {
        callback();
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("unknown exception");
    }
}

TweenManager::BusyScope::~BusyScope() {
    // Only the outermost scope flushes. Cores killed deeper in the call stack therefore stay
    // allocated while callers above still use their pointers.
    if (--manager.m_Depth == 0) {
        manager.Flush();
    }
}

// ---- Slots ------------------------------------------------------------------

TweenRef TweenManager::Register(std::unique_ptr<TweenCore> core) {
    std::uint32_t slot;
    // Freed slots are reused before the vector grows. The generation was raised at the kill, so an
    // old handle does not match the new tween in the same slot.
    if (!m_Free.empty()) {
        slot = m_Free.back();
        m_Free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m_Slots.size());
        m_Slots.emplace_back();
    }
    core->m_Slot = slot;
    // Every tween starts at the top level. The slot owns the core and m_Roots holds a bare
    // pointer, which Flush must remove before the core is destroyed.
    m_Roots.push_back(core.get());
    m_Slots[slot].core = std::move(core);
    return TweenRef{m_Id, slot, m_Slots[slot].generation};
}

TweenCore* TweenManager::Resolve(const TweenRef& ref) const {
    if (ref.manager != m_Id || ref.slot == 0 || ref.slot >= m_Slots.size()) {
        return nullptr;
    }
    const Slot& slot = m_Slots[ref.slot];
    // A killed core reads as gone at once, although its memory may last until the next flush.
    if (slot.generation != ref.generation || !slot.core || slot.core->m_Killed) {
        return nullptr;
    }
    return slot.core.get();
}

void TweenManager::Flush() {
    // Cores may hold callbacks that own things; take them out of their slots
    // first so that a destructor reaching the manager sees consistent slots.
    std::vector<std::unique_ptr<TweenCore>> dead;
    dead.reserve(m_Graveyard.size());
    for (std::uint32_t slot : m_Graveyard) {
        dead.push_back(std::move(m_Slots[slot].core));
        m_Free.push_back(slot);
    }
    m_Graveyard.clear();
    // The roots are filtered while the dead cores still exist in the local list, because the test
    // reads each core. Tweens that now have a parent leave the top level here too.
    m_Roots.erase(std::remove_if(m_Roots.begin(), m_Roots.end(),
                                 [](TweenCore* c) { return c->m_Killed || c->m_Parent != nullptr; }),
                  m_Roots.end());
    ++m_Depth; // a destructor that kills or makes tweens must not flush again
    dead.clear();
    --m_Depth;
}

// ---- Control ----------------------------------------------------------------

void TweenManager::KillCore(TweenCore* core, bool complete, bool runOnKill) {
    // A second kill does nothing, so a slot enters the graveyard once and OnKill runs at most
    // once.
    if (!core || core->m_Killed) {
        return;
    }
    // Keeps the cores allocated until the end, so the pointers collected below stay valid while
    // the OnKill callbacks run.
    BusyScope busy(*this);
    if (complete && !core->m_Completed) {
        CompleteCore(core);
        if (core->m_Killed) {
            return; // auto-kill finished it
        }
    }
    std::vector<TweenCore*> all;
    core->ForEachDeep([&](TweenCore& c) { all.push_back(&c); });
    // All the collected cores are marked dead before the first OnKill runs, so a callback finds
    // the whole group gone and cannot kill part of it again.
    for (TweenCore* c : all) {
        c->m_Killed = true;
        ++m_Slots[c->m_Slot].generation; // handles read empty from now on
        m_Graveyard.push_back(c->m_Slot);
    }
    if (!runOnKill) {
        return;
    }
    for (TweenCore* c : all) {
        Invoke(c->m_OnKill);
    }
}

void TweenManager::AfterStep(TweenCore* core) {
    // Requests made by callbacks during the step are served in order of strength: a kill beats
    // everything, and a restart cancels a pending completion and also prevents the auto-kill.
    if (core->m_Killed) {
        return;
    }
    if (core->m_PendingRestart) {
        core->m_PendingRestart = false;
        core->m_PendingComplete = false;
        RestartCore(core);
        return;
    }
    if (core->m_PendingComplete) {
        core->m_PendingComplete = false;
        CompleteCore(core);
        return;
    }
    if (core->m_Completed && core->m_AutoKill) {
        KillCore(core, false);
    }
}

void TweenManager::RunGoto(TweenCore* core, double total) {
    BusyScope busy(*this);
    // Locking comes before the first Goto; from then on a sequence refuses new items.
    if (!core->m_Locked) {
        core->Lock();
    }
    // While the core is busy, Complete and Restart only leave a request, which AfterStep carries
    // out once Goto has returned. Otherwise the core would move while it is still walking its
    // loops.
    core->m_Busy = true;
    core->Goto(total, true);
    core->m_Busy = false;
    AfterStep(core);
}

void TweenManager::CompleteCore(TweenCore* core) {
    if (!core || core->m_Killed || core->m_Completed) {
        return;
    }
    if (core->m_Parent) {
        Warn("Tween: Complete on a tween inside a sequence is ignored; complete the sequence");
        return;
    }
    if (core->m_Busy) {
        core->m_PendingComplete = true;
        return;
    }
    BusyScope busy(*this);
    // A tween whose target is gone is dropped without callbacks, OnKill included, since they could
    // reach for the lost object.
    if (m_Settings.safeMode && !core->TargetsAliveDeep()) {
        KillCore(core, false, false);
        return;
    }
    if (!core->m_Locked) {
        core->Lock();
    }
    // FullDuration is infinite for an endless tween, so it gets a finite loop count for this jump.
    // With a delay of 1, a duration of 2 and a total of 6, it is in loop index 2; 3 loops put the
    // end at 1 + 2 x 3 = 7.
    const bool endless = core->m_Loops < 0;
    if (endless) {
        // Finish the loop it is in.
        core->m_Loops = core->Locate(core->m_Total - core->m_Delay).first + 1;
    }
    core->m_Busy = true;
    core->Goto(core->FullDuration(), true);
    core->m_Busy = false;
    // The endless setting is put back before AfterStep, so a tween that is kept can be restarted
    // and loop forever again.
    if (endless) {
        core->m_Loops = -1;
    }
    if (!core->m_Killed && !core->m_Completed) {
        // An endless tween restored above: mark it done all the same.
        core->m_Completed = true;
    }
    AfterStep(core);
}

void TweenManager::RestartCore(TweenCore* core) {
    if (!core || core->m_Killed) {
        return;
    }
    if (core->m_Parent) {
        Warn("Tween: Restart on a tween inside a sequence is ignored; restart the sequence");
        return;
    }
    // A restart asked for by the tween's own callback waits for the end of the step.
    if (core->m_Busy) {
        core->m_PendingRestart = true;
        return;
    }
    BusyScope busy(*this);
    core->m_Busy = true;
    core->Rewind();
    core->m_Busy = false;
    // A restarted tween plays from the next Update even if it was paused before.
    core->m_Paused = false;
}

void TweenManager::Adopt(TweenCore* child) {
    // Taken off the top level at the next flush; Update skips it meanwhile.
    (void)child;
    // Inside a callback or an update the flush is left to the outermost scope, so m_Roots does not
    // shrink under a running loop. The child's slot keeps owning it; the sequence only points to
    // it.
    if (m_Depth == 0) {
        Flush();
    }
}

// ---- Frame ------------------------------------------------------------------

void TweenManager::Update(float gameDelta, float realDelta) {
    // A nested update would advance tweens twice in a frame and step one that is still busy.
    if (m_Updating) {
        Warn("Tween: Update called from inside a tween callback is ignored");
        return;
    }
    BusyScope busy(*this);
    m_Updating = true;
    // Negative deltas count as zero, so a frame never moves a root backwards.
    const double game = gameDelta > 0.0f ? gameDelta : 0.0;
    const double real = realDelta > 0.0f ? realDelta : 0.0;
    const std::size_t count = m_Roots.size(); // tweens made during this update wait for the next
    // Walks by index because a callback may make tweens and make m_Roots reallocate. Nothing is
    // erased meanwhile, as the open scope holds back the flush.
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore* core = m_Roots[i];
        if (core->m_Killed || core->m_Parent || core->m_Paused || core->m_Completed) {
            continue;
        }
        if (m_Settings.safeMode && !core->TargetsAliveDeep()) {
            KillCore(core, false, false);
            continue;
        }
        // Each root chooses its own clock, and its children follow the time of the root.
        RunGoto(core, core->m_Total + (core->m_RealTime ? real : game));
    }
    m_Updating = false;
}

// ---- Makers -----------------------------------------------------------------

Sequence TweenManager::NewSequence() {
    return Sequence(Register(std::make_unique<TweenDetail::SequenceCore>(*this)));
}

Tween TweenManager::DelayedCall(float delay, TweenCallback callback, bool independentOfTimeScale) {
    auto core = std::make_unique<TweenDetail::IdleTweener>(*this);
    // The wait is stored as the duration and not as m_Delay, so Elapsed and Duration on the handle
    // report it and the callback is simply OnComplete.
    core->m_Duration = ClampDuration(delay);
    core->m_Ease = Ease::Linear;
    core->m_RealTime = independentOfTimeScale;
    core->m_OnComplete = std::move(callback);
    return Tween(Register(std::move(core)));
}

Tween TweenManager::ToText(std::function<void(const std::string&)> setter, std::string text, float duration) {
    if (!setter) {
        Error("Tween ToText without setter");
        return Tween();
    }
    // Measured before the text is moved into the setter below.
    const int length = Utf16Length(text);
    // Remembers the count written last, so the setter runs only when the visible text changes.
    // Starting at -1 lets a first count of 0 write the empty text. The shared pointer keeps one
    // memory for all copies of the function.
    auto shown = std::make_shared<int>(-1);
    return To<int>(
        [] { return 0; },
        [setter = std::move(setter), text = std::move(text), shown](const int& count) {
            if (count != *shown) {
                *shown = count;
                setter(Utf16Prefix(text, count));
            }
        },
        length, duration);
}

std::vector<PathPoint> TweenManager::PunchPoints(const PathPoint& punch, int vibrato, float elasticity) {
    const int swings = std::max(1, vibrato);
    // Elasticity scales the swings against the punch direction: 0 leaves them at the start value,
    // 1 gives them the full decayed size.
    const double e = std::clamp(static_cast<double>(elasticity), 0.0, 1.0);
    std::vector<PathPoint> points;
    points.push_back({0.0, 0.0, 0.0, 0.0});
    // With 4 swings and an elasticity of 0.5 the scales are 1, -0.375, 0.5 and -0.125. The zero
    // points around them make swings + 2 points, so the path has at least three.
    for (int k = 0; k < swings; ++k) {
        const double decay = static_cast<double>(swings - k) / swings;
        const double scale = (k % 2 == 0) ? decay : -decay * e;
        points.push_back({punch[0] * scale, punch[1] * scale, punch[2] * scale, punch[3] * scale});
    }
    points.push_back({0.0, 0.0, 0.0, 0.0});
    return points;
}

std::vector<PathPoint> TweenManager::ShakePoints(const PathPoint& strength, int vibrato, float randomness,
                                                 bool fadeOut) {
    constexpr double kDeg = std::numbers::pi / 180.0;
    const int jolts = std::max(1, vibrato);
    const double spread = std::clamp(static_cast<double>(randomness), 0.0, 180.0);
    std::vector<PathPoint> points;
    points.push_back({0.0, 0.0, 0.0, 0.0});
    double a = Random01() * 360.0; // direction in the first pair of components
    double b = Random01() * 360.0; // and in the second pair
    for (int k = 0; k < jolts; ++k) {
        // Each jolt turns about half a circle from the last one, plus or minus the spread. A
        // randomness of 90 turns it by 90 to 270 degrees; 0 gives a straight back-and-forth.
        if (k > 0) {
            a += 180.0 + (Random01() * 2.0 - 1.0) * spread;
            b += 180.0 + (Random01() * 2.0 - 1.0) * spread;
        }
        // With 4 jolts a fading shake has strengths 1, 0.75, 0.5 and 0.25; without fading each
        // jolt keeps full strength.
        const double decay = fadeOut ? static_cast<double>(jolts - k) / jolts : 1.0;
        points.push_back({std::cos(a * kDeg) * strength[0] * decay, std::sin(a * kDeg) * strength[1] * decay,
                          std::cos(b * kDeg) * strength[2] * decay, std::sin(b * kDeg) * strength[3] * decay});
    }
    points.push_back({0.0, 0.0, 0.0, 0.0});
    return points;
}

// ---- Groups -----------------------------------------------------------------

template <class F>
int TweenManager::ForTarget(TweenTarget target, F&& fn) {
    // Null is the target of a tween that was given none, so it must not match them all.
    if (target == nullptr) {
        return 0;
    }
    BusyScope busy(*this);
    // References are gathered before any is acted on, because the action may run callbacks that
    // add to m_Roots and invalidate its iterators.
    std::vector<TweenRef> matches;
    for (TweenCore* core : m_Roots) {
        if (!core->m_Killed && !core->m_Parent && core->HasTargetDeep(target)) {
            matches.push_back(TweenRef{m_Id, core->m_Slot, m_Slots[core->m_Slot].generation});
        }
    }
    int n = 0;
    for (const TweenRef& ref : matches) {
        // A callback of an earlier match may have killed a later one.
        if (TweenCore* core = Resolve(ref)) {
            fn(core);
            // Counts the matches acted on, including ones whose state did not change, such as a
            // tween paused already.
            ++n;
        }
    }
    return n;
}

int TweenManager::KillAll(TweenTarget target, bool complete) {
    return ForTarget(target, [&](TweenCore* c) { KillCore(c, complete); });
}

int TweenManager::KillAll(bool complete) {
    BusyScope busy(*this);
    // Collected first for the same reason as in ForTarget. Tweens made by callbacks during the
    // loop are not in the list and survive.
    std::vector<TweenRef> all;
    for (TweenCore* core : m_Roots) {
        if (!core->m_Killed && !core->m_Parent) {
            all.push_back(TweenRef{m_Id, core->m_Slot, m_Slots[core->m_Slot].generation});
        }
    }
    int n = 0;
    for (const TweenRef& ref : all) {
        if (TweenCore* core = Resolve(ref)) {
            KillCore(core, complete);
            ++n;
        }
    }
    return n;
}

int TweenManager::CompleteAll(TweenTarget target) {
    return ForTarget(target, [&](TweenCore* c) { CompleteCore(c); });
}

int TweenManager::PauseAll(TweenTarget target) {
    return ForTarget(target, [](TweenCore* c) { c->m_Paused = true; });
}

int TweenManager::PlayAll(TweenTarget target) {
    return ForTarget(target, [](TweenCore* c) { c->m_Paused = false; });
}

bool TweenManager::IsTweening(TweenTarget target) const {
    if (target == nullptr) {
        return false;
    }
    // Paused tweens count too, as do completed ones that are kept.
    for (const TweenCore* core : m_Roots) {
        if (!core->m_Killed && !core->m_Parent && core->HasTargetDeep(target)) {
            return true;
        }
    }
    return false;
}

void TweenManager::Clear() {
    BusyScope busy(*this);
    // Goes over the slots and not the roots, so children of sequences are marked as well. No user
    // code runs in the loop; the cores are destroyed by the flush when the outermost scope closes.
    for (Slot& slot : m_Slots) {
        if (slot.core && !slot.core->m_Killed) {
            slot.core->m_Killed = true;
            ++slot.generation;
            m_Graveyard.push_back(slot.core->m_Slot);
        }
    }
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (const TweenCore* core : m_Roots) {
        // A sequence counts as one, whatever it contains.
        if (!core->m_Killed && !core->m_Parent) {
            ++n;
        }
    }
    return n;
}

// ---- Text -------------------------------------------------------------------

namespace {

// Bytes and UTF-16 units of the UTF-8 character starting at text[i]; a
// malformed byte counts as one unit of one byte.
std::pair<std::size_t, int> NextChar(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t bytes = 1;
    // The lead byte gives the length: C0 to DF two bytes, E0 to EF three, F0 to F7 four. Stray
    // continuation bytes and F8 upwards stay at one.
    if (c >= 0xF0 && c < 0xF8) bytes = 4;
    else if (c >= 0xE0) bytes = (c < 0xF0) ? 3 : 1;
    else if (c >= 0xC0) bytes = 2;
    // A character cut off by the end of the text is taken byte by byte, which also keeps the check
    // below inside the text.
    if (i + bytes > text.size()) {
        bytes = 1;
    }
    // Each following byte must have the form 10xxxxxx; otherwise just the lead byte is consumed,
    // so a valid character after it is not swallowed.
    for (std::size_t k = 1; k < bytes; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            bytes = 1;
            break;
        }
    }
    // A four-byte character lies beyond the 16-bit range and takes a surrogate pair in UTF-16,
    // hence two units.
    return {bytes, bytes == 4 ? 2 : 1};
}

} // namespace

int Utf16Length(std::string_view text) {
    int units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto [bytes, n] = NextChar(text, i);
        // Advances at least one byte each time, so the loop ends on malformed text too.
        i += bytes;
        units += n;
    }
    return units;
}

std::string Utf16Prefix(std::string_view text, int units) {
    std::size_t i = 0;
    int used = 0;
    while (i < text.size()) {
        const auto [bytes, n] = NextChar(text, i);
        // A character is taken whole or not at all. If the text starts with a two-unit character,
        // a count of 1 gives an empty string and a count of 2 shows it. A negative count gives an
        // empty string, and one past the end gives the whole text.
        if (used + n > units) {
            break;
        }
        used += n;
        i += bytes;
    }
    return std::string(text.substr(0, i));
}

} // namespace Engine
