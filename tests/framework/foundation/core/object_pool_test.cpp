/*
 * Checks that object pools hand out, take back, limit and reset their objects, and that list pools
 * reuse storage. The item type counts resets and destructions, so the tests can see what the pool
 * did with an object it did not keep. Pools are global per type and keep their state between
 * tests, so each test uses an element type of its own.
 */
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/ObjectPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ostrel::ListPool;
using Ostrel::ObjectPool;

// Each test uses its own element type, so each gets an untouched pool.
template <int N>
struct Item : Ostrel::ICacheAble, Ostrel::ICacheType {
    // Static members exist once per N, so the counts of one test's type don't mix with another's.
    static inline int resets = 0;
    static inline int destroyed = 0;
    int value = 0;
    bool flag = false;
    ~Item() override { ++destroyed; }
    void OnCacheReset() override {
        ++resets;
        value = 0;
    }
    bool cacheFlag() const override { return flag; }
    void cacheFlag(bool v) override { flag = v; }
    void Recycle2Cache() override { ObjectPool<Item>::S().Recycle(this); }
};

TEST(ObjectPool, RecycledObjectComesBackResetAndOnlyOnce) {
    using T = Item<1>;
    auto& pool = ObjectPool<T>::S();
    EXPECT_EQ(pool.currentCount(), 0);
    T* x = pool.Allocate();
    ASSERT_NE(x, nullptr);
    x->value = 9;
    EXPECT_TRUE(pool.Recycle(x));
    EXPECT_TRUE(x->cacheFlag());
    EXPECT_EQ(x->value, 0);
    EXPECT_FALSE(pool.Recycle(x));  // second recycle refused
    x->Recycle2Cache();             // so is the object's own way back
    EXPECT_EQ(pool.currentCount(), 1);
    EXPECT_FALSE(pool.Recycle(nullptr));

    T* again = pool.Allocate();
    EXPECT_EQ(again, x);
    EXPECT_FALSE(again->cacheFlag());
    T* fresh = pool.Allocate();  // the cache held it once, so this one is new
    EXPECT_NE(fresh, x);
    EXPECT_EQ(pool.createCount(), 2);
    fresh->Recycle2Cache();
    pool.Recycle(again);
}

TEST(ObjectPool, FullCacheResetsAndDropsTheObject) {
    using T = Item<2>;
    auto& pool = ObjectPool<T>::S();
    pool.maxCacheCount(2);
    T* a = pool.Allocate();
    T* b = pool.Allocate();
    T* c = pool.Allocate();
    EXPECT_TRUE(pool.Recycle(a));
    EXPECT_TRUE(pool.Recycle(b));
    const int resetsBefore = T::resets;
    // The cache is full with a and b. False here means that the pool has destroyed c, so the
    // pointer must not be used again.
    EXPECT_FALSE(pool.Recycle(c));
    EXPECT_EQ(T::resets, resetsBefore + 1);  // reset, then not kept
    EXPECT_EQ(T::destroyed, 1);
    EXPECT_EQ(pool.currentCount(), 2);
}

TEST(ObjectPool, CreationLimit) {
    {
        using T = Item<3>;
        auto& pool = ObjectPool<T>::S();
        pool.maxCreateCount(1);
        T* first = pool.Allocate();
        ASSERT_NE(first, nullptr);
        // The limit counts objects created, not objects in use: a second one is refused, while the
        // first can be recycled and handed out again.
        EXPECT_EQ(pool.Allocate(), nullptr);
        pool.Recycle(first);
        EXPECT_EQ(pool.Allocate(), first);
        EXPECT_EQ(pool.Allocate(), nullptr);
        pool.Recycle(first);
    }
    {
        using T = Item<4>;
        auto& pool = ObjectPool<T>::S();
        // A negative creation limit forbids creating at all, so Allocate can only hand out what is
        // already cached.
        pool.maxCreateCount(-1);
        EXPECT_EQ(pool.Allocate(), nullptr);
        pool.Init(0, 1);  // pre-filled objects are still handed out
        T* cached = pool.Allocate();
        EXPECT_NE(cached, nullptr);
        EXPECT_EQ(pool.Allocate(), nullptr);
        // Objects made by Init don't count as created.
        EXPECT_EQ(pool.createCount(), 0);
        pool.Recycle(cached);
    }
}

TEST(ObjectPool, InitAndCacheLimitChanges) {
    struct Case {
        int maxCount, initCount, expectedCached, expectedLimit;
    };
    // Each row on its own pool type would need distinct types; the table runs
    // on one pool, emptied between rows through the cache limit.
    using T = Item<5>;
    auto& pool = ObjectPool<T>::S();
    // A limit of 3 cuts five requested objects to three, while 0 and -1 set no limit and keep all
    // that were requested.
    for (const Case& c : {Case{3, 5, 3, 3}, Case{0, 5, 5, 0}, Case{-1, 2, 2, -1}}) {
        // The smaller limit trims the cache to one object at most, and the loop takes out and
        // deletes the rest. Allocate gives the object away, so deleting it here is the caller's
        // job.
        pool.maxCacheCount(1);
        while (pool.currentCount() > 0) delete pool.Allocate();
        pool.Init(c.maxCount, c.initCount);
        EXPECT_EQ(pool.currentCount(), c.expectedCached) << c.maxCount << "," << c.initCount;
        EXPECT_EQ(pool.maxCacheCount(), c.expectedLimit);
    }
    EXPECT_EQ(pool.createCount(), 0);

    while (pool.currentCount() < 5) pool.Recycle(new T());
    // Zero lifts the limit, so the five cached objects stay.
    pool.maxCacheCount(0);
    EXPECT_EQ(pool.currentCount(), 5);
    const int destroyedBefore = T::destroyed;
    // Lowering the limit trims at once: five cached less two kept makes three destroyed.
    pool.maxCacheCount(2);
    EXPECT_EQ(pool.currentCount(), 2);
    EXPECT_EQ(T::destroyed, destroyedBefore + 3);
}

TEST(ObjectPool, PooledEventSystemComesBackEmpty) {
    auto& pool = ObjectPool<Ostrel::EventSystem>::S();
    Ostrel::EventSystem* es = pool.Allocate();
    es->Register(1, Ostrel::OnEvent([](int, const Ostrel::Args&) {}));
    ASSERT_TRUE(pool.Recycle(es));
    Ostrel::EventSystem* again = pool.Allocate();
    EXPECT_EQ(again, es);
    EXPECT_FALSE(again->Send(1));
    EXPECT_NE(again, &Ostrel::EventSystem::S());
    pool.Recycle(again);
}

TEST(ListPool, RecycledListComesBackEmptyWithItsStorage) {
    std::vector<int> list = ListPool<int>::Allocate();
    list.assign({1, 2, 3, 4});
    const int* storage = list.data();
    // The pool takes over the buffer and leaves the caller's list empty, so the next Allocate
    // returns the same storage without its elements.
    ListPool<int>::Recycle(list);
    EXPECT_TRUE(list.empty());
    std::vector<int> again = ListPool<int>::Allocate();
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(again.data(), storage);
    EXPECT_GE(again.capacity(), 4u);
    EXPECT_EQ(ListPool<int>::currentCount(), 0);
}

} // namespace
