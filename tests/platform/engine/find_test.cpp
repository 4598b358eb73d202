// Find-by-name and find-by-type rules, component searches in the tree, and
// the scene model (load order, single and additive, kept objects).
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class Base : public Component {
public:
    int tagValue = 0;
};
class Derived : public Base {};
class Unrelated : public Component {};

// Turns a missing component into -1, so a failed search shows up as a wrong number instead of a
// crash.
int Tag(Base* b) { return b ? b->tagValue : -1; }

// Makes an object with one numbered component, of the derived type if asked, so that tests can
// tell by the number which one a search returned.
SceneObject* WithBase(const char* name, int value, Transform* parent = nullptr, bool derived = false) {
    auto* go = SceneObject::Create(name, parent);
    Base* b = derived ? go->AddComponent<Derived>() : go->AddComponent<Base>();
    b->tagValue = value;
    return go;
}

class Find : public ::testing::Test {
protected:
    // Built anew for every test, so objects and scenes from one test do not show up in the next.
    EngineTestScope engine;
};

TEST_F(Find, ByNameSearchesScenesInLoadOrderThenObjectsInCreationOrder) {
    Scene first = SceneRegistry::CreateScene("first");
    Scene second = SceneRegistry::CreateScene("second");
    // Create puts new objects into the active scene, so switching it lets the test make the object
    // of the second scene first.
    SceneRegistry::SetActiveScene(second);
    auto* inSecond = SceneObject::Create("dup");
    SceneRegistry::SetActiveScene(first);
    auto* inFirst = SceneObject::Create("dup"); // made later, but its scene loaded first
    EXPECT_EQ(SceneObject::Find("dup"), inFirst);

    inFirst->SetActive(false); // inactive objects are not found
    EXPECT_EQ(SceneObject::Find("dup"), inSecond);
    inSecond->SetActive(false);
    EXPECT_EQ(SceneObject::Find("dup"), nullptr);
}

TEST_F(Find, ByPath) {
    auto* root = SceneObject::Create("root");
    auto* a = SceneObject::Create("a", root->transform());
    auto* b = SceneObject::Create("b", a->transform());
    // A leading slash ties the path to a root object; without it, the first name may match an
    // object at any depth.
    EXPECT_EQ(SceneObject::Find("/root/a/b"), b);
    EXPECT_EQ(SceneObject::Find("root/a"), a);
    EXPECT_EQ(SceneObject::Find("a/b"), b);  // relative start
    EXPECT_EQ(SceneObject::Find("/a/b"), nullptr); // "a" is no root
    EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
    EXPECT_EQ(root->transform()->Find("a/x"), nullptr);
    // b's own flag is not touched: it counts as inactive because its parent is.
    a->SetActive(false);
    EXPECT_EQ(SceneObject::Find("/root/a/b"), nullptr);  // SceneObject::Find wants it active
    EXPECT_EQ(root->transform()->Find("a/b"), b->transform()); // Transform::Find does not
}

TEST_F(Find, FirstOfTypeIsExactOrDerivedInSearchOrder) {
    WithBase("d", 1, nullptr, true);
    WithBase("b", 2);
    // The derived component answers a search for its base too, and wins here because its object
    // was created first.
    EXPECT_EQ(Tag(Object::FindFirst<Base>()), 1);
    EXPECT_EQ(Tag(Object::FindFirst<Derived>()), 1);
    EXPECT_EQ(Object::FindFirst<Unrelated>(), nullptr);
    EXPECT_EQ(Object::FindAll<Base>().size(), 2u);

    SceneObject::Find("d")->SetActive(false);
    EXPECT_EQ(Tag(Object::FindFirst<Base>()), 2);
    EXPECT_EQ(Object::FindFirst<Derived>(), nullptr);
    // The argument lets the search include inactive objects.
    EXPECT_EQ(Tag(Object::FindFirst<Derived>(true)), 1);
}

TEST_F(Find, ExactGetComponentSkipsDerived) {
    auto* go = SceneObject::Create("x");
    go->AddComponent<Derived>()->tagValue = 1;
    go->AddComponent<Base>()->tagValue = 2;
    // The plain search returns the first attached component that is a Base, which the Derived one
    // is; the exact search passes over it to the one with value 2.
    EXPECT_EQ(Tag(go->GetComponent<Base>()), 1);
    EXPECT_EQ(Tag(go->GetComponentExact<Base>()), 2);
    EXPECT_EQ(go->GetComponents<Base>().size(), 2u);
    EXPECT_EQ(go->GetComponents<Component>().front(), go->transform()); // attach order, Transform first
}

TEST_F(Find, InChildrenIsOwnFirstThenDepthFirst) {
    //        r(1)
    //       /    \.
    //    a(2)    c(4, inactive)
    //     |        |
    //    b(3)     d(5)
    auto* r = WithBase("r", 1);
    auto* a = WithBase("a", 2, r->transform());
    WithBase("b", 3, a->transform());
    auto* c = WithBase("c", 4, r->transform());
    WithBase("d", 5, c->transform());
    c->SetActive(false);
    auto values = [](const std::vector<Base*>& v) {
        std::vector<int> out;
        for (Base* b : v) out.push_back(b->tagValue);
        return out;
    };
    EXPECT_EQ(values(r->GetComponentsInChildren<Base>()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(values(r->GetComponentsInChildren<Base>(true)), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Tag(r->GetComponentInChildren<Base>()), 1);
    // Switching c off hides its own component as well as those below it, unless inactive objects
    // are asked for.
    EXPECT_EQ(Tag(c->GetComponentInChildren<Base>()), -1);      // inactive: not searched
    EXPECT_EQ(Tag(c->GetComponentInChildren<Base>(true)), 4);
    auto* d = SceneObject::Find("d");
    EXPECT_EQ(d, nullptr);
    // d is inactive through c, so the global search above finds nothing; going through the
    // transform still reaches it.
    Base* dBase = c->transform()->Find("d")->GetComponent<Base>();
    // The search upwards starts at the object itself, giving 5, 4, 1. Without the inactive ones, d
    // and c drop out and only r's 1 is left.
    EXPECT_EQ(values(dBase->GetComponentsInParent<Base>(true)), (std::vector<int>{5, 4, 1}));
    EXPECT_EQ(values(dBase->GetComponentsInParent<Base>()), (std::vector<int>{1})); // active ones only
    // The first child of a is b, whose own component is found before any parent's.
    EXPECT_EQ(Tag(a->transform()->GetChild(0)->GetComponentInParent<Base>()), 3);
}

// Follows one kept tree and one ordinary object through an additive load, which destroys neither,
// and a single load, which destroys the ordinary one.
TEST_F(Find, SingleLoadDestroysAllButKeptObjects) {
    SceneRegistry::CreateScene("one", SceneLoadMode::Single);
    auto* kept = SceneObject::Create("kept");
    auto* child = SceneObject::Create("child", kept->transform());
    Handle<SceneObject> gone(SceneObject::Create("gone"));
    Object::KeepAcrossSceneLoads(child); // keeps the root, with its tree
    SceneRegistry::CreateScene("additive", SceneLoadMode::Additive);
    EXPECT_TRUE(gone);
    EXPECT_EQ(SceneRegistry::sceneCount(), 2);
    Scene two = SceneRegistry::CreateScene("two", SceneLoadMode::Single);
    EXPECT_FALSE(gone);
    EXPECT_EQ(SceneRegistry::sceneCount(), 1);
    EXPECT_EQ(SceneRegistry::GetActiveScene(), two);
    EXPECT_EQ(SceneObject::Find("kept"), kept);
    // The kept tree lives in a scene of its own, which sceneCount leaves out: it says 1 although
    // this scene exists as well.
    EXPECT_EQ(kept->scene(), SceneRegistry::GetKeptScene());
    EXPECT_EQ(child->scene(), kept->scene());
    EXPECT_EQ(SceneObject::Create("new")->scene(), two);
    // The kept scene is searched after the loaded ones.
    SceneObject::Create("kept");
    // The new object of the same name is in a loaded scene, so it is found before the older one.
    EXPECT_NE(SceneObject::Find("kept"), kept);
}

TEST_F(Find, UnloadSceneRunsHooksAndNotifiesListeners) {
    struct Counter : Component {
        // Points to a counter in the test, which can still be read after the component has been
        // destroyed.
        int* destroyed = nullptr;
        void OnDestroy() override { ++*destroyed; }
    };
    int destroyed = 0;
    std::vector<std::string> events;
    int l1 = SceneRegistry::AddSceneUnloadedListener([&](Scene s) { events.push_back("unloaded " + s.name()); });
    int l2 = SceneRegistry::AddActiveSceneChangedListener([&](Scene, Scene n) { events.push_back("active " + n.name()); });
    Scene a = SceneRegistry::CreateScene("a");
    Scene b = SceneRegistry::CreateScene("b");
    SceneRegistry::SetActiveScene(b);
    // Lands in b, the active scene, so unloading b must destroy it and run its hook before
    // UnloadScene returns.
    SceneObject::Create("x")->AddComponent<Counter>()->destroyed = &destroyed;
    EXPECT_TRUE(SceneRegistry::UnloadScene(b));
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(SceneRegistry::GetActiveScene(), a);
    // The kept scene cannot be unloaded.
    EXPECT_FALSE(SceneRegistry::UnloadScene(SceneRegistry::GetKeptScene()));
    SceneRegistry::RemoveListener(l1);
    SceneRegistry::RemoveListener(l2);
    // Creating a makes it active, but creating b does not take over from it. Unloading the active
    // b reports the unload first and then the fall back to a.
    EXPECT_EQ(events, (std::vector<std::string>{"active a", "active b", "unloaded b", "active a"}));
}

TEST_F(Find, HierarchyOrderAndSiblingIndex) {
    auto* p = SceneObject::Create("p");
    auto* a = SceneObject::Create("a", p->transform());
    auto* b = SceneObject::Create("b", p->transform());
    auto* c = SceneObject::Create("c", p->transform());
    // The order becomes c, a, b, which moves a to index 1. Making a the last sibling below gives
    // c, b, a and puts b at index 1.
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(p->transform()->GetChild(0), c->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(p->transform()->GetChild(2), a->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
    EXPECT_TRUE(b->transform()->IsChildOf(p->transform()));
    // A transform counts as a child of itself.
    EXPECT_TRUE(b->transform()->IsChildOf(b->transform()));
    EXPECT_FALSE(p->transform()->IsChildOf(b->transform()));
    LogSink::SetTerminalEnabled(false);
    p->transform()->SetParent(b->transform()); // refused: a cycle
    // An index out of range returns null. The refused SetParent above leaves the tree as it was,
    // so p is still a root with b below it.
    EXPECT_EQ(p->transform()->GetChild(7), nullptr);
    LogSink::SetTerminalEnabled(true);
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_EQ(p->transform()->FindChildByName("b"), b->transform());
    // Roots keep an order too.
    auto* q = SceneObject::Create("q");
    // Moves q ahead of p, which was created earlier.
    q->transform()->SetAsFirstSibling();
    EXPECT_EQ(SceneRegistry::GetActiveScene().GetRootObjects().front(), q);
}

} // namespace
