/*
 * Demangles run-time type names and, for the simple form, cuts the namespaces off the full one.
 */
#include "framework/foundation/core/ClassName.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace Ostrel {

std::string DemangledName(const char* mangled) {
    if (mangled == nullptr) return {};
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string FullClassName(const std::type_info& type) { return DemangledName(type.name()); }

std::string SimpleClassName(const std::type_info& type) {
    const std::string full = FullClassName(type);
    // Cut at the last "::" outside template arguments.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        const char c = full[i];
        // Depth shields qualifiers inside arguments: in "Ns::Name<Other::Arg>" only the first "::"
        // counts, start becomes 4 and "Name<Other::Arg>" remains.
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        if (depth == 0 && c == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

} // namespace Ostrel
