// Delayed and repeating callbacks on two clocks.
//
//   int id = Timer::S()->Post2Really(Run<int>(this, &Logo::OnWaitDone), 2.0f);     // real time, once
//   (Timer::S() is null only while the application quits; check it there.)
//   Timer::S()->Post2Scale([](int tick) { ... }, 0.5f, -1);                          // game time, forever
//   Timer::S()->Cancel(id);
//
// Sections:
//   TimeItem        one scheduled callback (id, delay, repeat count, due time),
//                   held by value in its scheduler's item pool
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
//   table) when it reaches the top. Ids only grow and are never reused.
// - A callback that throws is logged; the item keeps its schedule (a repeating
//   item fires again) and the rest of the frame's due items still run.
//
// Layout (what keeps a frame cheap with many items): items live by value in
// their scheduler, in a window indexed by id - base (ids only grow, so a post
// appends and the front moves on as items finish); each queue is a heap of
// (due time, id) pairs, so ordering never leaves the heap's own array and a
// post or a finish allocates nothing once the arrays have grown. While a callback
// runs, its chain is held by the scheduler outside the item (a cancel from
// inside the callback drops nothing under the running call), and nothing is
// copied for the call.
//
// Main thread only; no locks.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Run.h"
#include "platform/engine/Time.h"

namespace Ostrel {

class TimerScheduler;

class TimeItem final {
public:
    // The active item with that id (queued, cancelled or not), or null. The
    // pointer is for reading and cancelling at once: posting may move items.
    static TimeItem* GetTimeItemByID(int id);
    // Items currently registered as active (inspection and tests).
    static int ActiveCount();

    // Disables the item and drops its callback (once).
    void Cancel();

    bool NeedRepeat() const { return m_RepeatCount != 0; }
    float DelayTime() const { return m_DelayTime; }

    int id() const { return m_ID; }
    const Run<int>& callback() const { return m_Callback; }
    int repeatCount() const { return m_RepeatCount; }
    int callbackTick() const { return m_CallbackTick; }
    bool isEnable() const { return m_IsEnable; }
    // The due time on its clock.
    float sortScore() const { return m_SortScore; }

private:
    friend class TimerScheduler;

    int m_ID = -1;
    float m_DelayTime = 0.0f;
    int m_RepeatCount = 0;
    int m_CallbackTick = 0;
    float m_SortScore = 0.0f;
    bool m_IsEnable = true;
    Run<int> m_Callback;
};

// The scheduling logic of the timer, without the engine: the owner sets the
// current time of both clocks (SetCurrentTime) and then runs Update.
class TimerScheduler {
public:
    TimerScheduler();
    // Items still queued are dropped (their ids stop being active).
    ~TimerScheduler();
    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;

    int Post2Really(Run<int> callback, float delay) { return Post2Really(std::move(callback), delay, 1); }
    int Post2Really(Run<int> callback, float delay, int repeat) { return Post(std::move(callback), delay, repeat, true); }
    // Once, at a wall-clock time (local), in whole seconds from now; a time
    // one second or more in the past is warned about and fires at the next update.
    int Post2Really(Run<int> callback, const Engine::DateTime& toTime);
    int Post2Scale(Run<int> callback, float delay) { return Post2Scale(std::move(callback), delay, 1); }
    int Post2Scale(Run<int> callback, float delay, int repeat) { return Post(std::move(callback), delay, repeat, false); }

    // True when the id belongs to an active item (cancelled or not).
    bool Cancel(int id);

    // Empties both queues; their items are dropped without running.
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
    int unScaleQueueCount() const { return static_cast<int>(m_UnScaleTimeHeap.size()); }
    int scaleQueueCount() const { return static_cast<int>(m_ScaleTimeHeap.size()); }

private:
    friend class TimeItem;

    // One queued item: its due time, copied here so ordering reads only the
    // heap's array, and its id.
    struct QueueEntry {
        float score;
        int id;
    };
    using Queue = std::vector<QueueEntry>;

    // The active item with that id, or null.
    TimeItem* Find(int id);
    int Post(Run<int> callback, float delay, int repeat, bool realTime);
    void Release(int id);
    void Trim();
    void Enqueue(bool realTime, TimeItem& item);
    void Tick(int id);
    void UpdateQueue(bool realTime);
    void OnPassDayEvent(int tick);

    static void PushEntry(Queue& queue, QueueEntry entry);
    static void PopEntry(Queue& queue);

    // The items, in id order: the item of id m_Base + i sits at m_Items[i]
    // (an entry whose item finished, or whose id another scheduler issued,
    // reads id -1). Entries before m_Head are unused; long-lived items that
    // were there moved to m_OldItems (see Trim).
    std::vector<TimeItem> m_Items;
    std::size_t m_Head = 0;
    long long m_Base = 1;
    std::unordered_map<int, TimeItem> m_OldItems;
    std::size_t m_ActiveCount = 0;
    Queue m_UnScaleTimeHeap;  // min-heaps on the score
    Queue m_ScaleTimeHeap;
    float m_CurrentUnScaleTime = -1.0f;
    float m_CurrentScaleTime = -1.0f;
    int m_LastDay4Year = 0;
};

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
