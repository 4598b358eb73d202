/*
 * Pins down how a scene-bound singleton is found, created, placed and initialised. S() returns a
 * live instance, adopts a component already in the scene, or builds one on its declared path, and
 * then runs OnSingletonInit. The tests cover that hook when it reads S() itself, throws, or is
 * still running while another thread asks, and the quit flag that stops creation. The last part
 * tests the path lookup in SceneObjectHelper. Hook counters are static and outlive a test, so
 * tests that check them reset them first.
 */
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/app/SceneObjectHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "framework/foundation/app/AppLoopMgr.h"
#include "framework/foundation/runtime/MainThreadHandler.h"
#include "framework/foundation/runtime/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace {

using Engine::SceneObject;
using Ostrel::MonoSingleton;
using Ostrel::SceneObjectHelper;
using Ostrel::TMonoSingleton;
using Ostrel::TMonoSingletonAttribute;

// Walks up from the object and puts each parent's name in front: for z below y below x the result
// grows from "z" to "y/z" to "x/y/z". The object must not be null.
std::string PathOf(const SceneObject* go) {
    std::string path = go->name();
    for (Engine::Transform* p = go->transform()->parent(); p != nullptr; p = p->parent()) {
        path = p->sceneObject()->name() + "/" + path;
    }
    return path;
}

// Looks at the scene of the topmost object, so a child counts as kept when its root is.
bool IsKept(const SceneObject* go) {
    return go->transform()->root()->sceneObject()->scene() == Engine::SceneRegistry::GetKeptScene();
}

class MonoSingletonTest : public ::testing::Test {
protected:
    // Gives each test an engine world of its own, so no singleton or scene object carries over
    // from the test before.
    Engine::EngineTestScope engine;
};

// ---- creation, the hook, adoption, re-creation, quitting -------------------

struct Plain : TMonoSingleton<Plain> {
    static inline int initCount = 0;
    static inline Plain* seenInHook = nullptr;
    void OnSingletonInit() override {
        ++initCount;
        // The instance must already be reachable at this point. Otherwise this call would start a
        // second creation from within the first.
        seenInHook = S(); // the hook may reach its own instance
    }
};

TEST_F(MonoSingletonTest, HookReadsItsOwnInstanceAndRunsOnce) {
    Plain::initCount = 0;
    Plain* p = Plain::S();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Plain::seenInHook, p);
    EXPECT_EQ(Plain::initCount, 1);
    EXPECT_EQ(Plain::S(), p);
    // A second S() returns the same pointer without running the hook again.
    EXPECT_EQ(Plain::initCount, 1);
    // No placement declared: its own kept object named after the class.
    EXPECT_EQ(PathOf(p->sceneObject()), "Singleton of Plain");
    EXPECT_TRUE(IsKept(p->sceneObject()));
}

struct Adoptable : TMonoSingleton<Adoptable> {
    static constexpr TMonoSingletonAttribute kSingletonAttribute{"[Tools]/Adoptable"};
    static inline int initCount = 0;
    void OnSingletonInit() override { ++initCount; }
};

TEST_F(MonoSingletonTest, AdoptsAPreplacedComponentAndStillRunsItsHook) {
    Adoptable::initCount = 0;
    SceneObject* placed = SceneObject::Create("level objects");
    // Put on an unrelated object, away from the declared path, so that adopting it can be told
    // apart from creating a new one.
    Adoptable* existing = placed->AddComponent<Adoptable>();
    size_t before = Engine::World::LiveObjectCount();

    EXPECT_EQ(Adoptable::S(), existing);
    EXPECT_EQ(Adoptable::initCount, 1);
    EXPECT_EQ(Engine::World::LiveObjectCount(), before); // no object made
    // The declared path is used just for creation, so adoption leaves no "[Tools]" object behind.
    EXPECT_EQ(SceneObject::Find("[Tools]"), nullptr);
    EXPECT_FALSE(IsKept(placed)); // stays on its own object
}

TEST_F(MonoSingletonTest, DestroyedSingletonIsMadeAgainWithAFreshHook) {
    Adoptable::initCount = 0;
    Adoptable* first = Adoptable::S();
    ASSERT_NE(first, nullptr);
    Engine::Object::DestroyImmediate(first->sceneObject());

    Adoptable* second = Adoptable::S();
    ASSERT_NE(second, nullptr);
    // One run for the first instance and one for its replacement.
    EXPECT_EQ(Adoptable::initCount, 2);
    EXPECT_EQ(PathOf(second->sceneObject()), "[Tools]/Adoptable");
    EXPECT_EQ(Adoptable::S(), second);
}

TEST_F(MonoSingletonTest, DeferredDestroyKeepsTheInstanceUntilTheFrameEnds) {
    Adoptable* first = Adoptable::S();
    // The handle is taken while the object is live. It turns false after the destruction, which a
    // raw pointer could not show.
    Engine::Handle<Adoptable> firstHandle(first);
    Engine::Object::Destroy(first->sceneObject());
    EXPECT_EQ(Adoptable::S(), first); // still live this frame
    engine.RunFrames(1);
    EXPECT_FALSE(firstHandle);
    Adoptable* second = Adoptable::S();
    ASSERT_NE(second, nullptr);
    // Compares handles, not addresses, because a new component may be allocated where the old one
    // was.
    EXPECT_NE(Engine::Handle<Adoptable>(second), firstHandle);
}

// Declares neither a path nor a hook, so it gets the default object name. The tests also place it
// by hand through CreateComponentOnSceneObject.
struct NeverMade : TMonoSingleton<NeverMade> {};

TEST_F(MonoSingletonTest, NothingIsCreatedOnceQuittingHasBegun) {
    // Made before the flag is set, so the last check can tell "no creation" from "no access".
    Plain* live = Plain::S();
    size_t before = Engine::World::LiveObjectCount();
    MonoSingleton::isApplicationQuit(true);

    EXPECT_EQ(NeverMade::S(), nullptr);
    // The direct creation call obeys the flag as well, not just S().
    EXPECT_EQ(MonoSingleton::CreateMonoSingleton<NeverMade>(), nullptr);
    EXPECT_EQ(Engine::World::LiveObjectCount(), before);
    EXPECT_EQ(SceneObject::Find("Singleton of NeverMade"), nullptr);
    EXPECT_EQ(Plain::S(), live); // live ones are still handed out
}

TEST(MonoSingletonQuitFlag, ANewEngineWorldStartsWithoutIt) {
    {
        // A plain TEST without the fixture, because it needs two worlds one after the other. The
        // inner block ends the first, with its flag set, before the second starts.
        Engine::EngineTestScope engine;
        MonoSingleton::isApplicationQuit(true);
    }
    Engine::EngineTestScope engine;
    EXPECT_FALSE(MonoSingleton::isApplicationQuit());
    EXPECT_NE(NeverMade::S(), nullptr);
}

struct FailingHook : TMonoSingleton<FailingHook> {
    static inline int calls = 0;
    void OnSingletonInit() override {
        if (++calls == 1) throw std::runtime_error("first init fails");
    }
};

TEST_F(MonoSingletonTest, AHookThatThrowsReachesTheCallerAndIsRetriedOnTheSameComponent) {
    // The hook throws when the count goes from 0 to 1, so a leftover count would make the first
    // call succeed.
    FailingHook::calls = 0;
    EXPECT_THROW(FailingHook::S(), std::runtime_error);
    // The component stays in the scene after the failed hook. That is what allows the next S() to
    // adopt it instead of adding another.
    FailingHook* placed = Engine::Object::FindFirst<FailingHook>();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(FailingHook::S(), placed); // adopted, hook run again
    EXPECT_EQ(FailingHook::calls, 2);
    EXPECT_EQ(Engine::Object::FindAll<FailingHook>().size(), 1u);
}

// A component whose creation hook already uses S() gets one init, not two.
struct EagerAwake : TMonoSingleton<EagerAwake> {
    static inline int initCount = 0;
    static inline EagerAwake* seenInAwake = nullptr;
    void OnSingletonInit() override { ++initCount; }

protected:
    // Runs while the component is still being added, before the outer S() has a result to return.
    // The inner call must find this component and not create one more.
    void Awake() override { seenInAwake = S(); }
};

TEST_F(MonoSingletonTest, CreationHookThatReadsSGetsTheNewComponentInitialisedOnce) {
    EagerAwake::initCount = 0;
    EagerAwake* e = EagerAwake::S();
    EXPECT_EQ(EagerAwake::seenInAwake, e);
    EXPECT_EQ(EagerAwake::initCount, 1);
}

// Another thread asking while the hook runs waits for the hook to finish.
struct SlowHook : TMonoSingleton<SlowHook> {
    static inline std::atomic<bool> hookStarted{false};
    static inline std::atomic<bool> otherThreadAsking{false};
    // Set as the hook's last act, so a reader that sees false got the instance too early.
    std::atomic<bool> ready{false};
    void OnSingletonInit() override {
        hookStarted = true;
        while (!otherThreadAsking.load()) std::this_thread::yield();
        // The flag is raised just before that call, not inside it. These yields give the thread
        // time to get into S() while the hook is still unfinished.
        for (int i = 0; i < 2000; ++i) std::this_thread::yield();
        ready = true;
    }
};

TEST_F(MonoSingletonTest, OtherThreadsNeverSeeAnInstanceWhoseHookIsRunning) {
    SlowHook* seen = nullptr;
    bool readyWhenSeen = false;
    std::thread other([&] {
        while (!SlowHook::hookStarted.load()) std::this_thread::yield();
        SlowHook::otherThreadAsking = true;
        seen = SlowHook::S(); // waits on the creation lock, or finds it published
        // Read straight after S() returns, so an instance handed out during the hook would still
        // show ready as false.
        readyWhenSeen = seen != nullptr && seen->ready.load();
    });
    // The creation itself runs on the main thread (scene objects are the engine's).
    SlowHook* mine = SlowHook::S();
    // seen and readyWhenSeen are plain variables written by the other thread, so they may be read
    // only after the join.
    other.join();
    EXPECT_EQ(seen, mine);
    EXPECT_TRUE(readyWhenSeen);
}

// ---- placement ------------------------------------------------------------

template <const TMonoSingletonAttribute& Path>
struct Placed : TMonoSingleton<Placed<Path>> {
    // Takes the path as a template argument, so each path gives a distinct class with a singleton
    // of its own. The library's path constants can then be tested without the managers that use
    // them.
    static constexpr TMonoSingletonAttribute kSingletonAttribute = Path;
};

using TimerLike = Placed<Ostrel::SingletonPath::Timer>;
using LoopLike = Placed<Ostrel::SingletonPath::AppLoopMgr>;
using HandlerLike = Placed<Ostrel::SingletonPath::MainThreadHandler>;
using WorldLike = Placed<Ostrel::SingletonPath::WorldMgr>;
using PurchaseLike = Placed<Ostrel::SingletonPath::PurchaseMgr>;
using AnalyticsLike = Placed<Ostrel::SingletonPath::DataAnalysisMgr>;

// Inherits its base's declaration, as concrete application managers do.
template <class T>
struct PlacedBase : TMonoSingleton<T> {
    // Found through ordinary member lookup from the derived class, which declares nothing itself.
    static constexpr TMonoSingletonAttribute kSingletonAttribute = Ostrel::SingletonPath::GuideMgr;
};
struct InheritsPlacement : PlacedBase<InheritsPlacement> {};

TEST_F(MonoSingletonTest, SingletonsLandOnTheirDeclaredPaths) {
    struct Case {
        SceneObject* host;
        std::string path;
    };
    // The object is named by the path's last segment, not by the class. A path with one segment,
    // such as "PurchaseMgr", becomes a top object.
    const Case cases[] = {
        {TimerLike::S()->sceneObject(), "[Tools]/Timer"},
        {LoopLike::S()->sceneObject(), "[App]/AppLoopMgr"},
        {WorldLike::S()->sceneObject(), "[Singleton]/Mgr"},
        {PurchaseLike::S()->sceneObject(), "PurchaseMgr"},
        {AnalyticsLike::S()->sceneObject(), "[SDK]/DataAnalysisMgr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathOf(c.host), c.path);
        EXPECT_TRUE(IsKept(c.host)) << c.path;
    }
}

TEST_F(MonoSingletonTest, TwoClassesOnOnePathShareTheObjectAndTopObjectsAreReused) {
    LoopLike* loop = LoopLike::S();
    HandlerLike* handler = HandlerLike::S();
    EXPECT_EQ(loop->sceneObject(), handler->sceneObject());
    EXPECT_EQ(loop->sceneObject()->components().size(), 3u); // transform + both
    // Uses a second path below "[App]" to show that the top object is reused: it then has two
    // children, AppLoopMgr and Other, and the kept scene still has one root.
    ASSERT_NE(Ostrel::MonoSingleton::CreateComponentOnSceneObject<NeverMade>("[App]/Other", true), nullptr);
    SceneObject* app = SceneObject::Find("[App]");
    EXPECT_EQ(app->transform()->childCount(), 2);
    EXPECT_EQ(Engine::SceneRegistry::GetKeptScene().rootCount(), 1);
}

TEST_F(MonoSingletonTest, FrameworkManagersLandOnTheirPaths) {
    Ostrel::AppLoopMgr* loop = Ostrel::AppLoopMgr::S();
    Ostrel::MainThreadHandler* handler = Ostrel::MainThreadHandler::S();
    Ostrel::Timer* timer = Ostrel::Timer::S();
    ASSERT_TRUE(loop && handler && timer);
    EXPECT_EQ(PathOf(timer->sceneObject()), "[Tools]/Timer");
    EXPECT_EQ(PathOf(loop->sceneObject()), "[App]/AppLoopMgr");
    // The two managers share one scene object, so destroying that object would take both of them
    // away.
    EXPECT_EQ(handler->sceneObject(), loop->sceneObject());
}

TEST_F(MonoSingletonTest, KeptAcrossSingleModeSceneLoads) {
    TimerLike* timer = TimerLike::S();
    Plain* plain = Plain::S();
    // A Single mode load replaces the ordinary scenes, so the singletons survive through being in
    // the kept scene.
    Engine::SceneRegistry::CreateScene("Next", Engine::SceneLoadMode::Single);
    EXPECT_EQ(TimerLike::S(), timer);
    EXPECT_EQ(Plain::S(), plain);
}

TEST_F(MonoSingletonTest, InheritedPlacementAndDefaultNames) {
    InheritsPlacement* derived = InheritsPlacement::S();
    EXPECT_EQ(PathOf(derived->sceneObject()), "[Game]/GuideMgr");

    // The namespace is dropped: Ostrel::MonoSingleton gives "MonoSingleton".
    EXPECT_EQ(MonoSingleton::SimpleClassName(typeid(Ostrel::MonoSingleton)), "MonoSingleton");
    EXPECT_EQ(MonoSingleton::DefaultObjectName(typeid(NeverMade)), "Singleton of NeverMade");
    // An empty path falls back to the default name. The false argument leaves the object out of
    // the kept scene.
    NeverMade* onEmptyPath = MonoSingleton::CreateComponentOnSceneObject<NeverMade>("", false);
    EXPECT_EQ(onEmptyPath->sceneObject()->name(), "Singleton of NeverMade");
    EXPECT_FALSE(IsKept(onEmptyPath->sceneObject()));
}

// ---- FindSceneObject --------------------------------------------------------

TEST_F(MonoSingletonTest, FindSceneObjectWithoutBuildFindsOrGivesNull) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b", a->transform());
    size_t before = Engine::World::LiveObjectCount();

    EXPECT_EQ(SceneObjectHelper::FindSceneObject(nullptr, "a/b", false, false), b);
    EXPECT_EQ(SceneObjectHelper::FindSceneObject(nullptr, "a/b/c", false, false), nullptr);
    // An empty path gives null even with building switched on, so no unnamed object appears.
    EXPECT_EQ(SceneObjectHelper::FindSceneObject(nullptr, "", true, true), nullptr);
    EXPECT_EQ(SceneObjectHelper::FindSceneObject(a, "b", false, false), b);
    // The first segment is found among all active objects, children too.
    EXPECT_EQ(SceneObjectHelper::FindSceneObject(nullptr, "b", false, false), b);
    EXPECT_EQ(Engine::World::LiveObjectCount(), before);

    b->SetActive(false); // children are found inactive, top objects only active
    // "b" is found here as a child of the active "a". Alone it is a first segment, which is
    // searched among active objects, so the next lookup gives null.
    EXPECT_EQ(SceneObjectHelper::FindSceneObject(nullptr, "a/b", false, false), b);
    EXPECT_EQ(SceneObjectHelper::FindSceneObject(nullptr, "b", false, false), nullptr);
}

TEST_F(MonoSingletonTest, FindSceneObjectBuildsOnlyTheMissingTailAndKeepsOnlyACreatedTop) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b", a->transform());

    // "a" and "b" exist, so just "c" is created, below the existing "b".
    SceneObject* c = SceneObjectHelper::FindSceneObject(nullptr, "a/b/c", true, true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform()->parent(), b->transform());
    EXPECT_FALSE(IsKept(c)); // "a" existed: nothing marked

    SceneObject* z = SceneObjectHelper::FindSceneObject(nullptr, "x/y/z", true, true);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(PathOf(z), "x/y/z");
    // Here the top object "x" was created by the call, so it is kept and "z" is kept along with
    // it.
    EXPECT_TRUE(IsKept(z));
    EXPECT_EQ(SceneObjectHelper::FindSceneObject(nullptr, "x/y/z", true, true), z); // reused

    // Empty pieces are segments named "".
    SceneObject* odd = SceneObjectHelper::FindSceneObject(nullptr, "p//q", true, false);
    EXPECT_EQ(PathOf(odd), "p//q");
    EXPECT_EQ(SceneObjectHelper::SplitPath("p//q"), (std::vector<std::string>{"p", "", "q"}));
}

TEST_F(MonoSingletonTest, FindSceneObjectSplitFormStartsAtItsIndex) {
    SceneObject* root = SceneObject::Create("root");
    std::vector<std::string> parts{"ignored", "child", "leaf"};
    // Starts at index 1, so "ignored" is skipped and "child" is looked up below root. Since a root
    // was given, no top object is created and nothing is marked as kept.
    SceneObject* leaf = SceneObjectHelper::FindSceneObject(root, parts, 1, true, true);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(PathOf(leaf), "root/child/leaf");
    EXPECT_FALSE(IsKept(leaf));
    // Index 3 equals the size of the list and -1 lies before it. Both give null and build nothing.
    EXPECT_EQ(SceneObjectHelper::FindSceneObject(root, parts, 3, true, true), nullptr);
    EXPECT_EQ(SceneObjectHelper::FindSceneObject(root, parts, -1, true, true), nullptr);
}

} // namespace
