// Guarded calls: run a callback, turn any exception into a report and a false
// result. Used around the hooks whose failure must not break their caller
// (page and panel life-cycle hooks, per-frame listeners).
//
//   ERunner::Run([&] { panel.OnOpen(); });              // logged, false on failure
//   ERunner::Run(onResult, true, args);                  // Run<bool, const Args&>
//   std::exception_ptr error;
//   if (!ERunner::Run(error, hook)) { ... }              // stored, not logged
//
// A missing (empty) callback counts as a failing one.
#pragma once

#include <exception>
#include <type_traits>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/Run.h"

namespace Ostrel {

class ERunner {
public:
    static bool Run(const Ostrel::Run<>& run);
    static bool Run(std::exception_ptr& except, const Ostrel::Run<>& run);

    template <typename... Ts>
    static bool Run(const Ostrel::Run<Ts...>& run, std::type_identity_t<Ts>... params) {
        try {
            run(static_cast<Ts>(params)...);
            return true;
        } catch (...) {
            Log::e(std::current_exception());
            return false;
        }
    }

    template <typename... Ts>
    static bool Run(std::exception_ptr& except, const Ostrel::Run<Ts...>& run, std::type_identity_t<Ts>... params) {
        try {
            run(static_cast<Ts>(params)...);
            except = nullptr;
            return true;
        } catch (...) {
            except = std::current_exception();
            return false;
        }
    }
};

} // namespace Ostrel
