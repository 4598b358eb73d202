#include "framework/foundation/core/Log.h"

namespace Ostrel {

void Log::e(const std::exception& ex) {
    if (!Enabled(LogLevel::Exception)) return;
    Engine::LogSink::Write(Engine::LogKind::Exception, ex.what());
}

void Log::e(const std::exception_ptr& ex) {
    if (!Enabled(LogLevel::Exception) || !ex) return;
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& caught) {
        Engine::LogSink::Write(Engine::LogKind::Exception, caught.what());
    } catch (...) {
        Engine::LogSink::Write(Engine::LogKind::Exception, "unknown exception");
    }
}

} // namespace Ostrel
