// The game's one-second ticker: observers get a tick every second of real
// time once the game world has started it.
//
//   TimeUpdateMgr::S().Start();                 // once, by the game world
//   TimeUpdateMgr::S().AddObserver(&observer);  // OnStart at once
//   TimeUpdateMgr::S().RemoveObserver(&observer);
//
// Each tick (numbered 1, 2, 3, ...) walks the observers in the order they
// joined: OnTick(count) when count is a multiple of the observer's interval
// (an interval of 0 or less never ticks); an observer with a total of 0 or
// more whose count has reached it is finished. After the walk each finished
// observer still registered gets OnFinished() and leaves; then
// EventID::OnTimeRefresh is sent, observers or not. Pause() and Resume()
// pass the application's pause notices on to every observer.
//
// Observers are not owned: whoever adds one removes it before it dies
// (Contains() tells whether it is still in the list). A second Start is
// refused with a warning, so one timer drives the ticker. An engine world
// reset forgets the timer and the observers.
//
// Main thread only.
#pragma once

#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "game/core/time/ITimeObserver.h"

namespace Corbell::Game {

class TimeUpdateMgr : public Ostrel::TSingleton<TimeUpdateMgr> {
public:
    // Posts the one-second real-time timer (forever); refused when running.
    void Start();
    void AddObserver(ITimeObserver* ob);
    void RemoveObserver(ITimeObserver* ob);
    void Pause();
    void Resume();
    // OnFinished() of every observer; they stay registered.
    void End();
    // One tick with the timer's tick number.
    void Tick(int count);

    bool Contains(const ITimeObserver* ob) const;
    int timerId() const { return m_TimerId; }
    bool isStarted() const { return m_TimerId > 0; }
    const std::vector<ITimeObserver*>& observers() const { return m_Observers; }

    // Forgets the timer and the observers (an engine world reset does it).
    void Reset();

private:
    void OnTimerTick(int count) { Tick(count); }

    int m_TimerId = -1;
    std::vector<ITimeObserver*> m_Observers;
    std::vector<ITimeObserver*> m_FinishedObservers;
};

} // namespace Corbell::Game
