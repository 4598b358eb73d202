/*
 * Checks that an observer component shows the cached count of each pool added to it. The counts
 * are a snapshot: they are read when a pool is added and again in UpdateState, not whenever the
 * pool changes.
 */
#include "framework/foundation/core/ObjectPoolObserver.h"

#include <gtest/gtest.h>

#include "framework/foundation/core/ObjectPool.h"
#include "framework/foundation/log_capture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace {

using Ostrel::ObjectPool;
using Ostrel::ObjectPoolObserver;

struct Observed : Ostrel::ICacheAble {
    bool flag = false;
    void OnCacheReset() override {}
    bool cacheFlag() const override { return flag; }
    void cacheFlag(bool v) override { flag = v; }
};

TEST(ObjectPoolObserver, ShowsEachPoolsCountAsLastRead) {
    Engine::EngineTestScope engine;
    Ostrel::testing::LogCapture log;
    auto& pool = ObjectPool<Observed>::S();
    // Caches two objects under a limit of four, so the first count read is 2.
    pool.Init(4, 2);
    auto* observer = Engine::SceneObject::Create("pools")->AddComponent("ObjectPoolObserver");
    ASSERT_NE(observer, nullptr);
    auto* o = dynamic_cast<ObjectPoolObserver*>(observer);
    ASSERT_NE(o, nullptr);

    o->AddObserverObject("Observed", &pool);
    o->AddObserverObject("Missing", nullptr); // refused
    EXPECT_EQ(o->poolTypes(), (std::vector<std::string>{"Observed"}));
    EXPECT_EQ(o->poolCounts(), (std::vector<int>{2}));
    // The refused null pool is named in one log line and adds no entry to the lists.
    EXPECT_EQ(log.Count("Missing"), 1);

    Observed* taken = pool.Allocate();
    EXPECT_EQ(o->poolCounts(), (std::vector<int>{2})); // until the next read
    o->UpdateState();
    EXPECT_EQ(o->poolCounts(), (std::vector<int>{1}));
    pool.Recycle(taken);
}

} // namespace
