// A per-frame event for plain objects that have no frame hook of their own.
//
//   AppLoopMgr::S()->onUpdate += Run<>(this, &Command::Tick);   // any thread, once made
//   AppLoopMgr::S()->onUpdate -= Run<>(this, &Command::Tick);
//
// A component singleton on "[App]/AppLoopMgr". Each frame the subscribers
// run, in subscription order, as one invocation inside a guard: an exception
// is logged (Log::e) and ends that frame's run, so the subscribers after the
// thrower are skipped for that frame only. A run uses the list as it was
// when it began: a subscriber removed during it is still called in it.
//
// Subscribing and unsubscribing are safe from any thread: each change builds
// the new list from the one it read and stores it only if the list is still
// that one, else retries, so no concurrent change is lost. The invocation
// runs on the main thread. The manager itself is a scene component: the
// first AppLoopMgr::S() of a run makes it and must run on the main thread,
// as for every component singleton (MonoSingleton.h); only after that may
// other threads call S() and subscribe.
#pragma once

#include <atomic>
#include <memory>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Run.h"

namespace Ostrel {

// A callback chain that may be changed from any thread.
template <typename... Ts>
class ConcurrentRun {
public:
    ConcurrentRun() = default;
    ConcurrentRun(const ConcurrentRun&) = delete;
    ConcurrentRun& operator=(const ConcurrentRun&) = delete;

    ConcurrentRun& operator+=(const Ostrel::Run<Ts...>& targets) {
        Change([&](const Ostrel::Run<Ts...>& current) { return current + targets; });
        return *this;
    }
    ConcurrentRun& operator-=(const Ostrel::Run<Ts...>& targets) {
        Change([&](const Ostrel::Run<Ts...>& current) { return current - targets; });
        return *this;
    }

    // The chain as it is now (empty when nobody subscribed).
    Ostrel::Run<Ts...> Snapshot() const {
        std::shared_ptr<const Ostrel::Run<Ts...>> list = m_Chain.load(std::memory_order_acquire);
        return list ? *list : Ostrel::Run<Ts...>();
    }
    std::size_t Count() const { return Snapshot().Count(); }
    explicit operator bool() const { return static_cast<bool>(Snapshot()); }

private:
    template <typename F>
    void Change(F&& build) {
        static const Ostrel::Run<Ts...> kNone;
        std::shared_ptr<const Ostrel::Run<Ts...>> seen = m_Chain.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_shared<const Ostrel::Run<Ts...>>(build(seen ? *seen : kNone));
            if (m_Chain.compare_exchange_weak(seen, next, std::memory_order_acq_rel, std::memory_order_acquire)) return;
        }
    }

    std::atomic<std::shared_ptr<const Ostrel::Run<Ts...>>> m_Chain{};
};

class AppLoopMgr : public TMonoSingleton<AppLoopMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::AppLoopMgr;

    ConcurrentRun<> onUpdate;

    AppLoopMgr() = default;
    // A copied manager (an instantiated clone) starts without subscribers.
    AppLoopMgr(const AppLoopMgr& other) : TMonoSingleton<AppLoopMgr>(other) {}

protected:
    void Update() override;
};

} // namespace Ostrel
