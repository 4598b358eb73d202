// The language table: every player-visible text by key, in the language of
// the run (I18Mgr's prefix), from "config/language_<prefix>.txt" or, when the
// package has no file for the prefix, "config/language.txt".
//
//   TableConfig::preLoadTableArray({..., TDLanguageTable::GetLanguageMetaData(), ...});
//   std::string title = TDLanguageTable::Get("UI_Title");            // the key itself when missing
//   std::string gold = TDLanguageTable::GetFormat("UI_Gold", MakeArgs(12));
//
// Rows are read by position: the first cell is the key, the second the text
// (a row of one cell has the empty text); "\n" written as backslash + n in
// the file becomes a line break. The first row of a key wins.
//
// Cloud copy: when the settings switch it on (AppConfig::isCloudLanguage),
// choosing the file also asks the cloud text service for it. The answer is
// taken only when it is a language table: its first and type rows are those
// of the packaged copy of the file chosen, and it holds every key of that
// copy. Then, on the main thread, it replaces the whole table, sends
// EngineEventID::OnLanguageTableSwitchFinish and re-translates the texts;
// anything else (an error page answered with status 200) is refused with a
// warning and the current table stays. An error asks once more for
// "language.txt". Each choice of the file starts a new generation: an answer
// for an earlier choice (a language switch came in between) is dropped, and
// a local load that finishes after the cloud copy of its own choice does not
// overwrite it.
//
// Text: the bytes of a file or a cloud answer are read as UTF-8 as the table
// reader reads them (DataStreamReader::DecodeUtf8: a bad sequence reads as
// U+FFFD).
//
// Formatting: texts are {fmt} patterns with {0}, {1} ...; a text that is not
// a valid pattern (a stray "{" in downloaded text) is used unformatted, with
// a warning. Lookups and swaps belong to the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/tables/TDTable.h"
#include "framework/tables/TDTableMetaData.h"

namespace Ostrel {

class TDLanguage {
public:
    const std::string& id() const { return m_Id; }
    const std::string& value() const { return m_Value; }
    void Reset() {}

    std::string m_Id;
    std::string m_Value;
    int m_Index = 0;
};

class TDLanguageTable {
public:
    static constexpr const char* kBaseName = "language";
    using RowPtr = std::shared_ptr<TDLanguage>;
    struct Contents {
        std::unordered_map<std::string, RowPtr, TableKeyHash, std::equal_to<>> m_DataCache;
        std::vector<RowPtr> m_DataList;
    };

    // The base description: "language", parsed by Parse.
    static const TDTableMetaData& metaData();
    // The description of the current language's file (see the top); asks the
    // cloud for it when the settings say so.
    static TDTableMetaData GetLanguageMetaData();
    static std::string FormatTableName(std::string_view rawName, std::string_view key);

    static std::string Get(std::string_view key);
    static std::string GetFormat(std::string_view key, const Args& args);
    static bool TryGet(std::string_view key, std::string& value);
    // `text` formatted with `args`; the text itself (and a warning) when it
    // is not a valid pattern or an argument does not fit it.
    static std::string FormatText(const std::string& text, const Args& args);

    // Parses and swaps at once (null: an empty table). Main thread.
    static void Parse(const std::optional<Bytes>& fileData);
    static void Reload(const std::optional<Bytes>& fileData) { Parse(fileData); }
    // The loader's routine: rows read aside, the swap handed back.
    static TableCommit ParseAside(const std::optional<Bytes>& fileData, std::string_view fileName);
    static std::shared_ptr<Contents> ParseContents(const std::optional<Bytes>& fileData);

    // The cloud service's answers for the current choice.
    static void OnGetCloudTextSuccess(const std::string& msg);
    static void OnGetCloudError(const std::string& msg);

    static int count() { return static_cast<int>(Live().m_DataCache.size()); }
    static const std::vector<RowPtr>& dataList() { return Live().m_DataList; }
    static void DumppAllKey();
    static void CompleteRowAdd(const TDLanguage&) {}
    // Empties the table and forgets the generations (a fresh run, tests).
    static void Clear();
    // The number of file choices so far.
    static int generation();

private:
    static Contents& Live();
    static void Swap(Contents&& fresh);
    static void ApplyCloudText(int generation, const std::string& msg);
    static void RequestCloud(int generation, const std::string& fileName, bool fallBack);
};

} // namespace Ostrel
