// Argument arrays passed with events and callbacks.
//
// `Args` is a vector of std::any, passed by const reference. `EmptyArgs` is
// the one shared empty array: senders without arguments pass it, so frequent
// argument-less calls allocate nothing. Listeners read their arguments with
// `ArgAs<T>(args, i)`, which gives null for a missing index or a value of
// another type instead of throwing.
#pragma once

#include <any>
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ostrel {

using Args = std::vector<std::any>;

// The shared empty argument array (one object for the whole process).
extern const Args EmptyArgs;

namespace Detail {
// Text literals are stored as std::string so that ArgAs<std::string> finds them.
template <typename T>
decltype(auto) ArgValue(T&& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        return std::string(value);
    } else {
        return std::forward<T>(value);
    }
}
} // namespace Detail

// MakeArgs(1, true, "name") -> {int 1, bool true, std::string "name"}.
template <typename... Ts>
Args MakeArgs(Ts&&... values) {
    Args args;
    args.reserve(sizeof...(Ts));
    (args.emplace_back(Detail::ArgValue(std::forward<Ts>(values))), ...);
    return args;
}

// The argument at `index` when it holds exactly a T; null otherwise.
template <typename T>
const T* ArgAs(const Args& args, std::size_t index) noexcept {
    if (index >= args.size()) return nullptr;
    return std::any_cast<T>(&args[index]);
}

// The argument at `index` as a T, or `fallback` when it is missing or of
// another type.
template <typename T>
T ArgOr(const Args& args, std::size_t index, T fallback) {
    const T* value = ArgAs<T>(args, index);
    return value ? *value : std::move(fallback);
}

} // namespace Ostrel
