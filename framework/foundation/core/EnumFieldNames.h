// One name table for an enumeration that template fields read too.
//
//   enum class PanelHideMask : int { None = 0, UnInteractive = 1, Hide = 2 };
//   OSTREL_ENUM_FIELD_NAMES(PanelHideMask, None, UnInteractive, Hide)
//
// declares the framework's table (EnumName, KeyText; see EnumName.h) and, from
// the same list, the engine's table that a field of the enum is read and
// written by (Engine::FieldList, ENGINE_ENUM_NAMES). One list, so the two can
// never name a member apart. At namespace scope, next to the enum (for an
// enum nested in a class: in the class's namespace, with the full name).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "framework/foundation/core/EnumName.h"
#include "platform/engine/serialize/Fields.h"

namespace Ostrel::detail {

// The engine's form of a framework table, made once per enumeration. The
// names are the stringised members, so their text ends in a zero.
template <typename E>
std::span<const Engine::EnumNameEntry<E>> EngineNamesOf(std::span<const EnumNameEntry<E>> names) {
    static const std::vector<Engine::EnumNameEntry<E>> table = [names] {
        std::vector<Engine::EnumNameEntry<E>> out;
        out.reserve(names.size());
        for (const EnumNameEntry<E>& n : names) out.push_back({n.value, n.name.data()});
        return out;
    }();
    return table;
}

} // namespace Ostrel::detail

#define OSTREL_ENUM_FIELD_NAMES(E, ...)                                                     \
    OSTREL_ENUM_NAMES(E, __VA_ARGS__)                                                      \
    [[maybe_unused]] inline ::std::span<const ::Engine::EnumNameEntry<E>> EngineEnumNames(E e) { \
        return ::Ostrel::detail::EngineNamesOf<E>(OstrelEnumNames(e));                     \
    }
