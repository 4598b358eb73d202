/*
 * Regains one unit per interval up to a maximum, including intervals that passed while the game
 * was not running. The count and the next deadline are kept in Prefs, and the constructor restores
 * them. StartTimer then either counts down or settles a deadline already passed. Reaching a
 * deadline credits the units due, stores the next deadline and starts the countdown again until
 * the count is full. MinusCount spends units and restarts a countdown that had ended.
 */
#include "game/core/rewards/GameDateCountTimer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/Run.h"
#include "framework/foundation/runtime/Timer.h"
#include "game/core/rewards/LocalTimeText.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

GameDateCountTimer::GameDateCountTimer(int count, int interval) : m_IntervalSecs(interval), m_Count(count) {
    const std::string saved = Engine::Prefs::GetString(m_SaveTimeCachStr, "");
    std::optional<Engine::DateTime> deadline;
    if (!saved.empty()) {
        deadline = LocalTimeText::Parse(saved);
        if (!deadline)
            Ostrel::Log::w("GameDateCountTimer: the saved deadline can't be read, the next unit is one interval "
                           "from now: \"" +
                           saved + "\"");
    }
    if (deadline) {
        m_DeadLineTime = *deadline;
    } else {
        m_DeadLineTime = LocalTimeText::NowPlus(m_IntervalSecs);
        Engine::Prefs::SetString(m_SaveTimeCachStr, LocalTimeText::Format(m_DeadLineTime));
    }
    // With nothing stored the count starts at 0, not full.
    m_CurrentCount = Engine::Prefs::GetInt(m_CurCountCachStr, 0);
}

// The posted tick is bound to this object, so it must be cancelled before the object goes.
GameDateCountTimer::~GameDateCountTimer() { StopTimer(); }

// Positive while the deadline lies ahead, negative once it has passed.
double GameDateCountTimer::SecondsToDeadLine() const { return -LocalTimeText::SecondsSince(m_DeadLineTime); }

void GameDateCountTimer::StartTimer() {
    // A full counter has nothing to regain.
    if (m_CurrentCount >= m_Count) return;
    BringBackDeadLine();
    if (SecondsToDeadLine() > 0) StartCountDown();
    else OnTimerReach();
}

void GameDateCountTimer::BringBackDeadLine() {
    // Never more than one interval ahead, unless the clock was set back since
    // it was stored: waiting that out would regenerate nothing meanwhile.
    if (SecondsToDeadLine() <= m_IntervalSecs) return;
    Ostrel::Log::w("GameDateCountTimer: the saved deadline " + LocalTimeText::Format(m_DeadLineTime) +
                   " lies more than one interval ahead, the next unit is one interval from now");
    m_DeadLineTime = LocalTimeText::NowPlus(m_IntervalSecs);
    Engine::Prefs::SetString(m_SaveTimeCachStr, LocalTimeText::Format(m_DeadLineTime));
}

void GameDateCountTimer::StopTimer() {
    if (m_TimerId == -1) return;
    if (Ostrel::Timer* timer = Ostrel::Timer::S()) timer->Cancel(m_TimerId);
    m_TimerId = -1;
}

void GameDateCountTimer::StartCountDown() {
    // Cancelling first keeps at most one tick running per counter.
    StopTimer();
    Ostrel::Timer* timer = Ostrel::Timer::S();
    if (timer == nullptr) return;
    m_TimerId = timer->Post2Really(Ostrel::Run<int>(this, &GameDateCountTimer::OnCountDownTick), 1.0f, -1);
}

void GameDateCountTimer::OnCountDownTick(int /*count*/) {
    const double left = SecondsToDeadLine();
    // Listeners get rounded seconds before the deadline is handled: 0.4 s left is reported as 0,
    // yet the unit comes only on a later tick.
    if (ticktockAction) ticktockAction(static_cast<int>(std::lround(left)));
    if (left <= 0) OnTimerReach();
}

// Adds the unit of this deadline first, so that CheckOfflineTime sees the true room left and saves
// the total. When full, the old deadline stays in the past, which lets MinusCount start anew. The
// callback comes last and sees the settled count.
void GameDateCountTimer::OnTimerReach() {
    StopTimer();
    ++m_CurrentCount;
    CheckOfflineTime();
    if (m_CurrentCount < m_Count) SetNextDeadLineTime(m_LastDelta);
    if (timerReachAction) timerReachAction();
}

// With interval 600, maximum 5, count 1 after the increment and a deadline 1500 s ago, floor(2.5)
// gives 2 extra units: the count becomes 3 and m_LastDelta -1500 + 1200 = -300.
void GameDateCountTimer::CheckOfflineTime() {
    const double d = std::min(SecondsToDeadLine(), 0.0);
    // The whole intervals past the deadline, at most as many as fill the
    // count: a deadline decades past must not overflow it.
    const std::int64_t room = std::max<std::int64_t>(0, static_cast<std::int64_t>(m_Count) - m_CurrentCount);
    std::int64_t extra = 0;
    if (m_IntervalSecs > 0) {
        const float intervals = std::floor(static_cast<float>(-d / m_IntervalSecs));
        extra = intervals >= static_cast<float>(room) ? room : static_cast<std::int64_t>(intervals);
    }
    m_CurrentCount = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(m_CurrentCount) + extra, m_Count));
    Engine::Prefs::SetInt(m_CurCountCachStr, m_CurrentCount);
    m_LastDelta = d + static_cast<double>(extra) * m_IntervalSecs;
}

// A negative delta credits time already waited: -300 with interval 600 puts the deadline 300 s
// from now.
void GameDateCountTimer::SetNextDeadLineTime(double delta) {
    m_DeadLineTime = LocalTimeText::NowPlus(m_IntervalSecs + delta);
    Engine::Prefs::SetString(m_SaveTimeCachStr, LocalTimeText::Format(m_DeadLineTime));
    StartCountDown();
}

void GameDateCountTimer::MinusCount(int count) {
    m_CurrentCount = std::max(m_CurrentCount - count, 0);
    Engine::Prefs::SetInt(m_CurCountCachStr, m_CurrentCount);
    // A running countdown keeps its deadline, so spending another unit does not lengthen the wait.
    if (SecondsToDeadLine() <= 0 && m_TimerId == -1) SetNextDeadLineTime(0);
}

} // namespace Corbell::Game
