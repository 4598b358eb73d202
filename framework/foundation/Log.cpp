/*
 * Writes exceptions to the engine's log sink when the Exception level is enabled, rethrowing a
 * held exception to reach its text.
 */
#include "framework/foundation/Log.h"

namespace Ostrel {

void Log::e(const std::exception& ex) {
    if (!Enabled(LogLevel::Exception)) return;
    Engine::LogSink::Write(Engine::LogType::Exception, ex.what());
}

void Log::e(const std::exception_ptr& ex) {
    // A null pointer must stop here, since rethrowing one is undefined behaviour.
    if (!Enabled(LogLevel::Exception) || !ex) return;
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& caught) {
        Engine::LogSink::Write(Engine::LogType::Exception, caught.what());
    } catch (...) {
        Engine::LogSink::Write(Engine::LogType::Exception, "unknown exception");
    }
}

} // namespace Ostrel
