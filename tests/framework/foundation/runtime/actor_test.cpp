/*
 * Tests how an actor awakens, starts, updates and destroys its components, and how a module
 * manager registers some of them by name. Probes and the test actor note each hook in a journal
 * owned by the fixture and reached through g_Journal, and the tests compare its order. An actor is
 * usually made on an inactive object, given its hooks, then activated, which awakens it; running
 * frames starts and updates it. Hooks may themselves add or remove components, which is where
 * order matters most.
 */
#include "framework/foundation/runtime/AbstractActor.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/runtime/AbstractModule.h"
#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/foundation/core/ClassName.h"
#include "framework/foundation/runtime/ComOrderDefine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel {
namespace {

// What the components and actors of these tests did, in order.
std::vector<std::string>* g_Journal = nullptr;
// Does nothing without a journal, so components destroyed after the fixture has let go of it can
// still run their hooks.
void Note(const std::string& what) {
    if (g_Journal != nullptr) g_Journal->push_back(what);
}

// A plain component that notes its hooks under its label.
class Probe : public AbstractCom {
public:
    std::string label = "probe";
    int order = ComOrderDefine::DEFAULT;
    // Called after the hook has been noted, so whatever they cause appears later in the journal
    // than the hook itself.
    std::function<void(Probe&)> onAwake, onStart, onUpdate;

    int comOrder() const override { return order; }
    void OnComStart() override {
        Note(label + ".start");
        if (onStart) onStart(*this);
    }
    void OnComUpdate(float) override {
        Note(label + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void OnComLateUpdate(float) override { Note(label + ".late"); }

protected:
    void OnComAwake() override {
        Note(label + ".awake");
        if (onAwake) onAwake(*this);
    }
    void OnComDestroy() override { Note(label + ".destroy"); }
};
// Distinct classes, since an actor holds one component per exact class.
class ProbeA : public Probe {};
class ProbeB : public Probe {};
class ProbeC : public Probe {};
class ProbeD : public Probe {};
class ProbeE : public Probe {};
// Passes for a ProbeB by inheritance but is its own exact class, which separates the two kinds of
// lookup.
class ProbeBChild : public ProbeB {};

class MonoProbe : public AbstractMonoCom {
public:
    void OnComStart() override { Note("mono.start"); }

protected:
    void OnComAwake() override { Note("mono.awake"); }
    void OnComDestroy() override { Note("mono.destroy"); }
    // Called by the engine itself, while the other three hooks come through the actor.
    void Update() override { Note("mono.update"); }
};

class TestActor : public AbstractActor {
public:
    // Must be set before the object is activated, or the actor's awakening has already passed.
    std::function<void(TestActor&)> onAwake, onStart;

protected:
    void OnActorAwake() override {
        Note("actor.awake");
        if (onAwake) onAwake(*this);
    }
    void OnActorStart() override {
        Note("actor.start");
        if (onStart) onStart(*this);
    }
    void OnActorDestroy() override { Note("actor.destroy"); }
};

template <typename T>
T* MakeProbe(const std::string& label, int order = ComOrderDefine::DEFAULT) {
    // The caller has to take ownership of the returned pointer; Add does so with a unique_ptr.
    auto* p = new T();
    p->label = label;
    p->order = order;
    return p;
}

class ActorTest : public ::testing::Test {
protected:
    ActorTest() { g_Journal = &m_Journal; }
    // The body runs before the members are destroyed, and m_Journal goes before m_Engine. Clearing
    // the pointer first keeps destroy hooks that run while the engine scope ends from writing to a
    // dead vector.
    ~ActorTest() override { g_Journal = nullptr; }

    // An actor on an inactive object, so hooks can be set before it awakes.
    TestActor* MakeActor() {
        m_Object = Engine::SceneObject::Create("Actor");
        m_Object->SetActive(false);
        return m_Object->AddComponent<TestActor>();
    }
    void Activate() { m_Object->SetActive(true); }

    template <typename T>
    static T* Add(AbstractActor& actor, const std::string& label, int order = ComOrderDefine::DEFAULT) {
        T* p = MakeProbe<T>(label, order);
        // The actor takes ownership here. The pointer returned is borrowed and must not be used
        // once the component has been removed.
        actor.AddCom(std::unique_ptr<ICom>(p));
        return p;
    }

    int CountOf(const std::string& what) const {
        int n = 0;
        for (const auto& s : m_Journal) n += s == what ? 1 : 0;
        return n;
    }
    // Picks out the entries of one hook, such as ".update", across all labels and keeps their
    // order.
    std::vector<std::string> Only(const std::string& suffix) const {
        std::vector<std::string> out;
        for (const auto& s : m_Journal) {
            // The length is checked first because the subtraction would wrap round for an entry
            // shorter than the suffix.
            if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(s);
        }
        return out;
    }

    // Declared before the journal and the object, so it is built first and destroyed last.
    Engine::EngineTestScope m_Engine;
    std::vector<std::string> m_Journal;
    Engine::SceneObject* m_Object = nullptr;
};

TEST_F(ActorTest, UpdatesHigherOrdersFirstAndLatestAmongEquals) {
    TestActor* actor = MakeActor();
    Activate();
    Add<ProbeA>(*actor, "A");
    Add<ProbeB>(*actor, "B");
    Add<ProbeC>(*actor, "last", ComOrderDefine::LAST);
    Add<ProbeD>(*actor, "first", ComOrderDefine::FIRST);
    m_Engine.RunFrames(1);
    // The names read backwards: LAST updates first and FIRST updates last. Between the two default
    // orders, B goes before A because it was added later.
    EXPECT_EQ(Only(".update"), (std::vector<std::string>{"last.update", "B.update", "A.update", "first.update"}));
    EXPECT_EQ(Only(".late"), (std::vector<std::string>{"last.late", "B.late", "A.late", "first.late"}));
}

TEST_F(ActorTest, LoopsAwakenAndStartLastAddedFirst) {
    TestActor* actor = MakeActor();
    // Both are added during the actor's own awakening, so they wait for the loop that follows it,
    // which runs from the last added to the first.
    actor->onAwake = [](TestActor& a) {
        Add<ProbeA>(a, "A");
        Add<ProbeB>(a, "B");
    };
    actor->onStart = [](TestActor& a) { Add<ProbeC>(a, "C"); };  // awoken at once, started by the loop
    Activate();
    m_Engine.RunFrames(1);
    const std::vector<std::string> expected = {"actor.awake", "B.awake", "A.awake", "actor.start",
                                               "C.awake",     "C.start", "B.start", "A.start"};
    // Just the first eight entries are compared, since the same frame goes on to update the
    // components.
    EXPECT_EQ(std::vector<std::string>(m_Journal.begin(), m_Journal.begin() + 8), expected);
}

TEST_F(ActorTest, LateComponentCatchesUpInsideAddCom) {
    TestActor* actor = MakeActor();
    Activate();
    // This frame takes the actor past its start, so a component added afterwards has no loop left
    // to awaken or start it and AddCom must do both.
    m_Engine.RunFrames(1);
    m_Journal.clear();
    Add<ProbeA>(*actor, "A");
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"A.awake", "A.start"}));
}

// A component added by another component's creation or start hook, while the
// actor's loops ran, used to miss its awakening or its start.
TEST_F(ActorTest, ComponentsAddedByComponentHooksAreAwokenAndStartedOnce) {
    TestActor* actor = MakeActor();
    actor->onAwake = [](TestActor& a) {
        ProbeA* p = Add<ProbeA>(a, "A");
        // Adds to the list while the actor is looping over it to awaken components. The loop must
        // reach the newcomer without awakening any component twice.
        p->onAwake = [&a](Probe&) { Add<ProbeB>(a, "byAwake"); };
        p->onStart = [&a](Probe&) { Add<ProbeC>(a, "byStart"); };
    };
    Activate();
    m_Engine.RunFrames(3);
    for (const char* label : {"A", "byAwake", "byStart"}) {
        EXPECT_EQ(CountOf(std::string(label) + ".awake"), 1) << label;
        EXPECT_EQ(CountOf(std::string(label) + ".start"), 1) << label;
    }
    // It is added while the first frame's starts are running, ahead of that frame's updates, so
    // three frames give three updates.
    EXPECT_EQ(CountOf("byStart.update"), 3);
}

TEST_F(ActorTest, GetComFindsSubclassesButTheTypeFormOnlyExactClasses) {
    TestActor* actor = MakeActor();
    Activate();
    ProbeBChild* child = Add<ProbeBChild>(*actor, "child");
    // The template form accepts anything that is a ProbeB, while the forms taking a typeid compare
    // the exact class.
    EXPECT_EQ(actor->GetCom<ProbeB>(), child);
    EXPECT_EQ(actor->GetCom(typeid(ProbeB)), nullptr);
    EXPECT_EQ(actor->GetCom(typeid(ProbeBChild)), child);
    EXPECT_EQ(actor->componentNames(), std::vector<std::string>{"ProbeBChild"});
}

TEST_F(ActorTest, SecondComponentOfTheSameClassIsRefused) {
    testing::LogCapture log;
    TestActor* actor = MakeActor();
    Activate();
    ProbeA* first = actor->AddCom<ProbeA>();
    ProbeA* second = actor->AddCom<ProbeA>();
    ASSERT_NE(second, nullptr) << "the new, unattached component is still handed back";
    EXPECT_NE(first, second);
    // Having no actor is how a caller can tell that the component was refused, because the pointer
    // itself is not null.
    EXPECT_EQ(second->actor(), nullptr);
    EXPECT_EQ(actor->components().size(), 1u);
    EXPECT_EQ(log.Count("Already Add Component:Actor"), 1);
}

TEST_F(ActorTest, RemovedComponentIsDestroyedAndMayRemoveItselfMidUpdate) {
    TestActor* actor = MakeActor();
    Activate();
    Add<ProbeA>(*actor, "A");
    ProbeB* b = Add<ProbeB>(*actor, "B");
    ProbeC* c = Add<ProbeC>(*actor, "C");
    // Removes the component whose update is still running, so the actor's loop must cope with its
    // list shrinking and the object must last until the call returns.
    c->onUpdate = [](Probe& self) { self.actor()->RemoveCom(&self); };
    b->onUpdate = [](Probe& self) { self.actor()->RemoveCom<ProbeA>(); };  // A not reached yet
    m_Engine.RunFrames(2);
    // In the first frame C removes itself and B removes A before its turn, so A has no update at
    // all. In the second frame just B is left, and removing an absent ProbeA changes nothing.
    EXPECT_EQ(Only(".update"), (std::vector<std::string>{"C.update", "B.update", "B.update"}));
    EXPECT_EQ(CountOf("C.destroy"), 1);
    EXPECT_EQ(CountOf("A.destroy"), 1);
    EXPECT_EQ(actor->GetCom<ProbeC>(), nullptr);
    actor->RemoveCom(static_cast<ICom*>(nullptr));  // nothing
}

TEST_F(ActorTest, DestroyingTheActorDestroysComponentsLatestFirst) {
    TestActor* actor = MakeActor();
    Activate();
    Add<ProbeA>(*actor, "A");
    Add<ProbeB>(*actor, "B");
    m_Engine.RunFrames(1);
    m_Journal.clear();
    Engine::Object::DestroyImmediate(m_Object);
    // The components go while their actor is still there, and its own destroy hook comes last.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"B.destroy", "A.destroy", "actor.destroy"}));
}

TEST_F(ActorTest, EngineComponentsAreDrivenByTheActorAndUpdatedByTheEngine) {
    TestActor* actor = MakeActor();
    // Held by handle because the component is destroyed later in the test, and the handle can then
    // be asked whether its object still exists.
    Engine::Handle<MonoProbe> early = m_Object->AddComponent<MonoProbe>();  // collected at the actor's awakening
    Activate();
    m_Engine.RunFrames(1);
    EXPECT_EQ(actor->GetCom<MonoProbe>(), early.Get());
    EXPECT_EQ(early->actor(), actor);
    EXPECT_EQ(CountOf("mono.awake"), 1);
    EXPECT_EQ(CountOf("mono.start"), 1);
    EXPECT_EQ(CountOf("mono.update"), 1);
    // Engine components stay out of the actor's update list; the engine already updates them, and
    // the single mono.update above shows there is no second call.
    EXPECT_TRUE(actor->updateComponents().empty());

    actor->RemoveCom<MonoProbe>();
    EXPECT_EQ(CountOf("mono.destroy"), 1);
    // The destroy hook has already run inside RemoveCom; the handle is checked after a frame, when
    // the engine object itself must be gone.
    m_Engine.RunFrames(1);
    EXPECT_FALSE(early) << "the engine component is destroyed with its removal";
    EXPECT_TRUE(actor->components().empty());
}

TEST_F(ActorTest, EngineComponentDestroyedFromOutsideLeavesItsActor) {
    TestActor* actor = MakeActor();
    Activate();
    MonoProbe* mono = actor->AddMonoCom<MonoProbe>();
    Engine::Object::DestroyImmediate(mono);
    EXPECT_EQ(CountOf("mono.destroy"), 1);
    EXPECT_TRUE(actor->components().empty());
    // A frame after the outside destruction shows that the actor no longer tries to drive the lost
    // component.
    m_Engine.RunFrames(1);
}

// ---- modules ----------------------------------------------------------------------

namespace one {
// Two classes that share a name in different namespaces: the actor sees two exact classes, while
// the registry sees one name.
class SameName : public AbstractModule {};
} // namespace one
namespace two {
class SameName : public AbstractModule {};
} // namespace two
class TableModule : public AbstractModule {};
class StartModule : public AbstractMonoModule {};

class TestModuleMgr : public AbstractModuleMgr {
public:
    // Filled by OnModuleRegister, so it shows which components the manager took for modules.
    std::vector<IModule*> registered;

protected:
    void OnModuleRegister(IModule* module) override { registered.push_back(module); }
};

TEST_F(ActorTest, ModulesRegisterByName) {
    testing::LogCapture log;
    auto* go = Engine::SceneObject::Create("Root");
    auto* root = go->AddComponent<TestModuleMgr>();
    auto* tables = root->AddCom<TableModule>();
    auto* start = root->AddMonoCom<StartModule>();
    root->AddCom<ProbeA>();  // not a module
    EXPECT_EQ(root->GetModule("TableModule"), tables);
    EXPECT_EQ(root->GetModule<StartModule>("StartModule"), start);
    EXPECT_EQ(root->GetModule("Missing"), nullptr);
    // The table and start modules; the probe is held as a component but not registered.
    EXPECT_EQ(root->registered.size(), 2u);

    auto* firstSame = root->AddCom<one::SameName>();
    root->AddCom<two::SameName>();
    EXPECT_EQ(log.Count("ModuleMgr Already Add Module:SameName"), 1);
    EXPECT_EQ(root->GetModule("SameName"), firstSame);
    // The table and start modules, the probe and both SameName classes. A name clash keeps the
    // second module out of the registry but not off the actor.
    EXPECT_EQ(root->components().size(), 5u) << "the refused module stays a component";

    root->RemoveCom(tables);
    EXPECT_EQ(root->GetModule("TableModule"), nullptr) << "a removed module leaves the registry";
}

TEST(ClassNameTest, DropsNamespacesOnly) {
    EXPECT_EQ(SimpleClassName<one::SameName>(), "SameName");
    EXPECT_EQ(SimpleClassName<TableModule>(), "TableModule");
    // Just the qualifier in front of the outer name is dropped; std:: inside the template
    // arguments stays.
    EXPECT_EQ(SimpleClassName<std::vector<int>>(), "vector<int, std::allocator<int> >");
}

} // namespace
} // namespace Ostrel
