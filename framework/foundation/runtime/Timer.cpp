#include "framework/foundation/runtime/Timer.h"

#include <exception>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/TimeHelper.h"

namespace Ostrel {

// ---- TimeItem ----------------------------------------------------------------

std::unordered_map<int, TimeItem*>& TimeItem::Map() {
    // Never destroyed: items in pools (also never destroyed) unregister here.
    static auto* map = new std::unordered_map<int, TimeItem*>();
    return *map;
}

TimeItem::~TimeItem() { Unregister(); }

TimeItem* TimeItem::Allocate(Run<int> callback, float delayTime, int repeatCount) {
    TimeItem* item = ObjectPool<TimeItem>::S().Allocate();
    if (item == nullptr) item = new TimeItem();  // the pool has no creation cap by default
    item->Set(std::move(callback), delayTime, repeatCount);
    return item;
}

TimeItem* TimeItem::GetTimeItemByID(int id) {
    auto& map = Map();
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

void TimeItem::Set(Run<int> callback, float delayTime, int repeatCount) {
    Unregister();
    m_CallbackTick = 0;
    m_Callback = std::move(callback);
    m_DelayTime = delayTime;
    m_RepeatCount = repeatCount;
    m_IsEnable = true;
    m_ID = ++s_NextID;
    Map()[m_ID] = this;
}

void TimeItem::Cancel() {
    if (!m_IsEnable) return;
    m_IsEnable = false;
    m_Callback = nullptr;
}

void TimeItem::OnTimeTick() {
    if (m_Callback) {
        ++m_CallbackTick;
        // A copy: the callback may cancel this very item, which drops m_Callback.
        Run<int> callback = m_Callback;
        try {
            callback(m_CallbackTick);
        } catch (...) {
            Log::e(std::current_exception());
        }
    }
    if (m_RepeatCount > 0) --m_RepeatCount;
}

void TimeItem::OnCacheReset() {
    m_Callback = nullptr;
    m_CallbackTick = 0;
    m_HeapIndex = 0;
    m_IsEnable = true;
    Unregister();
}

void TimeItem::Recycle2Cache() { ObjectPool<TimeItem>::S().Recycle(this); }

void TimeItem::Unregister() {
    if (m_ID < 0) return;
    auto& map = Map();
    auto it = map.find(m_ID);
    if (it != map.end() && it->second == this) map.erase(it);
    m_ID = -1;
}

// ---- TimerScheduler ------------------------------------------------------------

TimerScheduler::TimerScheduler()
    : m_UnScaleTimeHeap(128, eBinaryHeapSortMode::kMin), m_ScaleTimeHeap(128, eBinaryHeapSortMode::kMin) {}

TimerScheduler::~TimerScheduler() { ResetMgr(); }

int TimerScheduler::Post2Really(Run<int> callback, float delay, int repeat) {
    TimeItem* item = TimeItem::Allocate(std::move(callback), delay, repeat);
    Post2Really(item);
    return item->id();
}

int TimerScheduler::Post2Really(Run<int> callback, const Engine::DateTime& toTime) {
    const std::int64_t diff = TimeHelper::DateTimeToTicks(toTime) - TimeHelper::NowTicks();
    float delay = 0.0f;
    if (diff <= -TimeHelper::kTicksPerSecond) {
        Log::w("Timer Set Pass Time...");
    } else {
        delay = static_cast<float>(diff / TimeHelper::kTicksPerSecond);  // truncated toward zero
    }
    return Post2Really(std::move(callback), delay, 1);
}

int TimerScheduler::Post2Scale(Run<int> callback, float delay, int repeat) {
    TimeItem* item = TimeItem::Allocate(std::move(callback), delay, repeat);
    Post2Scale(item);
    return item->id();
}

void TimerScheduler::Post2Really(TimeItem* item) {
    if (item == nullptr) return;
    item->sortScore(m_CurrentUnScaleTime + item->DelayTime());
    m_UnScaleTimeHeap.Insert(item);
}

void TimerScheduler::Post2Scale(TimeItem* item) {
    if (item == nullptr) return;
    item->sortScore(m_CurrentScaleTime + item->DelayTime());
    m_ScaleTimeHeap.Insert(item);
}

bool TimerScheduler::Cancel(int id) {
    TimeItem* item = TimeItem::GetTimeItemByID(id);
    if (item == nullptr) return false;
    item->Cancel();
    return true;
}

void TimerScheduler::ResetMgr() {
    for (BinaryHeap<TimeItem>* heap : {&m_UnScaleTimeHeap, &m_ScaleTimeHeap}) {
        std::vector<TimeItem*> items;
        items.reserve(static_cast<std::size_t>(heap->count()));
        for (int i = 1; i <= heap->count(); ++i) items.push_back(heap->GetElement(i));
        heap->Clear();
        for (TimeItem* item : items) item->Recycle2Cache();
    }
}

void TimerScheduler::SetCurrentTime(float unscaledTime, float scaledTime) {
    m_CurrentUnScaleTime = unscaledTime;
    m_CurrentScaleTime = scaledTime;
}

void TimerScheduler::Advance(float realDelta, float gameDelta) {
    SetCurrentTime((m_CurrentUnScaleTime < 0 ? 0.0f : m_CurrentUnScaleTime) + realDelta,
                   (m_CurrentScaleTime < 0 ? 0.0f : m_CurrentScaleTime) + gameDelta);
    Update();
}

void TimerScheduler::Update() {
    UpdateQueue(true);
    UpdateQueue(false);
}

void TimerScheduler::UpdateQueue(bool realTime) {
    BinaryHeap<TimeItem>& heap = realTime ? m_UnScaleTimeHeap : m_ScaleTimeHeap;
    while (TimeItem* top = heap.Top()) {
        if (!top->isEnable()) {
            heap.Pop();
            top->Recycle2Cache();
            continue;
        }
        const float now = realTime ? m_CurrentUnScaleTime : m_CurrentScaleTime;
        if (!(top->sortScore() < now)) break;
        heap.Pop();
        top->OnTimeTick();
        if (top->isEnable() && top->NeedRepeat()) {
            if (realTime) {
                Post2Really(top);
            } else {
                Post2Scale(top);
            }
        } else {
            top->Recycle2Cache();
        }
    }
}

int TimerScheduler::StartDateCheck() {
    m_LastDay4Year = Engine::WallClock::Now().dayOfYear;
    return Post2Really(Run<int>(this, &TimerScheduler::OnPassDayEvent), 60.0f, -1);
}

void TimerScheduler::OnPassDayEvent(int /*tick*/) {
    const int today = Engine::WallClock::Now().dayOfYear;
    if (today == m_LastDay4Year) return;
    m_LastDay4Year = today;
    EventSystem::S().Send(EngineEventID::OnDateUpdate);
}

// ---- Timer -----------------------------------------------------------------------

void Timer::OnSingletonInit() {
    m_Scheduler.ResetMgr();
    StartMgr();
    m_Scheduler.StartDateCheck();
}

void Timer::StartMgr() {
    m_Scheduler.SetCurrentTime(static_cast<float>(Engine::Time::unscaledTime()), static_cast<float>(Engine::Time::time()));
}

void Timer::Update() {
    StartMgr();
    m_Scheduler.Update();
}

// ---- TimerHelper --------------------------------------------------------------------

void TimerHelper::Add(int id) {
    if (m_TimeItemList.capacity() == 0) m_TimeItemList.reserve(2);
    m_TimeItemList.push_back(id);
}

void TimerHelper::Clear() {
    if (m_TimeItemList.empty()) return;
    if (Timer* timer = Timer::S()) {
        for (auto it = m_TimeItemList.rbegin(); it != m_TimeItemList.rend(); ++it) timer->Cancel(*it);
    }
    m_TimeItemList.clear();
}

} // namespace Ostrel
