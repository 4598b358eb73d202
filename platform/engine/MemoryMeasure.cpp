/*
 * Reports process memory from Linux's /proc and glibc's mallinfo2, letting a stored override
 * replace a reading. A measure first looks up the override for its kind and goes to the system
 * only when that slot is empty. Override and ClearOverrides write the same slots under the same
 * mutex, so a concurrent reader sees a whole value, old or new.
 */
#include "platform/engine/MemoryMeasure.h"

#include <array>
#include <cstdio>
#include <mutex>

#include <malloc.h>
#include <unistd.h>

#include "platform/engine/World.h"

namespace Engine {

namespace {

std::mutex& OverrideMutex() {
    static std::mutex m;
    return m;
}

// Indexed by the enumerator's value with no bounds check, so a fifth MemoryKind needs a larger
// array.
std::array<std::optional<std::int64_t>, 4>& Overrides() {
    static std::array<std::optional<std::int64_t>, 4> values;
    return values;
}

std::optional<std::int64_t> OverrideOf(MemoryKind kind) {
    std::lock_guard lock(OverrideMutex());
    return Overrides()[static_cast<std::size_t>(kind)];
}

[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] { MemoryMeasure::ClearOverrides(); });

} // namespace

std::int64_t MemoryMeasure::totalReserved() {
    if (auto v = OverrideOf(MemoryKind::Reserved)) return *v;
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // The second statm field counts pages, so 2,000 resident pages of 4,096 bytes give 8,192,000.
    return static_cast<std::int64_t>(resident) * static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
}

std::int64_t MemoryMeasure::totalAllocated() {
    if (auto v = OverrideOf(MemoryKind::Allocated)) return *v;
    const struct mallinfo2 info = ::mallinfo2();
    // hblkhd holds the mapped blocks, which uordblks leaves out, so the sum counts nothing twice.
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

std::int64_t MemoryMeasure::heapSize() {
    if (auto v = OverrideOf(MemoryKind::HeapSize)) return *v;
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<std::int64_t>(info.arena + info.hblkhd);
}

std::int64_t MemoryMeasure::heapUsed() {
    if (auto v = OverrideOf(MemoryKind::HeapUsed)) return *v;
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

void MemoryMeasure::Override(MemoryKind kind, std::optional<std::int64_t> bytes) {
    std::lock_guard lock(OverrideMutex());
    Overrides()[static_cast<std::size_t>(kind)] = bytes;
}

void MemoryMeasure::ClearOverrides() {
    std::lock_guard lock(OverrideMutex());
    Overrides().fill(std::nullopt);
}

} // namespace Engine
