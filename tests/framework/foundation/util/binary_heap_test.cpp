/*
 * Exercises a binary heap of element pointers, ordered by sortScore in min or max mode. The heap
 * reports each element's slot through heapIndex, and the element hands that slot back in
 * RebuildHeap after its score has changed, so both sides have to agree. ExpectConsistent checks
 * that agreement together with the parent-child order. The elements live in the fixture, which
 * outlives the heaps local to the test bodies.
 */
#include "framework/foundation/util/BinaryHeap.h"

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/LogSink.h"

namespace Ostrel {
namespace {

struct Item final : IBinaryHeapElement {
    Item(char n, float s) : name(n), score(s) {}
    float sortScore() const override { return score; }
    void heapIndex(int index) override { slot = index; }
    // The score is a plain field, so the heap cannot notice a change. Set the new score first,
    // then call this; it relies on the slot last reported through heapIndex.
    void RebuildHeap(IBinaryHeap& heap) override { heap.RebuildAtIndex(slot); }

    char name;
    float score;
    // Slots count from 1, so the initial 0 matches no place in a heap.
    int slot = 0;
};

class BinaryHeapTest : public ::testing::Test {
protected:
    // A deque keeps its elements in place when emplace_back adds more. A vector could move them
    // and leave the heap with dangling pointers.
    Item* Make(char name, float score) { return &m_Items.emplace_back(name, score); }

    // Every element knows its slot, and no child is strictly better than its parent.
    static void ExpectConsistent(const BinaryHeap<Item>& heap) {
        const bool minMode = heap.sortMode() == eBinaryHeapSortMode::kMin;
        for (int i = 1; i <= heap.count(); ++i) {
            // A failed ASSERT returns from this helper only; the calling test goes on.
            ASSERT_NE(heap.GetElement(i), nullptr);
            EXPECT_EQ(heap.GetElement(i)->slot, i);
            if (i > 1) {
                // With slots from 1, integer division finds the parent: slots 4 and 5 both give 2.
                const float parent = heap.GetElement(i / 2)->score;
                const float child = heap.GetElement(i)->score;
                EXPECT_TRUE(minMode ? parent <= child : parent >= child) << "slot " << i;
            }
        }
    }

    // Empties the heap, relying on Pop to return null once nothing is left, and returns the names
    // in pop order.
    static std::string PopAll(BinaryHeap<Item>& heap) {
        std::string order;
        while (Item* item = heap.Pop()) order += item->name;
        return order;
    }

    std::deque<Item> m_Items;
};

TEST_F(BinaryHeapTest, PopsByScoreInEitherMode) {
    BinaryHeap<Item> minHeap(10, eBinaryHeapSortMode::kMin);
    const float scores[] = {5, 3, 8, 1, 9, 2, 7, 4, 6, 0, 11, 10};
    // Twelve inserts into a capacity of 10 also take the heap through a growth step while it is
    // being ordered.
    for (int i = 0; i < 12; ++i) minHeap.Insert(Make(static_cast<char>('a' + i), scores[i]));
    ExpectConsistent(minHeap);
    // Starts below the lowest score, 0, so the first pop passes the comparison.
    float last = -1;
    while (Item* item = minHeap.Pop()) {
        EXPECT_GE(item->score, last);
        last = item->score;
        ExpectConsistent(minHeap);
    }
    EXPECT_FALSE(minHeap.HasValue());
    EXPECT_EQ(minHeap.Top(), nullptr);

    BinaryHeap<Item> maxHeap(4, eBinaryHeapSortMode::kMax);
    maxHeap.Insert(Make('x', 1));
    maxHeap.Insert(Make('y', 3));
    maxHeap.Insert(Make('z', 2));
    EXPECT_EQ(PopAll(maxHeap), "yzx");
}

TEST_F(BinaryHeapTest, EqualScoresNeverSwap) {
    // a stays on top; popping it moves the last element (c) into slot 1, and b,
    // being only equal, does not climb past it: heap order, not insertion order.
    BinaryHeap<Item> heap(10, eBinaryHeapSortMode::kMin);
    for (char n : {'a', 'b', 'c'}) heap.Insert(Make(n, 1));
    EXPECT_EQ(heap.GetElement(1)->name, 'a');
    EXPECT_EQ(PopAll(heap), "acb");

    // A better score still wins over equal ones, whatever the mode.
    BinaryHeap<Item> maxHeap(10, eBinaryHeapSortMode::kMax);
    for (auto [n, s] : {std::pair{'a', 2.f}, {'b', 2.f}, {'c', 5.f}, {'d', 2.f}}) maxHeap.Insert(Make(n, s));
    EXPECT_EQ(maxHeap.Top()->name, 'c');
    ExpectConsistent(maxHeap);
}

TEST_F(BinaryHeapTest, GrowsByTheGrowthFactor) {
    BinaryHeap<Item> heap(10, eBinaryHeapSortMode::kMin);
    std::vector<int> capacities;
    for (int i = 0; i < 70; ++i) {
        const int before = heap.capacity();
        heap.Insert(Make('a', static_cast<float>(i)));
        if (heap.capacity() != before) {
            capacities.push_back(heap.capacity());
            if (capacities.size() == 1) {
                EXPECT_EQ(i + 1, 10); // the tenth insert grows the array
            }
        }
    }
    // The steps fit a factor of 1.6 rounded to the nearest integer: 16 gives 25.6, so 26, and 42
    // gives 67.2, so 67.
    EXPECT_EQ(capacities, (std::vector<int>{16, 26, 42, 67, 107}));
    // Small arrays grow by at least four slots.
    BinaryHeap<Item> tiny(1, eBinaryHeapSortMode::kMin);
    tiny.Insert(Make('t', 0));
    EXPECT_EQ(tiny.capacity(), 5);
    heap.Clear();
    // Clear drops the grown array as well as the elements: capacity returns from 107 to the 10
    // given at construction.
    EXPECT_EQ(heap.capacity(), 10);
    EXPECT_EQ(heap.count(), 0);
}

TEST_F(BinaryHeapTest, RefusesNull) {
    std::vector<std::string> errors;
    // The errors below are expected, so they are kept off the terminal and collected by the
    // listener instead.
    Engine::LogSink::SetTerminalEnabled(false);
    const int id = Engine::LogSink::AddListener([&](const std::string& m, const std::string&, Engine::LogKind t) {
        if (t == Engine::LogKind::Error) errors.push_back(m);
    });
    BinaryHeap<Item> heap(10, eBinaryHeapSortMode::kMin);
    heap.Insert(static_cast<Item*>(nullptr));
    std::vector<Item*> withNull{Make('a', 1), nullptr};
    // One null refuses the whole list: the valid element 'a' stays out too, and the list logs a
    // single error.
    heap.Insert(withNull, eBinaryHeapBuildMode::kN);
    heap.Insert(static_cast<const std::vector<Item*>*>(nullptr), eBinaryHeapBuildMode::kNLog);
    // The listener holds a reference to the local errors vector, so it must be removed before that
    // vector goes out of scope.
    Engine::LogSink::RemoveListener(id);
    Engine::LogSink::SetTerminalEnabled(true);
    EXPECT_EQ(heap.count(), 0);
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& e : errors) EXPECT_EQ(e, "BinaryHeap Not Support Insert Null Object");
}

TEST_F(BinaryHeapTest, RebuildAfterScoreChangeAndRemoveAt) {
    BinaryHeap<Item> heap(10, eBinaryHeapSortMode::kMin);
    std::vector<Item*> items;
    for (int i = 0; i < 9; ++i) items.push_back(Make(static_cast<char>('a' + i), static_cast<float>(i * 10)));
    heap.Insert(items, eBinaryHeapBuildMode::kNLog);

    Item* last = items.back(); // score 80, deep in the heap
    // A score of -1 beats the others, so the rebuild has to carry the element upwards, all the way
    // to slot 1.
    last->score = -1;
    last->RebuildHeap(heap);
    EXPECT_EQ(heap.Top(), last);
    ExpectConsistent(heap);

    Item* top = heap.Top();
    // The opposite direction: 100 is now the worst score in a min heap, so the same call has to
    // sink the element and let 'a', with score 0, come up.
    top->score = 100;
    top->RebuildHeap(heap);
    EXPECT_EQ(heap.Top()->name, 'a');
    ExpectConsistent(heap);

    heap.RemoveAt(3);
    EXPECT_EQ(heap.count(), 8);
    ExpectConsistent(heap);
    // No element follows the last slot to take the freed place, which makes this removal a case of
    // its own.
    heap.RemoveAt(heap.count()); // the last one
    EXPECT_EQ(heap.count(), 7);
    // Slot 8 is the first one past the seven elements left, so a check against capacity instead of
    // count would let it through.
    for (int bad : {0, -1, 8, 100}) {
        heap.RemoveAt(bad);
        heap.RebuildAtIndex(bad); // slot 0 and outside slots: nothing, and no endless loop
        EXPECT_EQ(heap.GetElement(bad), nullptr);
    }
    EXPECT_EQ(heap.count(), 7);
    ExpectConsistent(heap);
}

TEST_F(BinaryHeapTest, BuildFromArrayAndSwitchMode) {
    std::vector<Item*> items;
    for (auto [n, s] : {std::pair{'a', 4.f}, {'b', 1.f}, {'c', 3.f}, {'d', 5.f}, {'e', 2.f}}) items.push_back(Make(n, s));
    BinaryHeap<Item> heap(items, eBinaryHeapSortMode::kMin);
    // Five items need six entries because slot 0 holds no element.
    EXPECT_EQ(heap.capacity(), 6);
    ExpectConsistent(heap);
    EXPECT_EQ(heap.Top()->name, 'b');
    heap.Sort(eBinaryHeapSortMode::kMax);
    ExpectConsistent(heap);
    // The scores behind these names are 5, 4, 3, 2 and 1, so the switch to max mode reordered the
    // elements already held.
    EXPECT_EQ(PopAll(heap), "daceb");
}

} // namespace
} // namespace Ostrel
