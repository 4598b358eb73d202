// Member names of enumerations, and keys of any enum or integer type.
//
// An enumeration gets its names from a table declared right after it, at
// namespace scope (the same namespace as the enum, or its class's namespace
// for an enum nested in a class):
//
//   enum class EventID : int { OnCoinChange = 0, OnTipChange = 1 };
//   OSTREL_ENUM_NAMES(EventID, OnCoinChange, OnTipChange)
//
// `EnumName(EventID::OnTipChange)` then gives "OnTipChange". A value without a
// table entry (or an enum without a table) gives its decimal number, so a
// message never lacks its key. Members that share one value give the first
// listed name.
//
// `ToKey(key)` turns any enumeration or integer key into its int value;
// `KeyText(key)` is the member's name for an enum key and the decimal number
// for an integer key.
#pragma once

#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Ostrel {

template <typename E>
struct EnumNameEntry {
    E value;
    std::string_view name;
};

template <typename T>
concept EventKey = (std::is_enum_v<T> || std::is_integral_v<T>) && !std::is_same_v<T, bool>;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { OstrelEnumNames(e) } -> std::convertible_to<std::span<const EnumNameEntry<E>>>;
};

// The declared name of `value`, or empty when it has none.
template <typename E>
    requires std::is_enum_v<E>
std::string_view EnumNameOrEmpty(E value) {
    if constexpr (NamedEnum<E>) {
        for (const auto& entry : std::span<const EnumNameEntry<E>>(OstrelEnumNames(value))) {
            if (entry.value == value) return entry.name;
        }
    }
    return {};
}

// The declared name of `value`, or its decimal number.
template <typename E>
    requires std::is_enum_v<E>
std::string EnumName(E value) {
    std::string_view name = EnumNameOrEmpty(value);
    if (!name.empty()) return std::string(name);
    using U = std::underlying_type_t<E>;
    if constexpr (std::is_signed_v<U>) {
        return std::to_string(static_cast<long long>(value));
    } else {
        return std::to_string(static_cast<unsigned long long>(value));
    }
}

template <EventKey T>
constexpr int ToKey(T key) noexcept {
    return static_cast<int>(key);
}

template <EventKey T>
std::string KeyText(T key) {
    if constexpr (std::is_enum_v<T>) {
        return EnumName(key);
    } else {
        return std::to_string(static_cast<long long>(key));
    }
}

} // namespace Ostrel

// ---- the name-table macro ---------------------------------------------------
// OSTREL_ENUM_NAMES(Enum, Member, Member, ...) defines, next to the enum, the
// function the lookups above find by argument-dependent lookup. Up to about
// 250 members per enum.

#define OSTREL_DETAIL_PARENS ()
#define OSTREL_DETAIL_EXPAND(...) OSTREL_DETAIL_EXPAND3(OSTREL_DETAIL_EXPAND3(OSTREL_DETAIL_EXPAND3(OSTREL_DETAIL_EXPAND3(__VA_ARGS__))))
#define OSTREL_DETAIL_EXPAND3(...) OSTREL_DETAIL_EXPAND2(OSTREL_DETAIL_EXPAND2(OSTREL_DETAIL_EXPAND2(OSTREL_DETAIL_EXPAND2(__VA_ARGS__))))
#define OSTREL_DETAIL_EXPAND2(...) OSTREL_DETAIL_EXPAND1(OSTREL_DETAIL_EXPAND1(OSTREL_DETAIL_EXPAND1(OSTREL_DETAIL_EXPAND1(__VA_ARGS__))))
#define OSTREL_DETAIL_EXPAND1(...) __VA_ARGS__

#define OSTREL_DETAIL_ENUM_ENTRY(E, member) ::Ostrel::EnumNameEntry<E>{E::member, #member},
#define OSTREL_DETAIL_FOR_EACH(E, ...) __VA_OPT__(OSTREL_DETAIL_EXPAND(OSTREL_DETAIL_FOR_EACH_STEP(E, __VA_ARGS__)))
#define OSTREL_DETAIL_FOR_EACH_STEP(E, member, ...) \
    OSTREL_DETAIL_ENUM_ENTRY(E, member) __VA_OPT__(OSTREL_DETAIL_FOR_EACH_AGAIN OSTREL_DETAIL_PARENS(E, __VA_ARGS__))
#define OSTREL_DETAIL_FOR_EACH_AGAIN() OSTREL_DETAIL_FOR_EACH_STEP

#define OSTREL_ENUM_NAMES(E, ...)                                                             \
    [[maybe_unused]] inline ::std::span<const ::Ostrel::EnumNameEntry<E>> OstrelEnumNames(E) { \
        static const ::Ostrel::EnumNameEntry<E> table[] = {OSTREL_DETAIL_FOR_EACH(E, __VA_ARGS__)}; \
        return table;                                                                         \
    }
