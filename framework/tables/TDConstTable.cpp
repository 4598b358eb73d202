/*
 * Gives named constants a direct lookup by enumeration value. InitArrays copies row pointers from
 * the key-filed cache into an array and GetData by index reads that array alone, so InitArrays
 * must run after the rows are loaded.
 */
#include "framework/tables/TDConstTable.h"

#include <algorithm>

#include "framework/foundation/util/Helper.h"

namespace Ostrel {

void TDConst::Reset() {
    m_IntVal = Helper::String2Int(m_Value);
    m_FloatVal = Helper::String2Float(m_Value);
}

std::optional<std::vector<TDConstTable::RowPtr>>& TDConstTable::Array() {
    static std::optional<std::vector<RowPtr>> array;
    return array;
}

void TDConstTable::InitArrays(std::span<const std::pair<std::int32_t, std::string_view>> members) {
    std::int32_t largest = -1;
    for (const auto& [value, name] : members) largest = std::max(largest, value);
    // Starting at -1 gives 0 slots for an empty or all-negative list; values 0, 2 and 5 give 6
    // slots.
    std::vector<RowPtr> slots(static_cast<std::size_t>(largest + 1));
    // A separate flag is needed because a null slot may already be claimed by a name without a
    // row.
    std::vector<bool> named(slots.size(), false);
    const auto& cache = Live().m_DataCache;
    for (const auto& [value, name] : members) {
        if (value < 0 || named[static_cast<std::size_t>(value)]) continue;
        named[static_cast<std::size_t>(value)] = true;
        if (const auto it = cache.find(name); it != cache.end()) slots[static_cast<std::size_t>(value)] = it->second;
    }
    Array() = std::move(slots);
}

TDConstTable::RowPtr TDConstTable::GetData(std::int32_t index) {
    const auto& array = Array();
    if (array && index >= 0 && static_cast<std::size_t>(index) < array->size()) return (*array)[static_cast<std::size_t>(index)];
    Log::e("Can't find key {0} in TDConst", index);
    return nullptr;
}

void TDConstTable::ResetAll() {
    Clear();
    Array().reset();
}

} // namespace Ostrel
