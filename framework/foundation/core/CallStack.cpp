/*
 * Captures the calling thread's stack as a list of frames and turns it, or an exception's type,
 * into readable text. Capture has two forms, chosen at build time. With libbacktrace, OnFrame runs
 * for each frame, FunctionName settles the name and Walk carries the result into the vector. With
 * Boost, a finished trace is copied and file and line keep their defaults. Describe works from the
 * frames alone, so it serves both.
 */
#include "framework/foundation/core/CallStack.h"

#include <cxxabi.h>

#include <typeinfo>

#ifdef CORBELL_STACKTRACE_LINES
#include <backtrace.h>

#include <cstdint>
#else
#include <boost/stacktrace.hpp>
#endif

#include "framework/foundation/core/ClassName.h"

namespace Ostrel {

namespace {

// "Ns::Fn(int, char) const" -> "Ns::Fn": frames print their own "()".
std::string WithoutParameters(std::string name) {
    // The scan runs backwards to keep nested parentheses balanced, so only the last parameter list
    // goes: "Foo::operator()(int)" gives "Foo::operator()". A name that is one parenthesised
    // group, or that has no matching bracket, comes back unchanged.
    std::size_t end = name.size();
    if (name.size() >= 6 && name.compare(name.size() - 6, 6, " const") == 0) end -= 6;
    if (end == 0 || name[end - 1] != ')') return name;
    int depth = 0;
    for (std::size_t i = end; i-- > 0;) {
        if (name[i] == ')') ++depth;
        else if (name[i] == '(' && --depth == 0) return i == 0 ? name : name.substr(0, i);
    }
    return name;
}

} // namespace

#ifdef CORBELL_STACKTRACE_LINES

namespace {

// One state for the whole process, made on first use and kept: libbacktrace
// states are never freed, and a thread-safe one serves every thread.
backtrace_state* State() {
    // The 1 asks for a thread-safe state. The empty callback swallows errors, so a failure shows
    // only as null, which Capture tests before walking.
    static backtrace_state* state = backtrace_create_state(nullptr, 1, [](void*, const char*, int) {}, nullptr);
    return state;
}

struct Walk {
    std::vector<StackFrame>* frames;
    int maxFrames;
};

void OnSymbol(void* data, uintptr_t, const char* symbol, uintptr_t, uintptr_t) {
    auto* name = static_cast<std::string*>(data);
    if (symbol != nullptr) *name = WithoutParameters(DemangledName(symbol));
}

// Debug information names a function without its class and namespace; the
// symbol table has the whole name, unless the frame was inlined into another
// function (then the symbol is that other one's and the short name stays).
std::string FunctionName(uintptr_t pc, const char* debugName) {
    std::string symbol;
    backtrace_syminfo(State(), pc, OnSymbol, [](void*, const char*, int) {}, &symbol);
    if (debugName == nullptr) return symbol;
    const std::string shortName = WithoutParameters(DemangledName(debugName));
    // The tail must match with "::" right before it: "Ostrel::Timer::Tick" is accepted for "Tick",
    // while "Ostrel::OnTick" is refused and the short name returned.
    if (symbol.size() >= shortName.size() + 2 &&
        symbol.compare(symbol.size() - shortName.size(), shortName.size(), shortName) == 0 &&
        symbol.compare(symbol.size() - shortName.size() - 2, 2, "::") == 0)
        return symbol;
    return symbol == shortName ? symbol : shortName;
}

int OnFrame(void* data, uintptr_t pc, const char* file, int line, const char* function) {
    auto* walk = static_cast<Walk*>(data);
    // Returning 0 continues the walk, so a frame without a usable address is dropped and does not
    // count towards maxFrames.
    if (pc == 0 || pc == static_cast<uintptr_t>(-1)) return 0;
    StackFrame frame;
    frame.function = FunctionName(pc, function);
    if (file != nullptr) frame.file = file;
    frame.line = line;
    walk->frames->push_back(std::move(frame));
    return static_cast<int>(walk->frames->size()) >= walk->maxFrames ? 1 : 0;
}

} // namespace

std::vector<StackFrame> CallStack::Capture(int skip, int maxFrames) {
    std::vector<StackFrame> frames;
    if (maxFrames <= 0) return frames;
    backtrace_state* state = State();
    if (state == nullptr) return frames;
    Walk walk{&frames, maxFrames};
    // One more frame for Capture itself.
    backtrace_full(state, (skip < 0 ? 0 : skip) + 1, OnFrame, [](void*, const char*, int) {}, &walk);
    return frames;
}

#else

std::vector<StackFrame> CallStack::Capture(int skip, int maxFrames) {
    std::vector<StackFrame> frames;
    // This must precede the cast below, which would turn a negative limit into a huge one.
    if (maxFrames <= 0) return frames;
    // One more frame for Capture itself.
    const boost::stacktrace::stacktrace trace(static_cast<std::size_t>(skip < 0 ? 1 : skip + 1),
                                              static_cast<std::size_t>(maxFrames));
    for (const boost::stacktrace::frame& f : trace) {
        StackFrame frame;
        frame.function = WithoutParameters(f.name());
        if (frame.function.empty()) frame.function = boost::stacktrace::to_string(f);
        frames.push_back(std::move(frame));
    }
    return frames;
}

#endif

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

// Describe(0, 32) calls Capture(1, 32), which also leaves out this function's own frame, so the
// text starts at the caller.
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
        // The runtime reports a type only while the exception is being handled, hence the rethrow;
        // an exception foreign to C++ gives null.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type != nullptr ? DemangledName(type->name()) : std::string("unknown exception");
    }
}

// typeid on a reference to a polymorphic class yields the dynamic type, so a derived exception is
// named as itself.
std::string CallStack::ExceptionTypeName(const std::exception& ex) { return DemangledName(typeid(ex).name()); }

} // namespace Ostrel
