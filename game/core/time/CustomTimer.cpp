/*
 * A repeating framework timer drives the countdown, and m_TimerId records whether it runs, with -1
 * for stopped. Each way of stopping goes through Cancel. Pausing keeps the seconds left, while
 * starting refills them from the total.
 */
#include "game/core/time/CustomTimer.h"

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"

#include <algorithm>
#include <cmath>

namespace Corbell::Game {

CustomTimer::~CustomTimer() {
    *m_Alive = false;
    Cancel();
}

void CustomTimer::Schedule() {
    Ostrel::Timer* timer = Ostrel::Timer::S();
    m_TimerId = timer != nullptr ? timer->Post2Really(Ostrel::Run<int>(this, &CustomTimer::OnTick), m_Tick, -1) : -1;
}

void CustomTimer::Cancel() {
    if (m_TimerId == -1) return;
    if (Ostrel::Timer* timer = Ostrel::Timer::S()) timer->Cancel(m_TimerId);
    m_TimerId = -1;
}

void CustomTimer::StartTimer() {
    Cancel();
    m_CurrentSeconds = m_TotalSeconds;
    if (timerStartAction) timerStartAction();
    Schedule();
}

void CustomTimer::OnTick(int) {
    m_CurrentSeconds -= m_Tick;
    if (m_CurrentSeconds <= 0) {
        // The local copy keeps the flag readable after the reach action has deleted this timer and
        // its members.
        const std::shared_ptr<bool> alive = m_Alive;
        OnTimerReached();
        if (!*alive) return; // the reach action destroyed the timer
    }
    if (timerTickAction) timerTickAction(std::nearbyint(m_CurrentSeconds));
}

void CustomTimer::OnTimerReached() {
    // Cancelling before the callback lets the reach action call StartTimer without losing the new
    // schedule.
    Cancel();
    m_CurrentSeconds = 0;
    Ostrel::Log::i("timer reached");
    if (timerReachAction) timerReachAction();
}

void CustomTimer::UpdateTimer(float delta, float total) {
    if (total > 0) m_TotalSeconds = total;
    m_CurrentSeconds = std::min(std::max(m_CurrentSeconds + delta, 0.0f), m_TotalSeconds);
    // With a total of 10 and 4 left, a delta of 3 gives 7 on a running timer, but a stopped or
    // paused one restarts at 10.
    if (m_TimerId == -1) StartTimer();
}

void CustomTimer::ResetTimer() {
    Cancel();
    m_CurrentSeconds = 0;
}

void CustomTimer::PauseTimer() { Cancel(); }

void CustomTimer::ResumeTimer() {
    if (m_TimerId == -1) Schedule();
}

void CustomTimer::ForceStop() {
    Cancel();
    m_CurrentSeconds = 0;
}

void CustomTimer::OnDisable() { Cancel(); }

} // namespace Corbell::Game
