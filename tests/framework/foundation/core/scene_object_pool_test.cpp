/*
 * Checks an object pool and its manager against a live engine scope. The fixture builds one
 * template object, pools create their members from it, and objects then travel from Allocate to
 * the test and back through Recycle into the cache, or are destroyed when the cache is full. A
 * static counter on the template's component records each reset notice, whichever object received
 * it. A pool must be given its template by InitPool before it can allocate, and it accepts that
 * call only once.
 */
#include "framework/foundation/core/SceneObjectPool.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace {

using Engine::SceneObject;
using Ostrel::SceneObjectPool;
using Ostrel::SceneObjectPoolMgr;
using Ostrel::testing::LogCapture;

// The count is static because a test holds no pointer to the component on each pooled object; one
// total covers them all.
struct ResetCounter : Ostrel::PoolObjectComponent {
    static inline int resets = 0;
    void OnReset2Cache() override { ++resets; }
};

class SceneObjectPoolTest : public ::testing::Test {
protected:
    // The static count outlives a test, so it starts again from zero here. The engine member is
    // constructed before this body runs, which lets the template be created inside a running
    // engine.
    SceneObjectPoolTest() {
        ResetCounter::resets = 0;
        m_Template = SceneObject::Create("Tpl");
        m_Template->AddComponent<ResetCounter>();
    }
    Engine::EngineTestScope engine;
    SceneObject* m_Template = nullptr;
};

TEST_F(SceneObjectPoolTest, InitPoolPrefillsUpToTheLimitsBelowAHiddenContainer) {
    // A limit of 3 cuts a prefill of 5 down to 3, and -1 means no limit, so all 5 are made. With 0
    // the prefill of 2 still happens: zero does not cap it as 3 does.
    struct Case {
        int maxCount, initCount, created, cacheLimit;
    } cases[] = {{3, 5, 3, 3}, {-1, 5, 5, -1}, {0, 2, 2, 0}};
    for (const Case& c : cases) {
        SceneObjectPool pool;
        pool.InitPool("Line", nullptr, m_Template, c.maxCount, c.initCount, nullptr);
        EXPECT_EQ(pool.currentCount(), c.created) << c.maxCount;
        EXPECT_EQ(pool.createCount(), c.created);
        EXPECT_EQ(pool.maxCacheCount(), c.cacheLimit);
        SceneObject* box = pool.container();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->name(), "Line");
        // Only the container is checked for its own flag; the children count as inactive in the
        // tree because they hang below it.
        EXPECT_FALSE(box->activeOwn());
        ASSERT_EQ(box->transform()->childCount(), c.created);
        EXPECT_EQ(box->transform()->GetChild(0)->sceneObject()->name(), "Line");
        EXPECT_FALSE(box->transform()->GetChild(0)->sceneObject()->activeInTree());
        // The next case fills a new pool from the same m_Template, so the template has to survive
        // this clean-up.
        pool.RemoveAllObject(true, false);
    }
}

TEST_F(SceneObjectPoolTest, FullCacheDestroysAfterTellingTheObject) {
    SceneObjectPool pool;
    pool.InitPool("Fx", nullptr, m_Template, 1, 0, nullptr);
    // Nothing was prefilled, so both objects are new. With a cache limit of 1, only the first one
    // recycled finds room.
    SceneObject* a = pool.Allocate();
    SceneObject* b = pool.Allocate();
    pool.Recycle(a);
    EXPECT_EQ(ResetCounter::resets, 1);
    // The handle is taken while b is alive, since the raw pointer must not be used once the pool
    // has destroyed the object. A frame then runs before validity is checked.
    Engine::Handle<SceneObject> hb(b);
    pool.Recycle(b);
    EXPECT_EQ(ResetCounter::resets, 2);
    engine.RunFrames(1);
    EXPECT_FALSE(hb.IsValid());
    EXPECT_EQ(pool.currentCount(), 1);
    EXPECT_EQ(pool.Allocate(), a); // last in, first out
}

TEST_F(SceneObjectPoolTest, CreationLimitAndUninitialisedPool) {
    LogCapture log;
    SceneObjectPool pool;
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(log.Count("SceneObjectPool Not Init With Template:"), 1);
    pool.InitPool("Item", nullptr, m_Template, 10, 0, nullptr);
    // This limit counts objects created, not objects cached: two allocations succeed and the third
    // gives null without logging, unlike the call on the pool that had no template.
    pool.maxCreateCount(2);
    log.Clear();
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_TRUE(log.lines().empty());
    pool.InitPool("Again", nullptr, m_Template, 10, 0, nullptr);
    EXPECT_EQ(log.Count("SceneObjectPool Already Init:Item"), 1);
}

TEST_F(SceneObjectPoolTest, RecyclingTwiceIsRefusedAndLoweringTheLimitTrimsTheCache) {
    LogCapture log;
    SceneObjectPool pool;
    pool.InitPool("Cell", nullptr, m_Template, -1, 4, nullptr);
    SceneObject* one = pool.Allocate();
    pool.Recycle(one);
    pool.Recycle(one);
    EXPECT_EQ(log.Count("SceneObjectPool Recycle Twice:Cell"), 1);
    // One of four objects left and came back once, so a second accepted recycle would have shown 5
    // here.
    EXPECT_EQ(pool.currentCount(), 4);
    EXPECT_EQ(pool.Allocate(), one);
    EXPECT_NE(pool.Allocate(), one); // not handed out twice
    // The two allocations above left two objects in the cache, so a limit of 1 has to drop one at
    // once.
    pool.maxCacheCount(1);
    EXPECT_EQ(pool.currentCount(), 1);
}

TEST_F(SceneObjectPoolTest, ManagerPoolsByNameAndTheirErrors) {
    LogCapture log;
    SceneObjectPoolMgr* mgr = SceneObjectPoolMgr::S();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(SceneObject::Find("[Tools]/PoolMgr"), mgr->sceneObject());
    mgr->AddPool("Toast", m_Template, 5, 1);
    SceneObject* other = SceneObject::Create("Other");
    // A name already in use keeps its first pool: had this call replaced it, the count below would
    // be 3, not 1.
    mgr->AddPool("Toast", other, 5, 3);
    EXPECT_EQ(log.Count("SceneObjectPool Already Init:Toast"), 1);
    EXPECT_EQ(mgr->group()->GetPool("Toast")->currentCount(), 1);

    SceneObject* toast = mgr->Allocate("Toast");
    ASSERT_NE(toast, nullptr);
    // Detaching the object first makes the parent check below meaningful: a recycle to an unknown
    // pool must leave the object where it is.
    toast->transform()->SetParent(nullptr);
    mgr->Recycle("Nowhere", toast);
    EXPECT_EQ(log.Count("Recycle Not Find Pool:Nowhere"), 1);
    EXPECT_EQ(toast->transform()->parent(), nullptr);
    EXPECT_EQ(mgr->Allocate("Nowhere"), nullptr);
    EXPECT_EQ(log.Count("Allocate Not Find Pool:Nowhere"), 1);
    mgr->Recycle(toast); // by its name, the pool's name
    EXPECT_EQ(mgr->group()->GetPool("Toast")->currentCount(), 1);
    mgr->RemovePool("Toast", false);
    EXPECT_FALSE(mgr->group()->HasPool("Toast"));
    EXPECT_TRUE(Engine::Handle<SceneObject>(m_Template).IsValid());
}

} // namespace
