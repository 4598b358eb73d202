/*
 * Runs a callback inside a catch-all: an exception becomes a false result and is either logged or
 * handed back through except, which success clears.
 */
#include "framework/foundation/core/ERunner.h"

namespace Ostrel {

bool ERunner::Run(const Ostrel::Run<>& run) {
    try {
        run();
        return true;
    } catch (...) {
        Log::e(std::current_exception());
        return false;
    }
}

bool ERunner::Run(std::exception_ptr& except, const Ostrel::Run<>& run) {
    try {
        run();
        except = nullptr;
        return true;
    } catch (...) {
        except = std::current_exception();
        return false;
    }
}

} // namespace Ostrel
