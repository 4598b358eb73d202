// A countdown in real time on the framework's timer: every `tick` seconds
// the current seconds drop by `tick`; at 0 or below the timer stops and
// reports. Callbacks: timerStartAction, timerTickAction (the seconds left,
// rounded half to even), timerReachAction. The tick that reaches 0 runs the
// reach action, then the tick action, unless the reach action destroyed the
// timer.
//
//   CustomTimer timer(3, 1);          // ticks 2, 1, then reached and 0
//   timer.timerTickAction = ...;
//   timer.StartTimer();
//
// The owner calls OnDisable when the timer's object is switched off: the
// schedule is cancelled and the timer counts as stopped, so UpdateTimer
// starts it again. The owner must stop the timer (ForceStop, PauseTimer or
// OnDisable) before destroying it. Main thread only.
#pragma once

#include <functional>
#include <memory>

namespace Corbell::Game {

class CustomTimer {
public:
    CustomTimer(float toltalSecs, float tick) : m_TotalSeconds(toltalSecs), m_CurrentSeconds(toltalSecs), m_Tick(tick) {}
    ~CustomTimer();
    CustomTimer(const CustomTimer&) = delete;
    CustomTimer& operator=(const CustomTimer&) = delete;

    float TotalSeconds() const { return m_TotalSeconds; }
    float CurrentSeconds() const { return m_CurrentSeconds; }
    bool isRunning() const { return m_TimerId != -1; }

    void StartTimer();
    // Adds `delta` to the seconds left (within 0..total); `total` > 0 sets a
    // new total. A timer that is not running starts again from its total.
    void UpdateTimer(float delta, float total);
    // Cancels a running schedule, then sets the seconds left to 0.
    void ResetTimer();
    void PauseTimer();
    void ResumeTimer();
    void ForceStop();
    void OnTimerReached();
    // The timer's object was switched off.
    void OnDisable();

    std::function<void()> timerStartAction;
    std::function<void(float)> timerTickAction;
    std::function<void()> timerReachAction;

private:
    void Schedule();
    void Cancel();
    void OnTick(int tick);

    float m_TotalSeconds;
    float m_CurrentSeconds;
    int m_TimerId = -1;
    float m_Tick;
    // False once the timer is destroyed: a reach action may delete it.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace Corbell::Game
