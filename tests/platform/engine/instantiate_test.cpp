// Instantiate: the whole tree is cloned, inactive parts included; the
// creation hooks of the active parts run before the call returns; handles
// into the cloned tree are remapped to the clone.
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

std::vector<std::string> g_Log;

class Item : public Component {
public:
    int value = 0;
    Handle<Transform> target;   // remapped when inside the tree
    Handle<SceneObject> outside; // left alone

protected:
    // Logs the value as well as the name, so a test can tell that fields were already copied when
    // Awake ran.
    void Awake() override { g_Log.push_back("Awake " + name() + " " + std::to_string(value)); }
    void OnEnable() override { g_Log.push_back("OnEnable " + name()); }
    // The copied handle still points into the original tree until it is mapped here. The field
    // outside is not passed through the map and so keeps the object it was given.
    void RemapReferences(const CloneMap& map) override { target = map.Map(target); }
};

class Holder : public Component {
public:
    std::unique_ptr<int> owned = std::make_unique<int>(5); // not copyable: default-made in the clone
};

TEST(Instantiate, ClonesTheTreeAndRunsCreationHooksOfActivePartsBeforeReturning) {
    EngineTestScope engine;
    auto* other = SceneObject::Create("other");
    auto* tpl = SceneObject::Create("tpl");
    tpl->layer(5);
    tpl->tag("Card");
    tpl->transform()->localPosition({1, 2, 3});
    auto* a = SceneObject::Create("a", tpl->transform());
    auto* hidden = SceneObject::Create("hidden", tpl->transform());
    hidden->SetActive(false);
    auto* root = tpl->AddComponent<Item>();
    root->value = 7;
    root->target = a->transform();
    root->outside = other;
    a->AddComponent<Item>()->value = 8;
    hidden->AddComponent<Item>()->value = 9;
    tpl->AddComponent<Holder>();
    auto* parent = SceneObject::Create("parent");
    g_Log.clear();

    SceneObject* clone = Object::Instantiate(tpl, parent->transform(), false);
    ASSERT_NE(clone, nullptr);
    // The values 7 and 8 show that fields are copied before Awake. Only the root's name gains the
    // suffix, and the hidden part logs nothing because it was cloned inactive.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"Awake tpl(Clone) 7", "OnEnable tpl(Clone)", "Awake a 8", "OnEnable a"}));
    EXPECT_EQ(clone->name(), "tpl(Clone)");
    EXPECT_EQ(clone->layer(), 5);
    EXPECT_TRUE(clone->CompareTag("Card"));
    EXPECT_EQ(clone->transform()->parent(), parent->transform());
    EXPECT_TRUE(clone->transform()->localPosition() == Vector3(1, 2, 3));
    // An ASSERT, because the child lookups below need both children. Their order follows creation:
    // a is child 0 and hidden is child 1.
    ASSERT_EQ(clone->transform()->childCount(), 2);
    SceneObject* cloneHidden = clone->transform()->GetChild(1)->sceneObject();
    EXPECT_FALSE(cloneHidden->activeOwn());
    EXPECT_EQ(cloneHidden->GetComponent<Item>()->value, 9);

    auto* ci = clone->GetComponent<Item>();
    EXPECT_EQ(ci->target.Get(), clone->transform()->GetChild(0));
    EXPECT_EQ(ci->outside.Get(), other);
    EXPECT_EQ(root->target.Get(), a->transform()); // the original is untouched
    ASSERT_NE(clone->GetComponent<Holder>(), nullptr);
    EXPECT_NE(clone->GetComponent<Holder>()->owned, nullptr);

    // Activating the clone's hidden part runs its creation hook then.
    g_Log.clear();
    cloneHidden->SetActive(true);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"Awake hidden 9", "OnEnable hidden"}));
}

TEST(Instantiate, InactiveTemplateGivesAnInactiveCloneWithoutHooks) {
    EngineTestScope engine;
    auto* tpl = SceneObject::Create("tpl");
    tpl->AddComponent<Item>();
    // The template's own Item has already awakened by now. The clone takes over the inactive state
    // but still gets no hooks, as the empty log below shows.
    tpl->SetActive(false);
    g_Log.clear();
    // Passing a component clones the whole object that holds it and returns the matching component
    // of the clone. With no parent given, the clone lands in the active scene.
    auto* item = Object::Instantiate(tpl->GetComponent<Item>());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(g_Log.empty());
    EXPECT_FALSE(item->sceneObject()->activeOwn());
    EXPECT_EQ(item->sceneObject()->scene(), SceneRegistry::GetActiveScene());
}

TEST(Instantiate, WorldPositionStaysKeepsTheWorldPlacement) {
    EngineTestScope engine;
    auto* tpl = SceneObject::Create("tpl");
    tpl->transform()->position({4, 0, 0});
    auto* parent = SceneObject::Create("parent");
    parent->transform()->position({1, 0, 0});
    // With true, the world position 4 is kept, which under a parent at 1 means a local 3. With
    // false, the template's 4 is taken as the local position, so the clone ends up at 1 + 4 = 5.
    auto* kept = Object::Instantiate(tpl, parent->transform(), true);
    auto* local = Object::Instantiate(tpl, parent->transform(), false);
    EXPECT_TRUE(kept->transform()->position() == Vector3(4, 0, 0));
    EXPECT_TRUE(local->transform()->position() == Vector3(5, 0, 0));
}

} // namespace
