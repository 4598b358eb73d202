// Component singletons: managers that live as components on scene objects.
//
//   class Timer : public TMonoSingleton<Timer> {
//   public:
//       static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::Timer;
//       void OnSingletonInit() override { ... }   // once per created or adopted component
//   };
//   if (Timer* timer = Timer::S()) timer->Post2Really(...);
//
// `S()` returns the live component. The first call (and the first call after
// its object was destroyed) finds one on an active object in the loaded
// scenes, or places a new one: on the object at the class's declared path
// (`kSingletonAttribute`, built when missing, the top object kept across
// scene loads), else on a new kept object named "Singleton of " plus the
// class name without namespace. `OnSingletonInit` then runs once for that
// component. Once the application has begun to quit
// (`MonoSingleton::isApplicationQuit()`), no component is made any more and
// `S()` answers null unless one is still live.
//
// The placement path is declared with a static member named
// `kSingletonAttribute`; a derived class inherits its base's declaration
// (the application manager base declares "[App]/ApplicationMgr" for every
// concrete manager). `SingletonPath` below holds the paths of the
// framework's and the game's managers; use those constants.
//
// Creation runs under a lock of its own type. The instance is handed to
// other threads only after its `OnSingletonInit` has returned (they wait for
// it); the creating thread may use `S()` inside the hook and gets the
// component under construction. If the hook throws, the exception reaches
// the caller and the component is not published: the next `S()` adopts the
// same component from the scene and runs the hook again.
//
// Scene objects are the engine's, so the first use of `S()` of each class
// must happen on the main thread. Afterwards `S()` may be called from any
// thread: other threads get the published component (an atomic pointer set
// after the hook returned) without reading the engine's object table. It
// stays published until the main thread finds the component destroyed or
// the component is freed; using a singleton on another thread while the main
// thread destroys it is the caller's race. Nothing here destroys a singleton.
#pragma once

#include <atomic>
#include <concepts>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <typeinfo>

#include "framework/foundation/app/SceneObjectHelper.h"
#include "framework/foundation/core/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace Ostrel {

// Names the scene path of the object that carries a singleton component.
class TMonoSingletonAttribute {
public:
    constexpr explicit TMonoSingletonAttribute(const char* relativePath) : m_AbsolutePath(relativePath) {}
    constexpr std::string_view AbsolutePath() const { return m_AbsolutePath; }

private:
    const char* m_AbsolutePath;
};

// Where each manager lives. Top objects group them by role: "[Tools]",
// "[App]", "[SDK]", "[Game]". Two pairs share one object (the downloaders,
// the app loop and main-thread handler): each class adds its own component.
namespace SingletonPath {
inline constexpr TMonoSingletonAttribute Timer{"[Tools]/Timer"};
inline constexpr TMonoSingletonAttribute UIMgr{"[Tools]/UIMgr"};
inline constexpr TMonoSingletonAttribute ResMgr{"[Tools]/ResMgr"};
inline constexpr TMonoSingletonAttribute AudioMgr{"[Tools]/AudioMgr"};
inline constexpr TMonoSingletonAttribute SceneMgr{"[Tools]/SceneMgr"};
inline constexpr TMonoSingletonAttribute SceneObjectPoolMgr{"[Tools]/PoolMgr"};
inline constexpr TMonoSingletonAttribute DebugLogger{"[Tools]/DebugLogger"};
inline constexpr TMonoSingletonAttribute HttpDownloaderMgr{"[Tools]/HttpDownloader"};
inline constexpr TMonoSingletonAttribute WWWDownloader{"[Tools]/HttpDownloader"};
inline constexpr TMonoSingletonAttribute ResolutionHelper{"[Tools]/ResolutionHelper"};
inline constexpr TMonoSingletonAttribute ZipMgr{"[Tools]/ZipMgr"};
inline constexpr TMonoSingletonAttribute AppLoopMgr{"[App]/AppLoopMgr"};
inline constexpr TMonoSingletonAttribute MainThreadHandler{"[App]/AppLoopMgr"};
inline constexpr TMonoSingletonAttribute MemoryMgr{"[App]/MemoryMgr"};
inline constexpr TMonoSingletonAttribute ApplicationMgr{"[App]/ApplicationMgr"};
inline constexpr TMonoSingletonAttribute GameMgr{"[Game]/GameMgr"};
inline constexpr TMonoSingletonAttribute GuideMgr{"[Game]/GuideMgr"};
inline constexpr TMonoSingletonAttribute WorldMgr{"[Singleton]/Mgr"};
inline constexpr TMonoSingletonAttribute DataAnalysisMgr{"[SDK]/DataAnalysisMgr"};
inline constexpr TMonoSingletonAttribute FirebaseMgr{"[SDK]/FirebaseMgr"};
inline constexpr TMonoSingletonAttribute SDKMgr{"[SDK]/SDKMgr"};
inline constexpr TMonoSingletonAttribute GgMgr{"[SDK]/GgMgr"};
inline constexpr TMonoSingletonAttribute TaichiMgr{"[SDK]/TaichiMgr"};
inline constexpr TMonoSingletonAttribute PurchaseMgr{"PurchaseMgr"};
} // namespace SingletonPath

// A class that declares (or inherits) a placement path.
template <class K>
concept DeclaresSingletonPath = requires {
    { K::kSingletonAttribute.AbsolutePath() } -> std::convertible_to<std::string_view>;
};

template <class T>
class TMonoSingleton;

class MonoSingleton : public Engine::Component {
public:
    // Set once the application has begun to quit; nothing in a run resets it
    // (a reset of the engine world does, for tests).
    static bool isApplicationQuit() { return s_IsApplicationQuit.load(std::memory_order_acquire); }
    static void isApplicationQuit(bool value) { s_IsApplicationQuit.store(value, std::memory_order_release); }

    // Finds or places the singleton component K, runs its OnSingletonInit
    // and returns it; null once quitting has begun.
    template <class K>
    static K* CreateMonoSingleton();

    // Adds a new K to the object at `path` (built when missing); with an
    // empty path, to a new object "Singleton of " + K's class name (kept
    // across scene loads when dontDestroy).
    template <class K>
    static K* CreateComponentOnSceneObject(std::string_view path, bool dontDestroy);

    // "Ns::Outer::Name" -> "Name" (template arguments kept).
    static std::string SimpleClassName(const std::type_info& type);
    // "Singleton of " + the simple class name.
    static std::string DefaultObjectName(const std::type_info& type);

protected:
    MonoSingleton() = default;
    MonoSingleton(const MonoSingleton& other) = default;

private:
    template <class K>
    static K* FindOrPlace();
    static Engine::SceneObject* CreateDefaultObject(const std::type_info& type, bool dontDestroy);

    static std::atomic<bool> s_IsApplicationQuit;
};

template <class T>
class TMonoSingleton : public MonoSingleton, public ISingleton {
public:
    // The live component, or null when quitting has begun and none is live.
    static T* S() {
        // Other threads take the published pointer and never touch the
        // engine's object table, which only the main thread may read; the
        // main thread checks that the component still lives.
        if (TMonoSingleton* ready = s_Ready.load(std::memory_order_acquire)) {
            if (s_OwnerThread.load(std::memory_order_relaxed) != std::this_thread::get_id()) return static_cast<T*>(ready);
            if (T* live = s_Instance.load(std::memory_order_relaxed).Get()) return live;
        }
        std::lock_guard<std::recursive_mutex> lock(Lock());
        if (T* ready = s_Instance.load(std::memory_order_relaxed).Get()) return ready;
        s_Ready.store(nullptr, std::memory_order_release);  // destroyed: made again below
        // Holding the lock with a component under construction means this
        // very thread is inside its hook: hand it that component.
        if (T* building = s_Building.Get()) return building;
        return MonoSingleton::CreateMonoSingleton<T>();
    }

    void OnSingletonInit() override {}

protected:
    TMonoSingleton() = default;
    TMonoSingleton(const TMonoSingleton& other) = default;
    ~TMonoSingleton() override {
        // Gone for good: other threads must not be handed it any more.
        TMonoSingleton* self = this;
        s_Ready.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    }

private:
    friend class MonoSingleton;

    // Per-type creation lock; never destroyed, so that it outlives every use.
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex* lock = new std::recursive_mutex();
        return *lock;
    }

    // Runs the hook of `component` with it marked as under construction, then
    // publishes it. Called with Lock() held.
    static void InitAndPublish(T* component) {
        struct BuildingScope {
            Engine::Handle<T> previous;
            ~BuildingScope() { s_Building = previous; }
        } scope{s_Building};
        s_Building = Engine::Handle<T>(component);
        component->OnSingletonInit();
        s_Instance.store(Engine::Handle<T>(component), std::memory_order_release);
        s_OwnerThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
        s_Ready.store(component, std::memory_order_release);
    }

    static inline std::atomic<Engine::Handle<T>> s_Instance{}; // published once its hook has returned
    static inline Engine::Handle<T> s_Building{};              // guarded by Lock()
    // The published component for the fast path (cleared when it is found
    // destroyed or freed), and the thread that made it (the main thread).
    static inline std::atomic<TMonoSingleton*> s_Ready{nullptr};
    static inline std::atomic<std::thread::id> s_OwnerThread{};
};

// ---- templates -------------------------------------------------------------

template <class K>
K* MonoSingleton::FindOrPlace() {
    if (K* found = Engine::Object::FindFirst<K>()) return found;
    if constexpr (DeclaresSingletonPath<K>) {
        return CreateComponentOnSceneObject<K>(K::kSingletonAttribute.AbsolutePath(), true);
    } else {
        return CreateDefaultObject(typeid(K), true)->template AddComponent<K>();
    }
}

template <class K>
K* MonoSingleton::CreateMonoSingleton() {
    static_assert(std::is_base_of_v<MonoSingleton, K> && std::is_base_of_v<ISingleton, K>,
                  "a component singleton derives from TMonoSingleton");
    if constexpr (std::is_base_of_v<TMonoSingleton<K>, K>) {
        using Base = TMonoSingleton<K>;
        std::lock_guard<std::recursive_mutex> lock(Base::Lock());
        if (isApplicationQuit()) return nullptr;
        K* component = FindOrPlace<K>();
        // A new component's creation hook may itself have reached S() and
        // initialised it already: run the hook only once.
        if (Base::s_Instance.load(std::memory_order_relaxed).Get() == component) return component;
        Base::InitAndPublish(component);
        return component;
    } else {
        if (isApplicationQuit()) return nullptr;
        K* component = FindOrPlace<K>();
        component->OnSingletonInit();
        return component;
    }
}

template <class K>
K* MonoSingleton::CreateComponentOnSceneObject(std::string_view path, bool dontDestroy) {
    Engine::SceneObject* host = SceneObjectHelper::FindSceneObject(nullptr, path, true, dontDestroy);
    if (host == nullptr) host = CreateDefaultObject(typeid(K), dontDestroy);
    return host->template AddComponent<K>();
}

} // namespace Ostrel
