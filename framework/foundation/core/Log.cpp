#include "framework/foundation/core/Log.h"

#include "framework/foundation/core/CallStack.h"

namespace Ostrel {

namespace {

// Frames of the report's own stack: enough to see through a guard and its caller.
constexpr int kExceptionStackFrames = 24;

void WriteException(const std::string& typeName, const char* what) {
    // Skip WriteException and the Log::e that called it.
    const std::string stack = CallStack::Describe(2, kExceptionStackFrames);
    std::string message = typeName;
    if (what != nullptr && *what != '\0') message += std::string(": ") + what;
    Engine::LogSink::Write(Engine::LogKind::Exception, message, stack);
}

} // namespace

void Log::e(const std::exception& ex) {
    if (!Enabled(LogLevel::Exception)) return;
    WriteException(CallStack::ExceptionTypeName(ex), ex.what());
}

void Log::e(const std::exception_ptr& ex) {
    if (!Enabled(LogLevel::Exception) || !ex) return;
    const std::string typeName = CallStack::ExceptionTypeName(ex);
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& caught) {
        WriteException(typeName, caught.what());
    } catch (...) {
        WriteException(typeName, nullptr);
    }
}

} // namespace Ostrel
