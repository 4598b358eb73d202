// Pools of reusable framework objects, one pool per element type.
//
//   auto* item = ObjectPool<TimeItem>::S().Allocate();   // may be null (creation limit)
//   ...
//   ObjectPool<TimeItem>::S().Recycle(item);             // item is the pool's now
//
// Ownership: an allocated object belongs to its taker until it is handed to
// `Recycle`. From that call on the caller must forget it, whatever the result:
//   - true: the object was reset (`OnCacheReset`) and cached (`cacheFlag` true);
//   - false for an object already in the cache: nothing happens, it stays cached
//     once (a second recycle never puts one object into the cache twice);
//   - false because the cache is full: the object was reset, then destroyed;
//   - false for null.
// A taker that does not give an object back deletes it itself.
//
// Limits: `maxCacheCount` caps the cache (0 or less: no cap); `maxCreateCount`
// caps how many objects `Allocate` may construct (0: no cap, negative: it never
// constructs, so only cached objects are handed out).
//
// `ListPool<T>` keeps the storage of cleared vectors for reuse.
//
// Main thread only: no locks beyond the singleton's creation.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "framework/foundation/core/Cacheable.h"
#include "framework/foundation/core/Singleton.h"

namespace Ostrel {

template <typename T>
    requires std::derived_from<T, ICacheAble> && std::default_initializable<T>
class ObjectPool : public TSingleton<ObjectPool<T>>, public CountObserverAble {
public:
    ObjectPool() = default;

    // Sets the cache cap to `maxCount` (when positive, `initCount` is lowered
    // to it) and fills the cache with new objects up to `initCount`. Objects
    // made here do not count as created by Allocate.
    void Init(int maxCount, int initCount) {
        if (maxCount > 0 && initCount > maxCount) initCount = maxCount;
        m_MaxCount = maxCount;
        while (currentCount() < initCount) {
            if (!Recycle(new T())) break;
        }
    }

    int currentCount() const override { return static_cast<int>(m_CacheStack.size()); }

    int maxCreateCount() const { return m_MaxCreateCount; }
    void maxCreateCount(int value) { m_MaxCreateCount = value; }

    int maxCacheCount() const { return m_MaxCount; }
    // A positive cap below the cached count drops the surplus from the top.
    void maxCacheCount(int value) {
        m_MaxCount = value;
        if (value <= 0) return;
        while (currentCount() > value) m_CacheStack.pop_back();
    }

    // Objects made by Allocate so far.
    int createCount() const { return m_CreateCount; }

    // The most recently cached object, else a new one; null when the
    // creation limit forbids making one.
    T* Allocate() {
        if (!m_CacheStack.empty()) {
            T* t = m_CacheStack.back().release();
            m_CacheStack.pop_back();
            t->cacheFlag(false);
            return t;
        }
        if (m_MaxCreateCount != 0) {
            if (m_MaxCreateCount < 0 || m_CreateCount >= m_MaxCreateCount) return nullptr;
        }
        ++m_CreateCount;
        T* t = new T();
        t->cacheFlag(false);
        return t;
    }

    bool Recycle(T* t) {
        if (t == nullptr || t->cacheFlag()) return false;
        std::unique_ptr<T> owned(t);
        if (m_MaxCount > 0 && currentCount() >= m_MaxCount) {
            owned->OnCacheReset();
            return false;  // not kept; destroyed as `owned` goes
        }
        owned->cacheFlag(true);
        owned->OnCacheReset();
        m_CacheStack.push_back(std::move(owned));
        return true;
    }
    bool Recycle(std::unique_ptr<T> t) { return Recycle(t.release()); }

private:
    int m_MaxCount = 0;
    std::vector<std::unique_ptr<T>> m_CacheStack;  // top is the back
    int m_CreateCount = 0;
    int m_MaxCreateCount = 0;
};

template <typename T>
class ListPool {
public:
    // A cached vector (the last recycled, empty but with its storage) or a new one.
    static std::vector<T> Allocate() {
        auto& cache = Cache();
        if (cache.empty()) return {};
        std::vector<T> list = std::move(cache.back());
        cache.pop_back();
        return list;
    }

    // Clears `list` and keeps its storage; `list` is left empty. A vector
    // still in use elsewhere must not be recycled: the pool cannot tell.
    static void Recycle(std::vector<T>& list) {
        list.clear();
        Cache().push_back(std::move(list));
        list = std::vector<T>();
    }
    static void Recycle(std::vector<T>&& list) { Recycle(list); }

    static int currentCount() { return static_cast<int>(Cache().size()); }

private:
    static std::vector<std::vector<T>>& Cache() {
        static auto* cache = new std::vector<std::vector<T>>();
        return *cache;
    }
};

} // namespace Ostrel
