// The order of the component hooks, as the framework relies on it.
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// One log for all probes in the file, so a list compared with it shows the order across
// components. Tests clear it midway to drop the hooks caused by their own setup.
std::vector<std::string> g_Log;

// Records each hook as "<label>.<Hook>"; optional actions run inside hooks.
class Probe : public Component {
public:
    std::string label = "?";
    // Each action runs after its hook has been recorded, so whatever it triggers shows up later in
    // the log than the hook itself.
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;

protected:
    void Awake() override { Rec("Awake"); if (onAwake) onAwake(*this); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); if (onStart) onStart(*this); }
    void Update() override { Rec("Update"); if (onUpdate) onUpdate(*this); }
    void LateUpdate() override { Rec("LateUpdate"); if (onLateUpdate) onLateUpdate(*this); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); if (onDestroy) onDestroy(*this); }

private:
    void Rec(const char* hook) { g_Log.push_back(label + "." + hook); }
};

// Awake reads the label set after AddComponent returns, so label-at-Awake
// tests set it through a subclass.
template <char L>
class Named : public Probe {
public:
    Named() { label = std::string(1, L); }
};

using Log = std::vector<std::string>;

class HookOrder : public ::testing::Test {
protected:
    // The log is global and outlives each test, so leftovers from the previous one have to go. The
    // fixture's engine member already exists when SetUp runs.
    void SetUp() override { g_Log.clear(); }
    EngineTestScope engine;
};

TEST_F(HookOrder, AwakeAndEnableRunInsideAddComponentOnAnActiveObject) {
    auto* go = SceneObject::Create("a");
    go->AddComponent<Named<'a'>>();
    EXPECT_EQ(g_Log, (Log{"a.Awake", "a.OnEnable"}));
    engine.RunFrames(2);
    // Start appears once, ahead of the first Update, although two frames ran.
    EXPECT_EQ(g_Log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(HookOrder, CreationWaitsUnderAnInactiveParentUntilFirstActivation) {
    auto* parent = SceneObject::Create("p");
    parent->SetActive(false);
    auto* child = SceneObject::Create("c", parent->transform());
    child->AddComponent<Named<'c'>>();
    // Added after the child's component on purpose: the p-before-c order expected below then has
    // to come from walking the tree, not from the order of attaching.
    parent->AddComponent<Named<'p'>>();
    engine.RunFrames(1);
    EXPECT_TRUE(g_Log.empty());
    // The child's own flag stays true while the tree flag is false, and it is the tree flag that
    // holds back even Awake.
    EXPECT_FALSE(child->activeInTree());
    EXPECT_TRUE(child->activeOwn());

    parent->SetActive(true); // parents before children, synchronously
    EXPECT_EQ(g_Log, (Log{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    g_Log.clear();
    parent->SetActive(false);
    parent->SetActive(true); // Awake only the first time
    EXPECT_EQ(g_Log, (Log{"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}));
}

TEST_F(HookOrder, DeactivatingRunsDisableOfActiveDescendantsOnly) {
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b", a->transform());
    auto* c = SceneObject::Create("c", b->transform());
    auto* d = SceneObject::Create("d", a->transform());
    b->AddComponent<Named<'b'>>();
    c->AddComponent<Named<'c'>>();
    d->AddComponent<Named<'d'>>();
    // Switched off before the log is cleared, so d has already had its OnDisable and must not get
    // a second one when a goes off. c sits two levels down to show that the walk goes deeper than
    // direct children.
    d->SetActive(false);
    g_Log.clear();
    a->SetActive(false);
    EXPECT_EQ(g_Log, (Log{"b.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(c->activeInTree());
}

TEST_F(HookOrder, DisabledComponentAwakesButIsNotEnabledOrStarted) {
    auto* go = SceneObject::Create("x");
    // The object goes inactive first; otherwise AddComponent would run Awake and OnEnable before
    // the component could be disabled.
    go->SetActive(false);
    auto* p = go->AddComponent<Named<'x'>>();
    p->enabled(false);
    go->SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(g_Log, (Log{"x.Awake"}));
    // Awake depended only on the object being active, while OnEnable and Start also need the
    // component enabled. Enabling it now supplies both without a second Awake.
    p->enabled(true);
    engine.RunFrames(1);
    EXPECT_EQ(g_Log, (Log{"x.Awake", "x.OnEnable", "x.Start", "x.Update", "x.LateUpdate"}));
}

TEST_F(HookOrder, StartRunsBeforeAnyUpdateOfItsFrame) {
    // b's Start must come before a's Update although a updates first.
    auto* go = SceneObject::Create("o");
    auto* a = go->AddComponent<Named<'a'>>();
    // Uses up a's Start, so in the measured frame a has only updates left while b still owes its
    // Start.
    engine.RunFrames(1);
    go->AddComponent<Named<'b'>>();
    g_Log.clear();
    engine.RunFrames(1);
    EXPECT_EQ(g_Log, (Log{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    (void)a;
}

TEST_F(HookOrder, UpdateOrderIsTheOrderOfFirstEnable) {
    auto* x = SceneObject::Create("x");
    auto* y = SceneObject::Create("y");
    // Keeps x from being enabled when its component is attached. y is then enabled first, and x
    // follows only at SetActive(true), so y leads the update order.
    x->SetActive(false);
    x->AddComponent<Named<'x'>>(); // attached first, enabled second
    y->AddComponent<Named<'y'>>();
    x->SetActive(true);
    engine.RunFrames(1);
    g_Log.clear();
    // Re-enabling does not move a component to the end.
    y->SetActive(false);
    y->SetActive(true);
    g_Log.clear();
    engine.RunFrames(1);
    EXPECT_EQ(g_Log, (Log{"y.Update", "x.Update", "y.LateUpdate", "x.LateUpdate"}));
}

TEST_F(HookOrder, ComponentAddedDuringAPhaseFirstUpdatesNextFrame) {
    struct Case {
        const char* phase;
        bool inLate;
    };
    for (Case c : {Case{"Update", false}, Case{"LateUpdate", true}}) {
        SCOPED_TRACE(c.phase);
        g_Log.clear();
        auto* go = SceneObject::Create("host");
        auto* host = go->AddComponent<Named<'h'>>();
        // The action fires in every frame, so without this flag the second frame would add another
        // component and spoil the expected log.
        bool added = false;
        auto add = [&added](Probe& self) {
            if (added) return;
            added = true;
            self.sceneObject()->AddComponent<Named<'n'>>();
        };
        (c.inLate ? host->onLateUpdate : host->onUpdate) = add;
        engine.RunFrames(1);
        // In the Update case the new component's creation hooks land between h.Update and
        // h.LateUpdate, yet it gets no LateUpdate in that frame either. Joining a frame halfway is
        // ruled out for both phases.
        Log expected = c.inLate ? Log{"h.Awake", "h.OnEnable", "h.Start", "h.Update", "h.LateUpdate", "n.Awake", "n.OnEnable"}
                                : Log{"h.Awake", "h.OnEnable", "h.Start", "h.Update", "n.Awake", "n.OnEnable", "h.LateUpdate"};
        EXPECT_EQ(g_Log, expected);
        g_Log.clear();
        engine.RunFrames(1);
        EXPECT_EQ(g_Log, (Log{"n.Start", "h.Update", "n.Update", "h.LateUpdate", "n.LateUpdate"}));
        // Both cases share one world, so a host left alive would log into the next pass. The hooks
        // of this destroy are dropped by the clear at the top of the loop, and the action's
        // reference to the local flag goes away in time.
        Object::DestroyImmediate(go);
    }
}

TEST_F(HookOrder, DestroyIsDeferredToTheEndOfTheFrameDisableFirstChildrenWithParent) {
    auto* parent = SceneObject::Create("p");
    auto* child = SceneObject::Create("c", parent->transform());
    auto* p = parent->AddComponent<Named<'p'>>();
    child->AddComponent<Named<'c'>>();
    engine.RunFrames(1);
    g_Log.clear();
    // The parent updates before its child, so c.Update in the expected log shows that the queued
    // destroy does not cut short the phase it was called in.
    p->onUpdate = [](Probe& self) { Object::Destroy(self.sceneObject()); };
    Handle<SceneObject> hp(parent), hc(child);
    engine.RunFrames(1);
    // Late update still ran for both: the destroy waits for the end of the frame.
    EXPECT_EQ(g_Log, (Log{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
}

TEST_F(HookOrder, NeverActivatedObjectGetsNoDestroyHook) {
    auto* go = SceneObject::Create("x");
    // Inactive before the component is attached, so Awake never runs. OnDestroy is only owed to a
    // component that has awakened, hence the empty log.
    go->SetActive(false);
    go->AddComponent<Named<'x'>>();
    Object::Destroy(go);
    engine.RunFrames(1);
    EXPECT_TRUE(g_Log.empty());
}

TEST_F(HookOrder, DestroyingAComponentOnlyLeavesTheObject) {
    auto* go = SceneObject::Create("x");
    auto* a = go->AddComponent<Named<'a'>>();
    go->AddComponent<Named<'b'>>();
    engine.RunFrames(1);
    g_Log.clear();
    // Called between frames, so the destroy takes effect at the end of the next one: a still gets
    // a full Update and LateUpdate there before its OnDisable and OnDestroy.
    Object::Destroy(a);
    EXPECT_EQ(go->GetComponents<Probe>().size(), 2u); // until the end of the frame
    engine.RunFrames(1);
    EXPECT_EQ(g_Log, (Log{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    ASSERT_EQ(go->GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(go->GetComponent<Probe>()->label, "b");
}

TEST_F(HookOrder, DestroyImmediateRunsHooksAtOnce) {
    auto* go = SceneObject::Create("x");
    go->AddComponent<Named<'x'>>();
    g_Log.clear();
    Handle<SceneObject> h(go);
    Object::DestroyImmediate(go);
    EXPECT_EQ(g_Log, (Log{"x.OnDisable", "x.OnDestroy"}));
    EXPECT_FALSE(h);
}

TEST_F(HookOrder, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    LogSink::SetTerminalEnabled(false);
    std::vector<std::string> errors;
    int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind t) {
        if (t == LogKind::Exception) errors.push_back(m);
    });
    auto* go = SceneObject::Create("x");
    auto* a = go->AddComponent<Named<'a'>>();
    go->AddComponent<Named<'b'>>();
    // Probe records the hook before running the action, so a.Update is still logged although it
    // throws.
    a->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    g_Log.clear();
    engine.RunFrames(1);
    // The sink is static and the listener refers to the local vector, so both settings are undone
    // before the checks. A failed ASSERT returns early and would otherwise leave them in place for
    // later tests.
    LogSink::RemoveListener(id);
    LogSink::SetTerminalEnabled(true);
    // The exception costs a neither its place nor its later hooks: b.Update follows in the same
    // phase and a.LateUpdate still runs.
    EXPECT_EQ(g_Log, (Log{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(HookOrder, ReparentingUnderAnInactiveParentDisablesAndBack) {
    auto* off = SceneObject::Create("off");
    off->SetActive(false);
    auto* go = SceneObject::Create("x");
    go->AddComponent<Named<'x'>>();
    g_Log.clear();
    // No frame runs in this test, so the hooks must come from inside SetParent itself. The
    // object's own flag is never touched; only the state inherited from the parent changes.
    go->transform()->SetParent(off->transform());
    EXPECT_FALSE(go->activeInTree());
    go->transform()->SetParent(nullptr);
    EXPECT_TRUE(go->activeInTree());
    EXPECT_EQ(g_Log, (Log{"x.OnDisable", "x.OnEnable"}));
}

} // namespace
