// Delayed and repeating callbacks on two clocks.
//
//   int id = Timer::S()->Post2Really(Run<int>(this, &Logo::OnWaitDone), 2.0f);     // real time, once
//   (Timer::S() is null only while the application quits; check it there.)
//   Timer::S()->Post2Scale([](int tick) { ... }, 0.5f, -1);                          // game time, forever
//   Timer::S()->Cancel(id);
//
// Sections:
//   TimeItem        one scheduled callback (pooled; id, delay, repeat count)
//   TimerScheduler  the two queues and the per-frame work, driven by explicit
//                   clock values so it runs without the engine
//   Timer           the component singleton on "[Tools]/Timer": a scheduler fed
//                   by the engine clocks each frame, plus the 60 s date check
//   TimerHelper     collects ids of one owner to cancel them together
//
// Rules of the queues:
// - An item is due when its score (due time on its clock) is strictly less
//   than the clock's current time. The current time is the value recorded at
//   the start of the latest frame's timer update, so an item posted with
//   delay 0 fires at the next update, never inside the posting call.
// - A repeating item is re-posted after its tick at current time + delay, so
//   it fires at most once per frame. Items due in the same frame fire in heap
//   order: equal due times carry no first-in first-out promise.
// - Repeat count: 0 and 1 fire once, n fires n times, a negative count fires
//   until cancelled. The callback receives the tick number, 1 on the first call.
// - Cancel only disables the item; it leaves its queue (and the id the active
//   map) when it reaches the top. Ids only grow and are never reused.
// - A callback that throws is logged; the item keeps its schedule (a repeating
//   item fires again) and the rest of the frame's due items still run.
//
// Main thread only; no locks.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/foundation/util/BinaryHeap.h"
#include "framework/foundation/core/Cacheable.h"
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/foundation/core/Run.h"
#include "platform/engine/Time.h"

namespace Ostrel {

// ---- TimeItem ---------------------------------------------------------------

class TimeItem final : public IBinaryHeapElement, public ICacheAble, public ICacheType {
public:
    TimeItem() = default;
    TimeItem(const TimeItem&) = delete;
    TimeItem& operator=(const TimeItem&) = delete;
    ~TimeItem() override;

    // An item from the time-item pool, Set with the three values.
    static TimeItem* Allocate(Run<int> callback, float delayTime, int repeatCount);
    // The active item with that id, or null.
    static TimeItem* GetTimeItemByID(int id);
    // Items currently registered as active (inspection and tests).
    static int ActiveCount() { return static_cast<int>(Map().size()); }

    // Tick count 0, stores the values and registers the item under a new id.
    void Set(Run<int> callback, float delayTime, int repeatCount);
    // Disables the item and drops its callback (once).
    void Cancel();

    // One tick: callback with the new tick number (guarded: an exception is
    // logged), then a positive repeat count is decremented.
    void OnTimeTick();
    bool NeedRepeat() const { return m_RepeatCount != 0; }
    float DelayTime() const { return m_DelayTime; }

    int id() const { return m_ID; }
    const Run<int>& callback() const { return m_Callback; }
    int repeatCount() const { return m_RepeatCount; }
    int callbackTick() const { return m_CallbackTick; }
    bool isEnable() const { return m_IsEnable; }
    void sortScore(float value) { m_SortScore = value; }
    int heapIndex() const { return m_HeapIndex; }

    // IBinaryHeapElement
    float sortScore() const override { return m_SortScore; }
    void heapIndex(int index) override { m_HeapIndex = index; }
    void RebuildHeap(IBinaryHeap& heap) override { heap.RebuildAtIndex(m_HeapIndex); }

    // ICacheAble / ICacheType
    void OnCacheReset() override;
    bool cacheFlag() const override { return m_IsCache; }
    void cacheFlag(bool value) override { m_IsCache = value; }
    void Recycle2Cache() override;

private:
    static std::unordered_map<int, TimeItem*>& Map();
    void Unregister();

    static inline int s_NextID = 0;

    int m_ID = -1;
    float m_DelayTime = 0.0f;
    int m_RepeatCount = 0;
    Run<int> m_Callback;
    int m_CallbackTick = 0;
    float m_SortScore = 0.0f;
    int m_HeapIndex = 0;
    bool m_IsEnable = true;
    bool m_IsCache = false;
};

// ---- TimerScheduler ---------------------------------------------------------

// The scheduling logic of the timer, without the engine: the owner sets the
// current time of both clocks (SetCurrentTime) and then runs Update.
class TimerScheduler {
public:
    TimerScheduler();
    // Items still queued go back to the pool (their ids stop being active).
    ~TimerScheduler();
    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;

    int Post2Really(Run<int> callback, float delay) { return Post2Really(std::move(callback), delay, 1); }
    int Post2Really(Run<int> callback, float delay, int repeat);
    // Once, at a wall-clock time (local), in whole seconds from now; a time
    // one second or more in the past is warned about and fires at the next update.
    int Post2Really(Run<int> callback, const Engine::DateTime& toTime);
    int Post2Scale(Run<int> callback, float delay) { return Post2Scale(std::move(callback), delay, 1); }
    int Post2Scale(Run<int> callback, float delay, int repeat);

    // (Re)insert an item, due at the clock's current time + its delay.
    void Post2Really(TimeItem* item);
    void Post2Scale(TimeItem* item);

    // True when the id belongs to an active item (cancelled or not).
    bool Cancel(int id);

    // Empties both queues; their items go back to the pool without running.
    void ResetMgr();

    // The clocks' current times, recorded at the start of each update.
    void SetCurrentTime(float unscaledTime, float scaledTime);
    // Convenience for tests and simple owners: advance both clocks and update.
    void Advance(float realDelta, float gameDelta);
    // Runs the due items of the real-time queue, then of the game-time queue.
    void Update();

    // Notes today's day of the year and checks it every 60 s of real time:
    // when the day changed, EngineEventID::OnDateUpdate goes out on the global
    // event system. Returns the check's timer id.
    int StartDateCheck();
    int lastDay4Year() const { return m_LastDay4Year; }

    float currentUnScaleTime() const { return m_CurrentUnScaleTime; }
    float currentScaleTime() const { return m_CurrentScaleTime; }
    int unScaleQueueCount() const { return m_UnScaleTimeHeap.count(); }
    int scaleQueueCount() const { return m_ScaleTimeHeap.count(); }

private:
    void UpdateQueue(bool realTime);
    void OnPassDayEvent(int tick);

    BinaryHeap<TimeItem> m_UnScaleTimeHeap;
    BinaryHeap<TimeItem> m_ScaleTimeHeap;
    float m_CurrentUnScaleTime = -1.0f;
    float m_CurrentScaleTime = -1.0f;
    int m_LastDay4Year = 0;
};

// ---- Timer ------------------------------------------------------------------

// The one timer service: a component singleton on "[Tools]/Timer" whose
// engine update feeds the scheduler with the engine's unscaled and scaled
// time at the start of each frame. Real time drives the logo wait, analytics
// and ad timers; game time stops while the time scale is 0.
class Timer : public TMonoSingleton<Timer> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::Timer;
    using TimeItem = Ostrel::TimeItem;

    // Clears both queues, reads the engine clocks, notes today and starts the
    // 60 s date check.
    void OnSingletonInit() override;

    int Post2Really(Run<int> callback, float delay) { return m_Scheduler.Post2Really(std::move(callback), delay); }
    int Post2Really(Run<int> callback, float delay, int repeat) {
        return m_Scheduler.Post2Really(std::move(callback), delay, repeat);
    }
    int Post2Really(Run<int> callback, const Engine::DateTime& toTime) {
        return m_Scheduler.Post2Really(std::move(callback), toTime);
    }
    int Post2Scale(Run<int> callback, float delay) { return m_Scheduler.Post2Scale(std::move(callback), delay); }
    int Post2Scale(Run<int> callback, float delay, int repeat) {
        return m_Scheduler.Post2Scale(std::move(callback), delay, repeat);
    }
    void Post2Really(TimeItem* item) { m_Scheduler.Post2Really(item); }
    void Post2Scale(TimeItem* item) { m_Scheduler.Post2Scale(item); }
    bool Cancel(int id) { return m_Scheduler.Cancel(id); }
    void ResetMgr() { m_Scheduler.ResetMgr(); }
    // Sets both current times from the engine clocks.
    void StartMgr();
    void Dump() {}

    float currentUnScaleTime() const { return m_Scheduler.currentUnScaleTime(); }
    float currentScaleTime() const { return m_Scheduler.currentScaleTime(); }
    TimerScheduler& scheduler() { return m_Scheduler; }

protected:
    void Update() override;

private:
    TimerScheduler m_Scheduler;
};

// ---- TimerHelper ------------------------------------------------------------

// Collects the timer ids of one owner so they can be cancelled together.
class TimerHelper {
public:
    void Add(int id);
    // Cancels every listed id, the last added first, then forgets them.
    void Clear();
    int count() const { return static_cast<int>(m_TimeItemList.size()); }
    bool isUseAble() const { return m_IsUseAble; }

private:
    std::vector<int> m_TimeItemList;
    bool m_IsUseAble = true;
};

} // namespace Ostrel
