// A count that regains one unit per interval of wall-clock time up to its
// maximum, also while the game is closed.
//
//   GameDateCountTimer lives(5, 60);   // maximum 5, a unit every 60 s
//   lives.ticktockAction = [](int secondsLeft) { ... };
//   lives.timerReachAction = [] { ... };
//   lives.StartTimer();                // gains what fell due while closed, then counts down
//   lives.MinusCount(1);               // a full counter starts regenerating from now
//
// The count and the next deadline live in the preference store under the
// fixed keys "curcount" and "savetime" (local "yyyy-MM-dd HH:mm:ss"), so the
// game holds one such counter. A stored deadline that cannot be read is
// replaced by one interval from now, with a warning, and so is one more than
// an interval ahead when StartTimer runs (the clock was set back). StartTimer
// on a full counter does nothing. The count-down is a one-second real-time timer;
// destroying the counter cancels it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Time.h"

namespace Corbell::Game {

class GameDateCountTimer {
public:
    GameDateCountTimer(int count, int interval);
    ~GameDateCountTimer();
    GameDateCountTimer(const GameDateCountTimer&) = delete;
    GameDateCountTimer& operator=(const GameDateCountTimer&) = delete;

    int CurrentCount() const { return m_CurrentCount; }
    void StartTimer();
    void MinusCount(int count);
    // Cancels the running count-down.
    void StopTimer();

    const Engine::DateTime& deadLineTime() const { return m_DeadLineTime; }
    bool isCounting() const { return m_TimerId != -1; }

    std::function<void(int)> ticktockAction;
    std::function<void()> timerReachAction;

private:
    double SecondsToDeadLine() const;
    void StartCountDown();
    void BringBackDeadLine();
    void OnCountDownTick(int count);
    void OnTimerReach();
    void CheckOfflineTime();
    void SetNextDeadLineTime(double delta);

    int m_IntervalSecs = 0;
    int m_Count = 0;
    int m_CurrentCount = 0;
    Engine::DateTime m_DeadLineTime;
    int m_TimerId = -1;
    std::string m_CurCountCachStr = "curcount";
    std::string m_SaveTimeCachStr = "savetime";
    // d and the whole intervals past the deadline, of the last catch-up.
    double m_LastDelta = 0;
};

} // namespace Corbell::Game
