// The process's memory as the engine's profiler would report it, in bytes.
//
//   reserved   resident set size (/proc/self/statm)
//   allocated  bytes handed out by the C heap, small blocks and mapped ones
//   heapSize   bytes the C heap holds from the system (mallinfo2 arena + mapped)
//   heapUsed   bytes of the heap in use (mallinfo2 uordblks + mapped)
// The C heap stands in for a scripting heap, which this machine has none of.
// A sanitizer's allocator replaces the C heap's: its heap measures are 0.
//
// Tests set any measure with Override; an engine world reset clears the
// overrides. Any thread.
#pragma once

#include <cstdint>
#include <optional>

namespace Engine {

enum class MemoryKind { Reserved, Allocated, HeapSize, HeapUsed };

class MemoryMeasure {
public:
    static std::int64_t totalReserved();
    static std::int64_t totalAllocated();
    static std::int64_t heapSize();
    static std::int64_t heapUsed();

    // A fixed value for one measure; nullopt measures it again.
    static void Override(MemoryKind kind, std::optional<std::int64_t> bytes);
    static void ClearOverrides();
};

} // namespace Engine
