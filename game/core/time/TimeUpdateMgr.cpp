/*
 * Fans one repeating timer out to the registered observers, then announces the tick as an event.
 * Each broadcast walks a copy of the list and asks Contains before calling an observer, because a
 * callback may change the live list. Observers found complete during a tick are only collected,
 * and hear of it after the walk.
 */
#include "game/core/time/TimeUpdateMgr.h"

#include <algorithm>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/Run.h"
#include "framework/foundation/runtime/Timer.h"
#include "game/core/base/EventID.h"
#include "platform/engine/World.h"

namespace Corbell::Game {

namespace {
// The constant exists for its initializer, which registers the listener during static
// initialization, independent of Start.
const int s_ResetOnWorldReset = Engine::World::AddResetListener([] { TimeUpdateMgr::S().Reset(); });
} // namespace

void TimeUpdateMgr::Start() {
    if (m_TimerId > 0) {
        Ostrel::Log::w("TimeUpdateMgr has been started before, the ticker keeps its timer");
        return;
    }
    Ostrel::Timer* timer = Ostrel::Timer::S();
    // Nothing is stored on this path, so a later Start can still succeed.
    if (timer == nullptr) {
        Ostrel::Log::w("TimeUpdateMgr can't start without a timer");
        return;
    }
    m_TimerId = timer->Post2Really(Ostrel::Run<int>(this, &TimeUpdateMgr::OnTimerTick), 1.0f, -1);
}

bool TimeUpdateMgr::Contains(const ITimeObserver* ob) const {
    return std::find(m_Observers.begin(), m_Observers.end(), ob) != m_Observers.end();
}

void TimeUpdateMgr::AddObserver(ITimeObserver* ob) {
    if (ob == nullptr) return;
    if (Contains(ob)) {
        Ostrel::Log::w("This time observer has been added before");
        return;
    }
    // The observer joins the list before OnStart runs, so OnStart may already remove it again.
    m_Observers.push_back(ob);
    ob->OnStart();
}

void TimeUpdateMgr::RemoveObserver(ITimeObserver* ob) {
    auto it = std::find(m_Observers.begin(), m_Observers.end(), ob);
    if (it == m_Observers.end()) {
        Ostrel::Log::w("This time observer can't be found");
        return;
    }
    m_Observers.erase(it);
}

void TimeUpdateMgr::Pause() {
    const std::vector<ITimeObserver*> observers = m_Observers;
    for (ITimeObserver* ob : observers) {
        if (Contains(ob)) ob->OnPause();
    }
}

void TimeUpdateMgr::Resume() {
    const std::vector<ITimeObserver*> observers = m_Observers;
    for (ITimeObserver* ob : observers) {
        if (Contains(ob)) ob->OnResume();
    }
}

void TimeUpdateMgr::End() {
    const std::vector<ITimeObserver*> observers = m_Observers;
    for (ITimeObserver* ob : observers) {
        if (Contains(ob)) ob->OnFinished();
    }
}

void TimeUpdateMgr::Tick(int count) {
    // The walk goes over a copy, so an observer that leaves (or lets another
    // leave) during its tick never shifts the walk; one that left is skipped.
    const std::vector<ITimeObserver*> observers = m_Observers;
    for (ITimeObserver* ob : observers) {
        if (!Contains(ob)) continue;
        const int interval = ob->GetTickInterval();
        // The interval is tested before the modulo, which would otherwise divide by zero. Ticks
        // follow the shared count, not the time of joining: an observer with interval 5 that joins
        // after tick 3 gets its first OnTick at 5.
        if (count >= 1 && interval > 0 && count % interval == 0) ob->OnTick(count);
        // OnTick may have removed and even deleted the observer, so its total must not be asked
        // for before this check.
        if (!Contains(ob)) continue;
        const int total = ob->GetTotalSeconds();
        if (total >= 0 && ob->GetTickCount() >= total &&
            std::find(m_FinishedObservers.begin(), m_FinishedObservers.end(), ob) == m_FinishedObservers.end()) {
            m_FinishedObservers.push_back(ob);
        }
    }
    if (!m_FinishedObservers.empty()) {
        // Taking the list out lets a callback call Reset, which clears the members, without
        // disturbing this loop.
        const std::vector<ITimeObserver*> finished = std::move(m_FinishedObservers);
        m_FinishedObservers.clear();
        for (ITimeObserver* ob : finished) {
            if (!Contains(ob)) continue;
            ob->OnFinished();
            // The search comes after the callback because OnFinished may have removed the observer
            // or moved others, which would invalidate an earlier iterator.
            auto it = std::find(m_Observers.begin(), m_Observers.end(), ob);
            if (it != m_Observers.end()) m_Observers.erase(it);
        }
    }
    Ostrel::EventSystem::S().Send(EventID::OnTimeRefresh);
}

void TimeUpdateMgr::Reset() {
    m_TimerId = -1;
    m_Observers.clear();
    m_FinishedObservers.clear();
}

} // namespace Corbell::Game
