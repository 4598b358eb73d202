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

// ---- TimeItem ----------------------------------------------------------------

TimeItem* TimeItem::GetTimeItemByID(int id) {
    for (TimerScheduler* scheduler : Schedulers()) {
        if (TimeItem* item = scheduler->Find(id)) return item;
    }
    return nullptr;
}

int TimeItem::ActiveCount() {
    std::size_t count = 0;
    for (const TimerScheduler* scheduler : Schedulers()) count += scheduler->m_ActiveCount;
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

// ---- the items, in id order ------------------------------------------------------
//
// A post appends its item at the window's end; a finished item reads id -1
// and the front moves on past finished items. An item that lives long (the
// 60 s date check, a looping sound) would hold the front back and let the
// window grow with every post: when the window is mostly finished items, the
// live items of its older half move to a small map instead.

namespace {
constexpr std::size_t kWindowSlack = 4096;
}

TimeItem* TimerScheduler::Find(int id) {
    if (id <= 0) return nullptr;
    const long long offset = static_cast<long long>(id) - m_Base;
    if (offset >= static_cast<long long>(m_Items.size())) return nullptr;
    if (offset >= static_cast<long long>(m_Head)) {
        TimeItem& item = m_Items[static_cast<std::size_t>(offset)];
        return item.m_ID == id ? &item : nullptr;
    }
    const auto it = m_OldItems.find(id);
    return it == m_OldItems.end() ? nullptr : &it->second;
}

int TimerScheduler::Post(Run<int> callback, float delay, int repeat, bool realTime) {
    const int id = ++s_NextID;
    if (m_Head == m_Items.size()) {
        // Nothing live in the window: start it afresh at this id.
        m_Items.clear();
        m_Head = 0;
        m_Base = id;
    }
    const long long offset = static_cast<long long>(id) - m_Base;
    m_Items.resize(static_cast<std::size_t>(offset) + 1);  // ids issued elsewhere stay empty entries
    TimeItem& item = m_Items.back();
    item.m_ID = id;
    item.m_Callback = std::move(callback);
    item.m_DelayTime = delay;
    item.m_RepeatCount = repeat;
    item.m_CallbackTick = 0;
    item.m_IsEnable = true;
    ++m_ActiveCount;
    Enqueue(realTime, item);
    // Now and then, so that a front held by a long-lived item is dealt with.
    if (m_Items.size() % kWindowSlack == 0) Trim();
    return id;
}

void TimerScheduler::Release(int id) {
    const long long offset = static_cast<long long>(id) - m_Base;
    if (offset >= static_cast<long long>(m_Head) && offset < static_cast<long long>(m_Items.size())) {
        TimeItem& item = m_Items[static_cast<std::size_t>(offset)];
        if (item.m_ID != id) return;
        item.m_ID = -1;
        item.m_Callback = nullptr;
        --m_ActiveCount;
        if (static_cast<std::size_t>(offset) == m_Head) Trim();
        return;
    }
    if (m_OldItems.erase(id) != 0) --m_ActiveCount;
}

void TimerScheduler::Trim() {
    while (m_Head < m_Items.size() && m_Items[m_Head].m_ID < 0) ++m_Head;
    const std::size_t length = m_Items.size() - m_Head;
    const std::size_t live = m_ActiveCount - m_OldItems.size();
    if (length > 4 * live + kWindowSlack) {
        const std::size_t middle = m_Head + length / 2;
        for (std::size_t i = m_Head; i < middle; ++i) {
            TimeItem& item = m_Items[i];
            if (item.m_ID < 0) continue;
            const int id = item.m_ID;
            m_OldItems.emplace(id, std::move(item));
            item.m_ID = -1;
            item.m_Callback = nullptr;
        }
        m_Head = middle;
        while (m_Head < m_Items.size() && m_Items[m_Head].m_ID < 0) ++m_Head;
    }
    if (m_Head > kWindowSlack && m_Head * 2 > m_Items.size()) {
        m_Items.erase(m_Items.begin(), m_Items.begin() + static_cast<std::ptrdiff_t>(m_Head));
        m_Base += static_cast<long long>(m_Head);
        m_Head = 0;
    }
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

void TimerScheduler::Enqueue(bool realTime, TimeItem& item) {
    item.m_SortScore = (realTime ? m_CurrentUnScaleTime : m_CurrentScaleTime) + item.m_DelayTime;
    PushEntry(realTime ? m_UnScaleTimeHeap : m_ScaleTimeHeap, QueueEntry{item.m_SortScore, item.m_ID});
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

// The hole left at the top goes down to a leaf along the earlier child (one
// comparison a level, without a branch), then the last entry rises from there.
void TimerScheduler::PopEntry(Queue& queue) {
    const QueueEntry last = queue.back();
    queue.pop_back();
    const std::size_t n = queue.size();
    if (n == 0) return;
    QueueEntry* a = queue.data();
    std::size_t hole = 0;
    for (std::size_t child = 1; child < n; child = hole * 2 + 1) {
        if (child + 1 < n) child += a[child + 1].score < a[child].score ? 1 : 0;
        a[hole] = a[child];
        hole = child;
    }
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!(last.score < a[parent].score)) break;
        a[hole] = a[parent];
        hole = parent;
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
        for (const QueueEntry& e : entries) Release(e.id);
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
void TimerScheduler::Tick(int id) {
    TimeItem* item = Find(id);
    if (item->m_Callback) {
        const int tick = ++item->m_CallbackTick;
        Run<int> callback = std::move(item->m_Callback);
        item->m_Callback = nullptr;
        try {
            for (const auto& target : callback.Targets()) target(tick);
        } catch (...) {
            Log::e(std::current_exception());
        }
        item = Find(id);  // still active: it is in no queue, so nothing released it
        if (item->m_IsEnable && !item->m_Callback) item->m_Callback = std::move(callback);
    }
    if (item->m_RepeatCount > 0) --item->m_RepeatCount;
}

void TimerScheduler::UpdateQueue(bool realTime) {
    Queue& queue = realTime ? m_UnScaleTimeHeap : m_ScaleTimeHeap;
    while (!queue.empty()) {
        const QueueEntry top = queue.front();
        const float now = realTime ? m_CurrentUnScaleTime : m_CurrentScaleTime;
        if (!(top.score < now)) {
            // Not due; a cancelled item still leaves once it is on top.
            if (Find(top.id)->m_IsEnable) break;
            PopEntry(queue);
            Release(top.id);
            continue;
        }
        // Start fetching the item while the queue reorders.
        const long long offset = static_cast<long long>(top.id) - m_Base;
        if (offset >= 0 && offset < static_cast<long long>(m_Items.size())) __builtin_prefetch(&m_Items[static_cast<std::size_t>(offset)]);
        PopEntry(queue);
        if (!Find(top.id)->m_IsEnable) {
            Release(top.id);
            continue;
        }
        Tick(top.id);
        TimeItem* item = Find(top.id);
        if (item->m_IsEnable && item->NeedRepeat()) {
            Enqueue(realTime, *item);
        } else {
            Release(top.id);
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
