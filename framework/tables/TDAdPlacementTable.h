// The ad-placement table ("ad_placement"): one row per named place where an
// ad may show, with its switch, interfaces and pacing values; filed by Id.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Ostrel {

// One placement with its settings as plain column values; the class hands them out and makes no
// decision about showing an ad.
class TDAdPlacement {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDAdPlacement>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    // Empty because no field is computed from another.
    void Reset() {}

    const std::string& id() const { return m_Id; }
    const std::string& adInterface0() const { return m_AdInterface0; }
    const std::string& adInterface1() const { return m_AdInterface1; }
    bool isEnable() const { return m_IsEnable; }
    bool rewardWhenDisable() const { return m_RewardWhenDisable; }
    std::int32_t displayPrecent() const { return m_DisplayPrecent; }
    std::int32_t timeInterval() const { return m_TimeInterval; }
    std::int32_t timeIntervalGroup() const { return m_TimeIntervalGroup; }
    std::int32_t maxWaitTime() const { return m_MaxWaitTime; }

private:
    // Pairs each column name with the member that receives it, one list for both the header lookup
    // and ReadRow. Spelling counts: DisplayPrecent is written the same way in the column, the
    // member and the getter.
    static std::span<const TableField<TDAdPlacement>> Fields() {
        // Built once on the first call and kept, since callers get a span over it and not a copy.
        static const TableField<TDAdPlacement> fields[] = {
            {"Id", &TDAdPlacement::m_Id},
            {"AdInterface0", &TDAdPlacement::m_AdInterface0},
            {"AdInterface1", &TDAdPlacement::m_AdInterface1},
            {"IsEnable", &TDAdPlacement::m_IsEnable},
            {"RewardWhenDisable", &TDAdPlacement::m_RewardWhenDisable},
            {"DisplayPrecent", &TDAdPlacement::m_DisplayPrecent},
            {"TimeInterval", &TDAdPlacement::m_TimeInterval},
            {"TimeIntervalGroup", &TDAdPlacement::m_TimeIntervalGroup},
            {"MaxWaitTime", &TDAdPlacement::m_MaxWaitTime},
        };
        return fields;
    }

    std::string m_Id;
    std::string m_AdInterface0;
    std::string m_AdInterface1;
    // Both switches start false, so a placement is off unless its row turns it on.
    bool m_IsEnable = false;
    bool m_RewardWhenDisable = false;
    // The numbers start at 0 and are handed out as read, with no conversion in this class.
    std::int32_t m_DisplayPrecent = 0;
    std::int32_t m_TimeInterval = 0;
    std::int32_t m_TimeIntervalGroup = 0;
    std::int32_t m_MaxWaitTime = 0;
};

class TDAdPlacementTable : public TDTable<TDAdPlacementTable, TDAdPlacement, std::string> {
public:
    static constexpr TableTraits kTraits{"ad_placement", "TDAdPlacement", "TDAdPlacementTable", MissingKeyLog::Warning, RowReset::None};
    // The row's own Id text is the key, returned without a copy.
    static const std::string& KeyOf(const TDAdPlacement& row) { return row.id(); }
};

} // namespace Ostrel
