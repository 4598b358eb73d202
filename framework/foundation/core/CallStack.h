// Call stacks and exception type names for the log's reports.
//
//   std::vector<StackFrame> frames = CallStack::Capture(0, 5);  // the caller first
//   std::string text = CallStack::Describe(0, 32);              // "  at Fn() in file.cpp:12\n" per frame
//
// Frames carry the function name, the source file and the line where the
// build has debug information (GCC builds read it through libbacktrace, one
// state for the process); a build without it gives what the symbol table
// holds: the function name when the symbol is known, else the address.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace Ostrel {

struct StackFrame {
    std::string function; // demangled; empty when unknown
    std::string file;     // source file (full path), else the module; may be empty
    int line = 0;         // 0 when unknown
};

class CallStack {
public:
    // The frames from the caller of Capture upwards, `skip` more left out,
    // at most `maxFrames`.
    static std::vector<StackFrame> Capture(int skip, int maxFrames);
    // One line per frame: "  at <function> in <file>:<line>".
    static std::string Describe(int skip, int maxFrames);
    static std::string Describe(const std::vector<StackFrame>& frames);
    // Whether frames carry source files and lines in this build.
    static bool HasSourceLines();

    // The demangled type of the exception ("std::out_of_range"); "unknown
    // exception" for a null pointer.
    static std::string ExceptionTypeName(const std::exception_ptr& ex);
    static std::string ExceptionTypeName(const std::exception& ex);
};

} // namespace Ostrel
