// The social-adapter table ("social_adapter"): free texts and identifiers
// for the social layer (a leaderboard key's platform id in Param1; counted
// text lists "<stem>_Count" and "<stem>_0" ...). A missing key answers null
// without a message.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Ostrel {

class TDSocialAdapter {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDSocialAdapter>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    void Reset() {}

    const std::string& id() const { return m_Id; }
    const std::string& param1() const { return m_Param1; }
    const std::string& param2() const { return m_Param2; }

private:
    static std::span<const TableField<TDSocialAdapter>> Fields() {
        static const TableField<TDSocialAdapter> fields[] = {
            {"Id", &TDSocialAdapter::m_Id}, {"Param1", &TDSocialAdapter::m_Param1}, {"Param2", &TDSocialAdapter::m_Param2}};
        return fields;
    }

    std::string m_Id;
    std::string m_Param1;
    std::string m_Param2;
};

class TDSocialAdapterTable : public TDTable<TDSocialAdapterTable, TDSocialAdapter, std::string> {
public:
    static constexpr TableTraits kTraits{"social_adapter", "TDSocialAdapter", "TDSocialAdapterTable", MissingKeyLog::None, RowReset::None};
    static const std::string& KeyOf(const TDSocialAdapter& row) { return row.id(); }
};

} // namespace Ostrel
