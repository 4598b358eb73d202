// The level dialogue table: every line and every answer of every chat
// level, one row each, keyed by ParagraphID.
//
//   TableConfig::preLoadTableArray({..., TDLevelsTable::GetLevelMetaData(), ...});
//   auto row = TDLevelsTable::GetData(1001);      // null, with a warning, when missing
//
// The start-up reads "config/levels_<prefix>.txt" when the package (or a
// download) has it, else "config/levels.txt"; the prefix is taken only when
// it is lower-case letters (LanguageTableName.h). When the settings ask for
// cloud levels (AppConfig::isCloudLevel), choosing the file also asks the
// cloud text service for "levels_<prefix>.txt", and on a failure once more
// for "levels.txt". A cloud copy is parsed on the main thread into fresh
// contents and swapped in whole; one that does not parse or holds no row is
// dropped with an error and the rows stay. A local load that finishes after
// the cloud copy of the same choice does not overwrite it. Rows are shared,
// so a row taken before a swap stays valid.
//
// A bad data row (short of a column, or a ParagraphID or LevelID that is no
// whole number in range) is refused alone, with an error naming its line.
//
// The twins TDLevelsEnTable ("levels_en") and TDLevelsIdTable
// ("levels_id") read the same rows; nothing loads them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/TDTable.h"

namespace Corbell::Game {

class TDLevels {
public:
    static Ostrel::FieldSourceMap GetFieldHeadIndex() { return Ostrel::MakeFieldHeadIndex<TDLevels>(Fields()); }
    void ReadRow(Ostrel::DataStreamReader& dataR, const std::vector<int>& filedIndex) {
        Ostrel::ReadRowFields(*this, dataR, filedIndex, Fields());
    }
    void Reset() {}

    std::int32_t paragraphID() const { return m_ParagraphID; }
    std::int32_t levelID() const { return m_LevelID; }
    const std::string& icon() const { return m_Icon; }
    const std::string& name() const { return m_Name; }
    const std::string& keyword() const { return m_Keyword; }
    const std::string& talk() const { return m_Talk; }
    const std::string& picturename() const { return m_Picturename; }
    // "0" lose, "1" win, else the next row id(s).
    const std::string& jumpto() const { return m_Jumpto; }

private:
    static std::span<const Ostrel::TableField<TDLevels>> Fields() {
        static const Ostrel::TableField<TDLevels> fields[] = {
            {"ParagraphID", &TDLevels::m_ParagraphID},
            {"LevelID", &TDLevels::m_LevelID},
            {"Icon", &TDLevels::m_Icon},
            {"Name", &TDLevels::m_Name},
            {"Keyword", &TDLevels::m_Keyword},
            {"Talk", &TDLevels::m_Talk},
            {"Picturename", &TDLevels::m_Picturename},
            {"Jumpto", &TDLevels::m_Jumpto},
        };
        return fields;
    }

    std::int32_t m_ParagraphID = 0;
    std::int32_t m_LevelID = 0;
    std::string m_Icon;
    std::string m_Name;
    std::string m_Keyword;
    std::string m_Talk;
    std::string m_Picturename;
    std::string m_Jumpto;
};

class TDLevelsTable : public Ostrel::TDTable<TDLevelsTable, TDLevels, std::int32_t> {
public:
    static constexpr Ostrel::TableTraits kTraits{"levels", "TDLevels", "TDLevelsTable", Ostrel::MissingKeyLog::Warning,
                                                 Ostrel::RowReset::None};
    static std::int32_t KeyOf(const TDLevels& row) { return row.paragraphID(); }

    // The table's parse (every load, local or cloud, goes through it): a data
    // row short of a column, or whose ParagraphID or LevelID is no whole
    // number in range, is refused alone with an error naming its line; the
    // other rows are read as usual.
    static std::shared_ptr<Contents> ParseContents(const std::optional<Ostrel::Bytes>& fileData,
                                                   std::string_view fileName);

    // The preload entry (see the top); asks the cloud when the settings say so.
    static Ostrel::TDTableMetaData GetLevelMetaData();
    // "{0}_{1}" of the two, after the error-level line "pelko  " + key.
    static std::string FormatTableName(std::string_view rawName, std::string_view key);

    // The cloud service's answers for the current choice.
    static void OnGetCloudTextSuccess(const std::string& text);
    static void OnGetCloudError(const std::string& message);

    // Empties the table and forgets the choices (a fresh run, tests).
    static void Clear();

private:
    static void RequestCloud(int generation, const std::string& fileName, bool fallBack);
    static void ApplyCloudText(int generation, const std::string& text);
};

// ---- twins that nothing loads ----

class TDLevelsEn : public TDLevels {};
class TDLevelsEnTable : public Ostrel::TDTable<TDLevelsEnTable, TDLevelsEn, std::int32_t> {
public:
    static constexpr Ostrel::TableTraits kTraits{"levels_en", "TDLevelsEn", "TDLevelsEnTable",
                                                 Ostrel::MissingKeyLog::Warning, Ostrel::RowReset::None};
    static std::int32_t KeyOf(const TDLevelsEn& row) { return row.paragraphID(); }
};

class TDLevelsId : public TDLevels {};
class TDLevelsIdTable : public Ostrel::TDTable<TDLevelsIdTable, TDLevelsId, std::int32_t> {
public:
    static constexpr Ostrel::TableTraits kTraits{"levels_id", "TDLevelsId", "TDLevelsIdTable",
                                                 Ostrel::MissingKeyLog::Warning, Ostrel::RowReset::None};
    static std::int32_t KeyOf(const TDLevelsId& row) { return row.paragraphID(); }
};

} // namespace Corbell::Game
