// Plain-object singletons.
//
//   class EventSystem : public TSingleton<EventSystem> { ... };
//   EventSystem::S().Send(...);
//
// `S()` creates the instance on first use, under a lock of its own type, and
// then calls its `OnSingletonInit()` once. The instance is published to other
// threads only after that hook has returned: a thread that arrives while the
// hook runs waits for it. The creating thread itself may use `S()` inside the
// hook and gets the instance under construction (so a hook must not wait for
// another thread that uses S()).
//
// If the constructor throws, nothing is stored and the next `S()` tries
// again. If the hook throws, the exception reaches the caller and the
// instance stays: later calls return it without running the hook again.
//
// Instances are never destroyed (not even at exit, so that code running in
// static destructors can still reach them). `ResetInstance()` puts a fresh
// instance in place; the previous one is kept alive, since callers may still
// hold references to it.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

namespace Ostrel {

class ISingleton {
public:
    virtual ~ISingleton() = default;
    virtual void OnSingletonInit() {}
};

template <typename T>
class TSingleton : public ISingleton {
public:
    static T& S() {
        if (T* ready = s_Published.load(std::memory_order_acquire)) return *ready;
        return CreateOrWait();
    }

    // Replaces the instance with a new one and returns it.
    static T& ResetInstance() {
        std::lock_guard<std::recursive_mutex> lock(Lock());
        T* fresh = new T();
        if (s_Instance != nullptr) Retired().push_back(s_Instance);
        s_Instance = fresh;
        // Unpublished until its hook is done: the hook's own S() reaches the
        // fresh instance, other threads wait for it.
        s_Published.store(nullptr, std::memory_order_release);
        PublishAfterHook guard{fresh};
        fresh->OnSingletonInit();
        return *fresh;
    }

    TSingleton(const TSingleton&) = delete;
    TSingleton& operator=(const TSingleton&) = delete;

protected:
    TSingleton() = default;

private:
    struct PublishAfterHook {
        T* instance;
        ~PublishAfterHook() { s_Published.store(instance, std::memory_order_release); }
    };

    static T& CreateOrWait() {
        std::lock_guard<std::recursive_mutex> lock(Lock());
        if (T* ready = s_Published.load(std::memory_order_relaxed)) return *ready;
        // Holding the lock and seeing an unpublished instance means this very
        // thread is inside the hook: hand it the instance under construction.
        if (s_Instance != nullptr) return *s_Instance;
        s_Instance = new T();
        PublishAfterHook guard{s_Instance};
        s_Instance->OnSingletonInit();
        return *s_Instance;
    }

    // Per-type creation lock; never destroyed, like the instances.
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex* lock = new std::recursive_mutex();
        return *lock;
    }

    // Replaced instances, kept reachable for the rest of the run.
    static std::vector<T*>& Retired() {
        static std::vector<T*>* retired = new std::vector<T*>();
        return *retired;
    }

    static inline T* s_Instance = nullptr;              // guarded by Lock()
    static inline std::atomic<T*> s_Published{nullptr}; // set once the hook has returned
};

} // namespace Ostrel
