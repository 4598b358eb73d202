// The constant table ("const"): named constants whose names are the members
// of an application enumeration.
//
//   TDConstTable::InitArrays<ConstType>();            // after the load
//   std::string music = TDConstTable::QueryString(ConstType::MUSIC_BG, "");
//
// Rows are filed by `Key` (text). InitArrays builds an array indexed by the
// enumeration's values: slot i holds the row whose Key is the name of the
// member of value i (empty when no row or no member). Queries go through that
// array; before InitArrays every query logs "Can't find key {0} in TDConst"
// and gives its default. A reload keeps the array until the next InitArrays.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/foundation/core/EnumName.h"
#include "framework/tables/TDTable.h"

namespace Ostrel {

class TDConst {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDConst>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    // IntVal and FloatVal from the value text (0 when it is not a number).
    void Reset();
    // Every column reads as type 0.
    static int GetFieldTypeInNew(std::string_view /*fieldName*/) { return 0; }

    std::int32_t id() const { return m_Id; }
    const std::string& key() const { return m_Key; }
    const std::string& value() const { return m_Value; }
    const std::string& StringVal() const { return m_Value; }
    std::int32_t IntVal() const { return m_IntVal; }
    float FloatVal() const { return m_FloatVal; }

private:
    static std::span<const TableField<TDConst>> Fields() {
        static const TableField<TDConst> fields[] = {{"Id", &TDConst::m_Id}, {"Key", &TDConst::m_Key}, {"Value", &TDConst::m_Value}};
        return fields;
    }

    std::int32_t m_Id = 0;
    std::string m_Key;
    std::string m_Value;
    std::int32_t m_IntVal = 0;
    float m_FloatVal = 0;
};

class TDConstTable : public TDTable<TDConstTable, TDConst, std::string> {
public:
    static constexpr TableTraits kTraits{"const", "TDConst", "TDConstTable", MissingKeyLog::Error, RowReset::BeforeAdd};
    static const std::string& KeyOf(const TDConst& row) { return row.key(); }

    static int Count() { return count(); }

    // The array from an enumeration given as (value, name) members; the
    // first member listed wins a shared value, negative values are ignored.
    static void InitArrays(std::span<const std::pair<std::int32_t, std::string_view>> members);
    template <NamedEnum E>
    static void InitArrays() {
        std::vector<std::pair<std::int32_t, std::string_view>> members;
        for (const auto& entry : OstrelEnumNames(E{})) members.emplace_back(static_cast<std::int32_t>(entry.value), entry.name);
        InitArrays(members);
    }
    // True once InitArrays has run.
    static bool hasArray() { return Array().has_value(); }
    static int arrayLength() { return Array() ? static_cast<int>(Array()->size()) : 0; }

    // Slot `index` (null for an empty slot, silently); outside the array, or
    // before InitArrays, the error "Can't find key {0} in TDConst" and null.
    static RowPtr GetData(std::int32_t index);
    // The row filed under `key`, or null after the error.
    static RowPtr GetDataByKey(std::string_view key) { return TDTable::GetData(key); }

    template <EventKey T>
    static std::int32_t QueryInt(T type, std::int32_t defaultValue) {
        const auto row = GetData(ToKey(type));
        return row ? row->IntVal() : defaultValue;
    }
    template <EventKey T>
    static float QueryFloat(T type, float defaultValue) {
        const auto row = GetData(ToKey(type));
        return row ? row->FloatVal() : defaultValue;
    }
    template <EventKey T>
    static std::string QueryString(T type, std::string_view defaultValue) {
        const auto row = GetData(ToKey(type));
        return row ? row->value() : std::string(defaultValue);
    }

    // Forgets the array as well as the rows (a fresh run, tests).
    static void ResetAll();

private:
    static std::optional<std::vector<RowPtr>>& Array();
};

} // namespace Ostrel
