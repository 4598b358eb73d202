#include "framework/foundation/core/CallStack.h"

#include <cxxabi.h>

#include <typeinfo>

#include <boost/stacktrace.hpp>

#include "framework/foundation/core/ClassName.h"

namespace Ostrel {

std::vector<StackFrame> CallStack::Capture(int skip, int maxFrames) {
    std::vector<StackFrame> frames;
    if (maxFrames <= 0) return frames;
    // One more frame for Capture itself.
    const boost::stacktrace::stacktrace trace(static_cast<std::size_t>(skip < 0 ? 1 : skip + 1),
                                              static_cast<std::size_t>(maxFrames));
    for (const boost::stacktrace::frame& f : trace) {
        StackFrame frame;
        frame.function = f.name();
        frame.file = f.source_file();
        frame.line = static_cast<int>(f.source_line());
        if (frame.function.empty() && frame.file.empty()) frame.function = boost::stacktrace::to_string(f);
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::string CallStack::Describe(const std::vector<StackFrame>& frames) {
    std::string text;
    for (const StackFrame& f : frames) {
        text += "  at ";
        text += f.function.empty() ? std::string("??") : f.function;
        if (!f.file.empty()) {
            text += " in " + f.file;
            if (f.line > 0) text += ":" + std::to_string(f.line);
        }
        text += '\n';
    }
    return text;
}

std::string CallStack::Describe(int skip, int maxFrames) { return Describe(Capture(skip + 1, maxFrames)); }

bool CallStack::HasSourceLines() {
#ifdef CORBELL_STACKTRACE_LINES
    return true;
#else
    return false;
#endif
}

std::string CallStack::ExceptionTypeName(const std::exception_ptr& ex) {
    if (!ex) return "unknown exception";
    try {
        std::rethrow_exception(ex);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type != nullptr ? DemangledName(type->name()) : std::string("unknown exception");
    }
}

std::string CallStack::ExceptionTypeName(const std::exception& ex) { return DemangledName(typeid(ex).name()); }

} // namespace Ostrel
