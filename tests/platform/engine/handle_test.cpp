// Handles read empty once their target is destroyed, and never resolve to a
// later object that reuses the slot.
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class Marker : public Component {};
class Other : public Component {};

// Three handle types watch one object, so the test covers the object itself, an added component
// and the built-in transform. Destroy only queues the object, which is why every handle still
// reads true before the frame runs.
TEST(Handle, EmptyAfterDeferredDestroyOnlyAtTheEndOfTheFrame) {
    EngineTestScope engine;
    auto* go = SceneObject::Create("x");
    Handle<Marker> m(go->AddComponent<Marker>());
    Handle<SceneObject> h(go);
    Handle<Transform> t(go->transform());
    Object::Destroy(go);
    EXPECT_TRUE(h);
    EXPECT_TRUE(m);
    // The raw pointer may still be read here because the object lives until the frame ends. After
    // RunFrames it dangles, so the later checks go through the handles.
    EXPECT_TRUE(go->IsDestroyPending());
    engine.RunFrames(1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(m);
    EXPECT_FALSE(t);
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(m.Get(), nullptr);
    EXPECT_TRUE(h == nullptr);
}

TEST(Handle, StaleHandleDoesNotSeeTheObjectThatReusesItsSlot) {
    EngineTestScope engine;
    auto* a = SceneObject::Create("a");
    Handle<SceneObject> old(a);
    ObjectId oldId = old.id();
    Object::DestroyImmediate(a);
    // Make enough objects that the freed slots are reused.
    std::vector<Handle<SceneObject>> fresh;
    bool reused = false;
    for (int i = 0; i < 8; ++i) {
        fresh.emplace_back(SceneObject::Create("n"));
        reused = reused || fresh.back().id().index == oldId.index;
    }
    // Without a reused slot the inequality checks below would prove nothing. Only the index is
    // compared above, so a match here together with unequal handles shows that a handle is
    // identified by more than its slot.
    EXPECT_TRUE(reused);
    EXPECT_FALSE(old);
    for (auto& f : fresh) EXPECT_NE(f, old);
}

TEST(Handle, TypedGetChecksTheType) {
    EngineTestScope engine;
    auto* go = SceneObject::Create("x");
    Handle<Component> c(go->AddComponent<Marker>());
    EXPECT_NE(c.As<Marker>().Get(), nullptr);
    EXPECT_EQ(c.As<Other>().Get(), nullptr);
    Handle<Component> up = Handle<Marker>(go->GetComponent<Marker>()); // derived to base
    EXPECT_EQ(up, c);
}

TEST(Handle, WorldResetEmptiesEveryHandle) {
    // Declared outside the inner block so that it outlives the engine scope, whose end empties the
    // world.
    Handle<SceneObject> h;
    {
        EngineTestScope engine;
        h = SceneObject::Create("x");
        EXPECT_TRUE(h);
    }
    EXPECT_FALSE(h);
    EXPECT_EQ(World::LiveObjectCount(), 0u);
}

TEST(Handle, InstanceIdsAreUniqueAndNotReused) {
    EngineTestScope engine;
    auto* a = SceneObject::Create("a");
    // Copied before the destroy, since a dangles afterwards.
    int first = a->id();
    Object::DestroyImmediate(a);
    auto* b = SceneObject::Create("b");
    EXPECT_NE(b->id(), first);
    EXPECT_NE(b->transform()->id(), b->id());
}

} // namespace
