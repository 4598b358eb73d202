// Timer scheduling: posting, cancelling and firing many pooled items, and
// 100,000 items with mixed delays and repeats on the simulated clock against
// a std::priority_queue of the same items.
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Interleaved.h"
#include "framework/foundation/runtime/Timer.h"

namespace {

// Posts `n` one-shot items spread over one second and runs frames until all fired.
void BM_PostAndFire(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Ostrel::TimerScheduler timer;
    timer.SetCurrentTime(0.0f, 0.0f);
    int fired = 0;
    const Ostrel::Run<int> callback([&fired](int) { ++fired; });
    for (auto _ : state) {
        fired = 0;
        for (int i = 0; i < n; ++i) timer.Post2Really(callback, static_cast<float>((i * 7919) % 1000) / 1000.0f);
        while (fired < n) timer.Advance(1.0f / 60.0f, 1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostAndFire)->Arg(100)->Arg(10000);

// Cancelling is O(1); cancelled items leave when they surface.
void BM_PostCancel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Ostrel::TimerScheduler timer;
    timer.SetCurrentTime(0.0f, 0.0f);
    const Ostrel::Run<int> callback([](int) {});
    std::vector<int> ids(static_cast<std::size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) ids[static_cast<std::size_t>(i)] = timer.Post2Scale(callback, 1.0f);
        for (int id : ids) timer.Cancel(id);
        timer.Advance(0.0f, 0.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostCancel)->Arg(10000);

// The mixed load: item i waits 1 ms to 2 s, on the real-time clock when i is
// even and on the game clock when odd; every fifth item fires three times,
// every seventh (not fifth) twice, the rest once.
constexpr int kMixedItems = 100000;
constexpr float kFrame = 1.0f / 60.0f;

float MixedDelay(int i) { return 0.001f + static_cast<float>((i * 7919) % 2000) / 1000.0f; }
int MixedRepeat(int i) { return i % 5 == 0 ? 3 : (i % 7 == 0 ? 2 : 1); }
long long MixedTicks() {
    long long t = 0;
    for (int i = 0; i < kMixedItems; ++i) t += MixedRepeat(i);
    return t;
}

void BM_Timer_Mixed_TimerScheduler(benchmark::State& state) {
    const long long expected = MixedTicks();
    long long fired = 0;
    const Ostrel::Run<int> callback([&fired](int) { ++fired; });
    for (auto _ : state) {
        fired = 0;
        Ostrel::TimerScheduler timer;
        timer.SetCurrentTime(0.0f, 0.0f);
        for (int i = 0; i < kMixedItems; ++i) {
            if (i % 2 == 0) {
                timer.Post2Really(callback, MixedDelay(i), MixedRepeat(i));
            } else {
                timer.Post2Scale(callback, MixedDelay(i), MixedRepeat(i));
            }
        }
        while (fired < expected) timer.Advance(kFrame, kFrame);
    }
    if (fired != expected) state.SkipWithError("timer fired a wrong number of ticks");
    state.SetItemsProcessed(state.iterations() * kMixedItems);
}
BENCHMARK(BM_Timer_Mixed_TimerScheduler)->Unit(benchmark::kMillisecond)->Apply(Corbell::Bench::Interleaved);

// What a C++ developer would write instead: items in a vector, a min-heap of
// (due time, sequence, index) per clock, the same due rule (due < now) and
// the same re-post of a repeating item at now + delay after its tick.
class QueueTimer {
public:
    void Post(bool realTime, std::function<void(int)> callback, float delay, int repeat) {
        m_Items.push_back({std::move(callback), delay, repeat, 0});
        Push(realTime, static_cast<std::uint32_t>(m_Items.size() - 1), (realTime ? m_Real : m_Game) + delay);
    }
    void Advance(float realDelta, float gameDelta) {
        m_Real += realDelta;
        m_Game += gameDelta;
        Run(true);
        Run(false);
    }

private:
    struct Item {
        std::function<void(int)> callback;
        float delay;
        int repeat;
        int tick;
    };
    struct Entry {
        float due;
        std::uint64_t seq;
        std::uint32_t index;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    using Heap = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

    void Push(bool realTime, std::uint32_t index, float due) { (realTime ? m_RealQ : m_GameQ).push({due, m_Seq++, index}); }
    void Run(bool realTime) {
        Heap& q = realTime ? m_RealQ : m_GameQ;
        const float now = realTime ? m_Real : m_Game;
        std::vector<std::uint32_t> again;
        while (!q.empty() && q.top().due < now) {
            const std::uint32_t index = q.top().index;
            q.pop();
            Item& item = m_Items[index];
            item.callback(++item.tick);
            if (item.repeat > 0) --item.repeat;
            if (item.repeat != 0) again.push_back(index);
        }
        for (std::uint32_t index : again) Push(realTime, index, now + m_Items[index].delay);
    }

    std::vector<Item> m_Items;
    Heap m_RealQ, m_GameQ;
    float m_Real = 0.0f, m_Game = 0.0f;
    std::uint64_t m_Seq = 0;
};

void BM_Timer_Mixed_PriorityQueue(benchmark::State& state) {
    const long long expected = MixedTicks();
    long long fired = 0;
    const std::function<void(int)> callback([&fired](int) { ++fired; });
    for (auto _ : state) {
        fired = 0;
        QueueTimer timer;
        for (int i = 0; i < kMixedItems; ++i) timer.Post(i % 2 == 0, callback, MixedDelay(i), MixedRepeat(i));
        while (fired < expected) timer.Advance(kFrame, kFrame);
    }
    if (fired != expected) state.SkipWithError("queue fired a wrong number of ticks");
    state.SetItemsProcessed(state.iterations() * kMixedItems);
}
BENCHMARK(BM_Timer_Mixed_PriorityQueue)->Unit(benchmark::kMillisecond)->Apply(Corbell::Bench::Interleaved);

} // namespace

CORBELL_INTERLEAVED_BENCHMARK_MAIN();
