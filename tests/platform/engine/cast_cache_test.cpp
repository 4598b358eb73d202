// Component searches by type remember, per dynamic type, what the cast
// answered; every answer must stay the one dynamic_cast gives, for casts to
// interfaces at any offset, for components whose Component part is not at
// their start, and with many types sharing the remembered slots.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/detail/CastCache.h"
#include "platform/engine/testing/EngineTestScope.h"

using namespace Engine;

namespace {

struct IThing {
    virtual ~IThing() = default;
    virtual int Which() const = 0;
};

// N bytes, so that the interface after it sits at an offset of its own.
template <int N>
struct Pad {
    char bytes[N] = {};
};

// Odd N carry the interface after N bytes of padding; even N do not.
template <int N>
class Many : public Component, public Pad<N + 1>, public IThing {
public:
    int Which() const override { return N; }
};
template <int N>
requires(N % 2 == 0) class Many<N> : public Component, public Pad<N + 1> {
};

// The interface first: the Component part is not at the object's start.
class ThingFirst : public IThing, public Component {
public:
    int Which() const override { return -1; }
};

class Plain : public Component {};

template <int... N>
std::vector<Component*> AddMany(SceneObject* go, std::integer_sequence<int, N...>) {
    return {go->AddComponent<Many<N>>()...};
}

class CastCache : public ::testing::Test {
protected:
    EngineTestScope engine;
};

TEST_F(CastCache, EveryAnswerIsTheDynamicCastsOneAcrossManyTypes) {
    auto* go = SceneObject::Create("many");
    std::vector<Component*> all = AddMany(go, std::make_integer_sequence<int, 96>{});
    all.push_back(go->AddComponent<ThingFirst>());
    all.push_back(go->AddComponent<Plain>());
    for (int pass = 0; pass < 3; ++pass) { // the first pass fills the slots, the others read them
        for (Component* c : all) {
            SCOPED_TRACE(typeid(*c).name());
            IThing* expected = dynamic_cast<IThing*>(c);
            ASSERT_EQ(detail::CachedCast<IThing>(c), expected);
            ASSERT_EQ(detail::CachedCast<const IThing>(static_cast<const Component*>(c)), expected);
            ASSERT_EQ(detail::CachedCast<Plain>(c), dynamic_cast<Plain*>(c));
            if (expected) {
                EXPECT_EQ(detail::CachedCast<IThing>(c)->Which(), expected->Which());
            }
        }
    }
}

TEST_F(CastCache, ComponentSearchesFindInterfacesAtTheirOffsets) {
    auto* go = SceneObject::Create("go");
    go->AddComponent<Many<0>>();
    auto* first = go->AddComponent<Many<5>>();
    auto* second = go->AddComponent<ThingFirst>();
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(go->GetComponent<IThing>(), static_cast<IThing*>(first));
        std::vector<IThing*> things = go->GetComponents<IThing>();
        ASSERT_EQ(things.size(), 2u);
        EXPECT_EQ(things[0]->Which(), 5);
        EXPECT_EQ(things[1], static_cast<IThing*>(second));
        EXPECT_EQ(go->GetComponent<Plain>(), nullptr);
        EXPECT_EQ(Handle<Component>(second).As<ThingFirst>().Get(), second);
        EXPECT_EQ(Handle<Component>(second).As<Plain>().Get(), nullptr);
    }
}

} // namespace
