/*
 * Fetches a row through GetData and converts or copies its text on every query; nothing is cached
 * here, so a swapped-in table takes effect at once.
 */
#include "framework/tables/TDRemoteConfigTable.h"

#include "framework/foundation/util/Helper.h"

namespace Ostrel {

// The default stands in only for a missing row; a present but empty value still goes through the
// conversion.
std::int32_t TDRemoteConfigTable::QueryInt(std::string_view type, std::int32_t defaultValue) {
    const auto row = GetData(type);
    return row ? Helper::String2Int(row->value()) : defaultValue;
}

float TDRemoteConfigTable::QueryFloat(std::string_view type, float defaultValue) {
    const auto row = GetData(type);
    return row ? Helper::String2Float(row->value()) : defaultValue;
}

std::string TDRemoteConfigTable::QueryString(std::string_view type, std::string_view defaultValue) {
    const auto row = GetData(type);
    return row ? row->value() : std::string(defaultValue);
}

// For example, "5##7" gives 5, 0, 7, and an empty value gives an empty list, not the default.
std::vector<std::int32_t> TDRemoteConfigTable::QueryIntList(std::string_view type, const std::vector<std::int32_t>& defaultValue) {
    const auto row = GetData(type);
    return row ? Helper::String2ListInt(row->value(), "#") : defaultValue;
}

std::vector<float> TDRemoteConfigTable::QueryFloatList(std::string_view type, const std::vector<float>& defaultValue) {
    const auto row = GetData(type);
    return row ? Helper::String2ListFloat(row->value(), "#") : defaultValue;
}

} // namespace Ostrel
