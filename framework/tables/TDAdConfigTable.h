// The ad-unit table ("ad_config"): one row per ad unit, filed by Id.
//
// After a row is filed its Reset reads `Birthday` ("2001_2_3": year, month
// and day joined by "_") into a date and lower-cases `AdPlatform`. A
// Birthday of three parts that is no calendar date is a bad row: the parse
// skips it with an error naming the file, line and Id, and reads on.
// RefreshDataList rebuilds the whole table from ad-unit settings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/AdsUnitConfig.h"
#include "framework/tables/TDTable.h"
#include "platform/engine/Time.h"

namespace Ostrel {

class TDAdConfig {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDAdConfig>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    // InitBirthdayDateTime, then adPlatform lower-cased. Throws
    // TableFormatError for a Birthday that is no date.
    void Reset();
    // Nothing for an empty Birthday or one of fewer than three parts.
    void InitBirthdayDateTime();

    const Engine::DateTime& GetBirthDayTime() const { return m_BirthdayTime; }
    bool isBirthDayConfiged() const { return m_IsBirthDayConfiged; }

    const std::string& id() const { return m_Id; }
    void id(std::string value) { m_Id = std::move(value); }
    std::int32_t adType() const { return m_AdType; }
    void adType(std::int32_t value) { m_AdType = value; }
    const std::string& adInterface() const { return m_AdInterface; }
    void adInterface(std::string value) { m_AdInterface = std::move(value); }
    const std::string& adPlatform() const { return m_AdPlatform; }
    void adPlatform(std::string value) { m_AdPlatform = std::move(value); }
    std::int32_t ecpm() const { return m_Ecpm; }
    void ecpm(std::int32_t value) { m_Ecpm = value; }
    const std::string& keyword() const { return m_Keyword; }
    std::int32_t gender() const { return m_Gender; }
    const std::string& birthday() const { return m_Birthday; }
    bool forFamilies() const { return m_ForFamilies; }
    bool forChild() const { return m_ForChild; }
    // Reading gives the Android unit id; writing sets both unit ids.
    const std::string& unitID() const { return m_UnitIDAndroid; }
    void unitID(const std::string& value) {
        m_UnitIDAndroid = value;
        m_UnitIDIos = value;
    }
    const std::string& unitIDIos() const { return m_UnitIDIos; }

private:
    static std::span<const TableField<TDAdConfig>> Fields() {
        static const TableField<TDAdConfig> fields[] = {
            {"Id", &TDAdConfig::m_Id},
            {"AdType", &TDAdConfig::m_AdType},
            {"AdInterface", &TDAdConfig::m_AdInterface},
            {"AdPlatform", &TDAdConfig::m_AdPlatform},
            {"Ecpm", &TDAdConfig::m_Ecpm},
            {"Keyword", &TDAdConfig::m_Keyword},
            {"Gender", &TDAdConfig::m_Gender},
            {"Birthday", &TDAdConfig::m_Birthday},
            {"ForFamilies", &TDAdConfig::m_ForFamilies},
            {"ForChild", &TDAdConfig::m_ForChild},
            {"UnitIDAndroid", &TDAdConfig::m_UnitIDAndroid},
            {"UnitIDIos", &TDAdConfig::m_UnitIDIos},
        };
        return fields;
    }

    Engine::DateTime m_BirthdayTime{};
    bool m_IsBirthDayConfiged = false;
    std::string m_Id;
    std::int32_t m_AdType = 0;
    std::string m_AdInterface;
    std::string m_AdPlatform;
    std::int32_t m_Ecpm = 0;
    std::string m_Keyword;
    std::int32_t m_Gender = 0;
    std::string m_Birthday;
    bool m_ForFamilies = false;
    bool m_ForChild = false;
    std::string m_UnitIDAndroid;
    std::string m_UnitIDIos;
};

class TDAdConfigTable : public TDTable<TDAdConfigTable, TDAdConfig, std::string> {
public:
    static constexpr TableTraits kTraits{"ad_config", "TDAdConfig", "TDConfigTable", MissingKeyLog::Warning, RowReset::AfterAdd};
    static const std::string& KeyOf(const TDAdConfig& row) { return row.id(); }

    // Rows in table order whose platform, trimmed and lower-cased, equals
    // `platform` trimmed and lower-cased.
    static std::vector<RowPtr> GetAdDataByPlatform(std::string_view platform);
    // Rows in table order whose interface is exactly `interfaceName`.
    static std::vector<RowPtr> GetAdDataByInterface(std::string_view interfaceName);
    static std::vector<RowPtr> GetAdDataByPlatformAndType(std::string_view platform, std::int32_t type);

    // Replaces the table by rows built from `configList` in order (Id, type,
    // interface, platform and eCPM copied, both unit ids the Android one),
    // each Reset. A repeated Id logs the duplicate error and keeps the first.
    // A row whose Reset fails ends the rebuild: the rows before it stay, it
    // is not added, and the error reaches the caller. Main thread.
    static void RefreshDataList(const std::vector<AdsUnitConfig>& configList);
};

} // namespace Ostrel
