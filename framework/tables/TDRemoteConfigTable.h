// The remote-config table ("remote_config"): tuning values by key, with typed
// queries and the caller's defaults. A downloaded copy replaces it while the
// game runs (TableMgr::ReadAll swaps the new rows in on the main thread).
//
//   int seconds = TDRemoteConfigTable::QueryInt("inter_cd", 30);
//
// Every query logs "Can't find key {0} in TDRemoteConfig" for a missing key
// and gives the default; a present value that is no number reads as 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Ostrel {

class TDRemoteConfig {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDRemoteConfig>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    void Reset() {}

    const std::string& id() const { return m_Id; }
    const std::string& value() const { return m_Value; }

private:
    static std::span<const TableField<TDRemoteConfig>> Fields() {
        static const TableField<TDRemoteConfig> fields[] = {{"Id", &TDRemoteConfig::m_Id}, {"Value", &TDRemoteConfig::m_Value}};
        return fields;
    }

    std::string m_Id;
    std::string m_Value;
};

class TDRemoteConfigTable : public TDTable<TDRemoteConfigTable, TDRemoteConfig, std::string> {
public:
    static constexpr TableTraits kTraits{"remote_config", "TDRemoteConfig", "TDRemoteConfigTable", MissingKeyLog::Warning, RowReset::None};
    static const std::string& KeyOf(const TDRemoteConfig& row) { return row.id(); }

    static std::int32_t QueryInt(std::string_view type, std::int32_t defaultValue);
    static float QueryFloat(std::string_view type, float defaultValue);
    static std::string QueryString(std::string_view type, std::string_view defaultValue);
    // The value split at every "#", empty pieces kept (0); an empty value
    // gives an empty list.
    static std::vector<std::int32_t> QueryIntList(std::string_view type, const std::vector<std::int32_t>& defaultValue);
    static std::vector<float> QueryFloatList(std::string_view type, const std::vector<float>& defaultValue);
};

} // namespace Ostrel
