#include "framework/foundation/runtime/Timer.h"

#include <cstdint>
#include <exception>
#include <unordered_map>
#include <vector>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/TimeHelper.h"

namespace Ostrel {

// ---- the active ids ----------------------------------------------------------------

namespace {

std::vector<TimerScheduler*>& Schedulers() {
    // Never destroyed: a scheduler that outlives static destruction still leaves here.
    static auto* list = new std::vector<TimerScheduler*>();
    return *list;
}

int s_NextID = 0;

} // namespace

// ---- the active ids of one scheduler --------------------------------------------------

// Ids are handed out in increasing order, so the table is a window of slots
// indexed by id - base: a post appends, a finish clears its entry, and the
// window's front moves on past cleared entries. An item that lives long (the
// 60 s date check, a looping sound) would hold the front back and let the
// window grow with every post; when the window is mostly empty its older
// half moves to a small map of such items instead. Ids of other schedulers
// are empty entries.
const std::uint32_t* TimerScheduler::IdTable::Find(int id) const {
    if (id <= 0) return nullptr;
    const long long offset = static_cast<long long>(id) - m_Base;
    if (offset >= static_cast<long long>(m_Window.size())) return nullptr;
    if (offset >= static_cast<long long>(m_Head)) {
        const std::uint32_t& slot = m_Window[static_cast<std::size_t>(offset)];
        return slot != kNone ? &slot : nullptr;
    }
    const auto it = m_Old.find(id);
    return it == m_Old.end() ? nullptr : &it->second;
}

void TimerScheduler::IdTable::Insert(int id, std::uint32_t slot) {
    if (m_Window.empty() && m_Old.empty()) {
        m_Base = id;
        m_Head = 0;
    }
    const long long offset = static_cast<long long>(id) - m_Base;
    if (offset < static_cast<long long>(m_Window.size())) return;  // never: ids only grow
    m_Window.resize(static_cast<std::size_t>(offset) + 1, kNone);
    m_Window.back() = slot;
    ++m_Count;
    // Now and then, so that a front held by a long-lived item is dealt with too.
    if (m_Window.size() % kSlack == 0) Trim();
}

void TimerScheduler::IdTable::Erase(int id) {
    if (id <= 0) return;
    const long long offset = static_cast<long long>(id) - m_Base;
    if (offset >= static_cast<long long>(m_Window.size())) return;
    if (offset < static_cast<long long>(m_Head)) {
        if (m_Old.erase(id) != 0) --m_Count;
        return;
    }
    std::uint32_t& slot = m_Window[static_cast<std::size_t>(offset)];
    if (slot == kNone) return;
    slot = kNone;
    --m_Count;
    if (static_cast<std::size_t>(offset) == m_Head) Trim();
}

void TimerScheduler::IdTable::Trim() {
    while (m_Head < m_Window.size() && m_Window[m_Head] == kNone) ++m_Head;
    if (m_Head == m_Window.size() && m_Old.empty()) {
        m_Window.clear();
        m_Head = 0;
        return;
    }
    const std::size_t length = m_Window.size() - m_Head;
    const std::size_t live = m_Count - m_Old.size();
    if (length > 4 * live + kSlack) {
        // Mostly cleared: the older half's live items go to the map.
        const std::size_t middle = m_Head + length / 2;
        for (std::size_t i = m_Head; i < middle; ++i) {
            if (m_Window[i] != kNone) m_Old.emplace(static_cast<int>(m_Base + static_cast<long long>(i)), m_Window[i]);
        }
        m_Head = middle;
        while (m_Head < m_Window.size() && m_Window[m_Head] == kNone) ++m_Head;
    }
    if (m_Head > kSlack && m_Head * 2 > m_Window.size()) {
        m_Window.erase(m_Window.begin(), m_Window.begin() + static_cast<std::ptrdiff_t>(m_Head));
        m_Base += static_cast<long long>(m_Head);
        m_Head = 0;
    }
}

// ---- TimeItem ----------------------------------------------------------------

TimeItem* TimeItem::GetTimeItemByID(int id) {
    for (TimerScheduler* scheduler : Schedulers()) {
        if (TimeItem* item = scheduler->Find(id)) return item;
    }
    return nullptr;
}

int TimeItem::ActiveCount() {
    std::size_t count = 0;
    for (const TimerScheduler* scheduler : Schedulers()) count += scheduler->m_Ids.count();
    return static_cast<int>(count);
}

void TimeItem::Cancel() {
    if (!m_IsEnable) return;
    m_IsEnable = false;
    m_Callback = nullptr;
}

// ---- TimerScheduler ------------------------------------------------------------

TimerScheduler::TimerScheduler() {
    m_UnScaleTimeHeap.reserve(128);
    m_ScaleTimeHeap.reserve(128);
    Schedulers().push_back(this);
}

TimerScheduler::~TimerScheduler() {
    ResetMgr();
    std::erase(Schedulers(), this);
}

TimeItem* TimerScheduler::Find(int id) {
    const std::uint32_t* slot = m_Ids.Find(id);
    return slot == nullptr ? nullptr : &m_Items[*slot];
}

int TimerScheduler::Post(Run<int> callback, float delay, int repeat, bool realTime) {
    const std::uint32_t slot = AcquireSlot();
    TimeItem& item = m_Items[slot];
    item.m_CallbackTick = 0;
    item.m_Callback = std::move(callback);
    item.m_DelayTime = delay;
    item.m_RepeatCount = repeat;
    item.m_IsEnable = true;
    item.m_ID = ++s_NextID;
    m_Ids.Insert(item.m_ID, slot);
    Enqueue(realTime, slot);
    return item.m_ID;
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

std::uint32_t TimerScheduler::AcquireSlot() {
    if (!m_FreeSlots.empty()) {
        const std::uint32_t slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
        return slot;
    }
    m_Items.emplace_back();
    return static_cast<std::uint32_t>(m_Items.size() - 1);
}

void TimerScheduler::ReleaseSlot(std::uint32_t slot) {
    TimeItem& item = m_Items[slot];
    m_Ids.Erase(item.m_ID);
    item.m_ID = -1;
    item.m_Callback = nullptr;
    item.m_IsEnable = true;
    m_FreeSlots.push_back(slot);
}

void TimerScheduler::Enqueue(bool realTime, std::uint32_t slot) {
    TimeItem& item = m_Items[slot];
    item.m_SortScore = (realTime ? m_CurrentUnScaleTime : m_CurrentScaleTime) + item.m_DelayTime;
    PushEntry(realTime ? m_UnScaleTimeHeap : m_ScaleTimeHeap, QueueEntry{item.m_SortScore, slot});
}

// A min-heap on the score; an entry moves only past a strictly later one.
void TimerScheduler::PushEntry(Queue& queue, QueueEntry entry) {
    std::size_t hole = queue.size();
    queue.push_back(entry);
    QueueEntry* a = queue.data();
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!(entry.score < a[parent].score)) break;
        a[hole] = a[parent];
        hole = parent;
    }
    a[hole] = entry;
}

void TimerScheduler::PopEntry(Queue& queue) {
    const QueueEntry last = queue.back();
    queue.pop_back();
    const std::size_t n = queue.size();
    if (n == 0) return;
    QueueEntry* a = queue.data();
    std::size_t hole = 0;
    for (;;) {
        std::size_t child = hole * 2 + 1;
        if (child >= n) break;
        if (child + 1 < n && a[child + 1].score < a[child].score) ++child;
        if (!(a[child].score < last.score)) break;
        a[hole] = a[child];
        hole = child;
    }
    a[hole] = last;
}

bool TimerScheduler::Cancel(int id) {
    TimeItem* item = Find(id);
    if (item == nullptr) item = TimeItem::GetTimeItemByID(id);
    if (item == nullptr) return false;
    item->Cancel();
    return true;
}

void TimerScheduler::ResetMgr() {
    for (Queue* queue : {&m_UnScaleTimeHeap, &m_ScaleTimeHeap}) {
        Queue entries;
        entries.swap(*queue);
        for (const QueueEntry& e : entries) ReleaseSlot(e.slot);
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

// One tick: the callback with the new tick number (guarded: an exception is
// logged), then a positive repeat count is decremented. The chain is moved
// out of the item for the call, so a cancel or a post from inside the
// callback (which may move the pool) cannot pull it away; it goes back
// unless the item was cancelled meanwhile.
void TimerScheduler::Tick(std::uint32_t slot) {
    TimeItem* item = &m_Items[slot];
    if (item->m_Callback) {
        const int tick = ++item->m_CallbackTick;
        Run<int> callback = std::move(item->m_Callback);
        item->m_Callback = nullptr;
        try {
            for (const auto& target : callback.Targets()) target(tick);
        } catch (...) {
            Log::e(std::current_exception());
        }
        item = &m_Items[slot];
        if (item->m_IsEnable && !item->m_Callback) item->m_Callback = std::move(callback);
    }
    if (item->m_RepeatCount > 0) --item->m_RepeatCount;
}

void TimerScheduler::UpdateQueue(bool realTime) {
    Queue& queue = realTime ? m_UnScaleTimeHeap : m_ScaleTimeHeap;
    while (!queue.empty()) {
        const QueueEntry top = queue.front();
        if (!m_Items[top.slot].m_IsEnable) {
            PopEntry(queue);
            ReleaseSlot(top.slot);
            continue;
        }
        const float now = realTime ? m_CurrentUnScaleTime : m_CurrentScaleTime;
        if (!(top.score < now)) break;
        PopEntry(queue);
        // The next top's item is read next: start fetching it while this one runs.
        if (!queue.empty()) __builtin_prefetch(&m_Items[queue.front().slot]);
        m_Ids.Prefetch(m_Items[top.slot].m_ID);
        Tick(top.slot);
        const TimeItem& item = m_Items[top.slot];
        if (item.m_IsEnable && item.NeedRepeat()) {
            Enqueue(realTime, top.slot);
        } else {
            ReleaseSlot(top.slot);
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
