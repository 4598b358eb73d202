// A one-based array heap over elements that report their own score.
//
// The heap does not own its elements: it keeps pointers, and tells each
// element the slot it now occupies (`heapIndex`) every time it is written
// into one, so an element whose score changed can ask the heap to restore
// the order from its own slot (`RebuildHeap` -> `RebuildAtIndex`).
//
// Ordering: in kMin mode a smaller score is better, in kMax mode a larger
// one. An element moves only past a strictly worse one, so equal scores
// never swap; elements with equal scores come out in heap order, which is
// not first-in first-out.
//
// Slot 0 is never used; elements sit in slots 1..m_LastChildIndex, and the
// array always keeps at least one free slot past the last element.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "framework/foundation/core/Log.h"

namespace Ostrel {

enum class eBinaryHeapSortMode : int { kMin = 0, kMax = 1 };
enum class eBinaryHeapBuildMode : int { kNLog = 1, kN = 2 };

// What an element's RebuildHeap talks to, whatever the heap's element type.
class IBinaryHeap {
public:
    virtual void RebuildAtIndex(int index) = 0;

protected:
    ~IBinaryHeap() = default;
};

class IBinaryHeapElement {
public:
    virtual ~IBinaryHeapElement() = default;
    virtual float sortScore() const = 0;
    virtual void heapIndex(int index) = 0;
    // Restore the heap order after this element's score changed.
    virtual void RebuildHeap(IBinaryHeap& heap) = 0;
};

template <typename T>
class BinaryHeap final : public IBinaryHeap {
public:
    // Largest array the heap grows to; past it inserts are refused.
    static constexpr int kMaxSlots = 1 << 26;

    BinaryHeap(int minSize, eBinaryHeapSortMode sortMode)
        : m_Array(static_cast<std::size_t>(minSize > 0 ? minSize : 0), nullptr), m_SortMode(sortMode) {}

    BinaryHeap(const std::vector<T*>* dataArray, eBinaryHeapSortMode sortMode)
        : m_Array(dataArray != nullptr ? dataArray->size() + 1 : 10, nullptr), m_SortMode(sortMode) {
        Insert(dataArray, eBinaryHeapBuildMode::kN);
    }

    BinaryHeap(const std::vector<T*>& dataArray, eBinaryHeapSortMode sortMode) : BinaryHeap(&dataArray, sortMode) {}

    eBinaryHeapSortMode sortMode() const { return m_SortMode; }
    int count() const { return m_LastChildIndex; }
    int capacity() const { return static_cast<int>(m_Array.size()); }

    void Insert(T* element) {
        if (element == nullptr) {
            Log::e("BinaryHeap Not Support Insert Null Object");
            return;
        }
        if (m_LastChildIndex + 1 >= capacity()) {
            ResizeArray(-1);
            if (m_LastChildIndex + 1 >= capacity()) return; // refused by the size cap
        }
        ++m_LastChildIndex;
        m_Array[m_LastChildIndex] = element;
        element->heapIndex(m_LastChildIndex);
        ProcolateUp(m_LastChildIndex);
    }

    void Insert(const std::vector<T*>* dataArray, eBinaryHeapBuildMode buildMode) {
        if (dataArray == nullptr) {
            Log::e("BinaryHeap Not Support Insert Null Object");
            return;
        }
        for (T* element : *dataArray) {
            if (element == nullptr) {
                Log::e("BinaryHeap Not Support Insert Null Object");
                return;
            }
        }
        const long long needed = static_cast<long long>(m_LastChildIndex) + static_cast<long long>(dataArray->size()) + 1;
        if (needed > kMaxSlots) {
            Log::e("BinaryHeap Size Too Large:{0}", needed);
            return;
        }
        if (needed >= capacity()) ResizeArray(static_cast<int>(needed));
        if (buildMode == eBinaryHeapBuildMode::kNLog) {
            for (T* element : *dataArray) Insert(element);
            return;
        }
        for (T* element : *dataArray) {
            ++m_LastChildIndex;
            m_Array[m_LastChildIndex] = element;
            element->heapIndex(m_LastChildIndex);
        }
        SortAsCurrentMode();
    }

    void Insert(const std::vector<T*>& dataArray, eBinaryHeapBuildMode buildMode) { Insert(&dataArray, buildMode); }

    // Removes and returns the top element; null when empty.
    T* Pop() {
        if (m_LastChildIndex < 1) return nullptr;
        T* top = m_Array[1];
        m_Array[1] = m_Array[m_LastChildIndex];
        m_Array[m_LastChildIndex] = nullptr;
        --m_LastChildIndex;
        if (m_LastChildIndex >= 1) ProcolateDown(1);
        return top;
    }

    T* Top() const { return m_LastChildIndex >= 1 ? m_Array[1] : nullptr; }

    void Clear() {
        m_Array.assign(10, nullptr);
        m_LastChildIndex = 0;
    }

    void Sort(eBinaryHeapSortMode mode) {
        if (mode == m_SortMode) return;
        m_SortMode = mode;
        SortAsCurrentMode();
    }

    void SortAsCurrentMode() {
        if (m_LastChildIndex < 2) return;
        for (int i = m_LastChildIndex / 2; i >= 1; --i) ProcolateDown(i);
    }

    void RebuildAtIndex(int index) override {
        if (index < 1 || index > m_LastChildIndex) return;
        if (index > 1 && Better(m_Array[index], m_Array[index / 2])) {
            ProcolateUp(index);
        } else {
            ProcolateDown(index);
        }
    }

    void RemoveAt(int index) {
        if (index < 1 || index > m_LastChildIndex) return;
        if (index == m_LastChildIndex) {
            m_Array[m_LastChildIndex] = nullptr;
            --m_LastChildIndex;
            return;
        }
        m_Array[index] = m_Array[m_LastChildIndex];
        m_Array[m_LastChildIndex] = nullptr;
        --m_LastChildIndex;
        m_Array[index]->heapIndex(index);
        RebuildAtIndex(index);
    }

    // The element in a slot; null for slot 0, a negative slot or one past the last element.
    T* GetElement(int index) const {
        if (index < 1 || index > m_LastChildIndex) return nullptr;
        return m_Array[index];
    }

    bool HasValue() const { return m_LastChildIndex > 0; }

    // A negative size grows by the growth factor (at least 4 slots); a positive
    // size is taken as is, but never below what the elements need.
    void ResizeArray(int newSize) {
        const int oldLength = capacity();
        if (newSize < 0) {
            const int byFactor = static_cast<int>(std::nearbyint(static_cast<double>(oldLength) * static_cast<double>(m_GrowthFactor)));
            newSize = oldLength + 4 > byFactor ? oldLength + 4 : byFactor;
        }
        if (newSize > kMaxSlots) {
            Log::e("BinaryHeap Size Too Large:{0}", newSize);
            return;
        }
        if (newSize < m_LastChildIndex + 1) newSize = m_LastChildIndex + 1;
        m_Array.resize(static_cast<std::size_t>(newSize), nullptr);
    }

    void ProcolateUp(int index) {
        if (index < 1 || index > m_LastChildIndex) return;
        T* element = m_Array[index];
        if (element == nullptr) return;
        while (index > 1) {
            const int parent = index / 2;
            if (!Better(element, m_Array[parent])) break;
            m_Array[index] = m_Array[parent];
            m_Array[index]->heapIndex(index);
            index = parent;
        }
        m_Array[index] = element;
        element->heapIndex(index);
    }

    void ProcolateDown(int index) {
        if (index < 1 || index > m_LastChildIndex) return;
        T* element = m_Array[index];
        if (element == nullptr) return;
        while (index * 2 <= m_LastChildIndex) {
            int child = index * 2;
            if (child + 1 <= m_LastChildIndex && Better(m_Array[child + 1], m_Array[child])) ++child;
            if (!Better(m_Array[child], element)) break;
            m_Array[index] = m_Array[child];
            m_Array[index]->heapIndex(index);
            index = child;
        }
        m_Array[index] = element;
        element->heapIndex(index);
    }

private:
    // Strictly better under the current mode; equal scores are never better.
    bool Better(const T* a, const T* b) const {
        return m_SortMode == eBinaryHeapSortMode::kMin ? a->sortScore() < b->sortScore()
                                                       : a->sortScore() > b->sortScore();
    }

    std::vector<T*> m_Array;
    float m_GrowthFactor = 1.6f;
    int m_LastChildIndex = 0;
    eBinaryHeapSortMode m_SortMode;
};

} // namespace Ostrel
