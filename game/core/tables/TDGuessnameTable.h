// The guess-name table ("guessname", or its language variant): app names
// and the icon names of their pictures under "AppIconTex/", for the
// guess-the-app and sorting mini-games.
//
//   TableConfig::preLoadTableArray({..., TDGuessnameTable::GetGuessNameMetaData(), ...});
//   for (const auto& row : TDGuessnameTable::dataList()) ...   // file order
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Corbell::Game {

class TDGuessname {
public:
    static Ostrel::FieldSourceMap GetFieldHeadIndex() { return Ostrel::MakeFieldHeadIndex<TDGuessname>(Fields()); }
    void ReadRow(Ostrel::DataStreamReader& dataR, const std::vector<int>& filedIndex) {
        Ostrel::ReadRowFields(*this, dataR, filedIndex, Fields());
    }
    void Reset() {}

    std::int32_t id() const { return m_Id; }
    const std::string& name() const { return m_Name; }
    const std::string& icon() const { return m_Icon; }

private:
    static std::span<const Ostrel::TableField<TDGuessname>> Fields() {
        static const Ostrel::TableField<TDGuessname> fields[] = {
            {"Id", &TDGuessname::m_Id},
            {"Name", &TDGuessname::m_Name},
            {"Icon", &TDGuessname::m_Icon},
        };
        return fields;
    }

    std::int32_t m_Id = 0;
    std::string m_Name;
    std::string m_Icon;
};

class TDGuessnameTable : public Ostrel::TDTable<TDGuessnameTable, TDGuessname, std::int32_t> {
public:
    static constexpr Ostrel::TableTraits kTraits{"guessname", "TDGuessname", "TDGuessnameTable",
                                                 Ostrel::MissingKeyLog::Warning, Ostrel::RowReset::None};
    static std::int32_t KeyOf(const TDGuessname& row) { return row.id(); }

    // "{0}_{1}" of the two.
    static std::string FormatTableName(std::string_view rawName, std::string_view key);
    // The language variant's entry when its file exists (the prefix of
    // LanguageTableName.h), else the base table's. No cloud copy.
    static Ostrel::TDTableMetaData GetGuessNameMetaData();
};

} // namespace Corbell::Game
