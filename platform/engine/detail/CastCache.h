// CachedCast<T>(p): what dynamic_cast<T*>(p) answers, remembered.
//
// The answer for an object depends only on its dynamic type (and on which
// subobject p points to), so component searches by type, which run many
// times a frame over the same few classes, need not walk the class
// hierarchy and compare its type names each time. Per target type a few
// slots remember, for one dynamic type each, the offset of the T subobject
// from the object's start, or that the object is no T.
//
// Only pointers to the start of their object are remembered (for a
// component, its Component part always is); others take dynamic_cast. A
// slot is one atomic word, read and written whole, so any thread may ask.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace Engine::detail {

// The first answer for a dynamic type, kept in its slot (out of line).
template <class T, class From>
[[gnu::noinline]] T* CastAndKeep(From* p, std::atomic<std::uint64_t>& slot) noexcept {
    T* result = dynamic_cast<T*>(p);
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const auto type = reinterpret_cast<std::uintptr_t>(&typeid(*p));
    const std::intptr_t offset =
        result ? static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(result) - start) : 0;
    if ((type >> 48) == 0 && offset > -0x8000 && offset < 0x8000)
        slot.store(static_cast<std::uint64_t>(type) << 16 | (result ? static_cast<std::uint64_t>(offset + 0x8000) : 0u),
                   std::memory_order_relaxed);
    return result;
}

template <class T, class From>
[[gnu::always_inline]] inline T* CachedCast(From* p) noexcept {
    static_assert(std::is_polymorphic_v<From>, "CachedCast needs a polymorphic source type");
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<From>>) {
        return p;
    } else {
        if (p == nullptr) return nullptr;
        const auto start = reinterpret_cast<std::uintptr_t>(p);
        if (reinterpret_cast<std::uintptr_t>(dynamic_cast<const volatile void*>(p)) != start)
            return dynamic_cast<T*>(p);
        // A slot: the type_info address << 16 | offset + 0x8000 (0: no T); 0
        // when empty. type_info objects are aligned and sit in the low 48
        // bits of the address space on the systems we build for; others are
        // not kept.
        static std::atomic<std::uint64_t> s_Slots[64];
        const auto type = reinterpret_cast<std::uintptr_t>(&typeid(*p));
        std::atomic<std::uint64_t>& slot = s_Slots[static_cast<std::uint64_t>(type) * 0x9E3779B97F4A7C15u >> 58];
        const std::uint64_t word = slot.load(std::memory_order_relaxed);
        if ((word >> 16) == type) [[likely]] {
            const auto code = static_cast<std::intptr_t>(word & 0xFFFFu);
            return code == 0 ? nullptr : reinterpret_cast<T*>(start + static_cast<std::uintptr_t>(code - 0x8000));
        }
        return CastAndKeep<T>(p, slot);
    }
}

} // namespace Engine::detail
