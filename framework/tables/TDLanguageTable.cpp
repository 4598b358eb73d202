/*
 * Loads the text table of the chosen language and answers key lookups from it. GetLanguageMetaData
 * starts a choice: it raises s_Generation, may ask the cloud for the table, and returns the local
 * file name with its parser. Both routes build their rows aside and replace the live table in one
 * Swap, after comparing the generation they captured with the current one. A cloud copy must also
 * pass RefusalOf, and once applied it outranks the local copy of the same choice. Get, TryGet and
 * GetFormat read whatever table is live.
 */
#include "framework/tables/TDLanguageTable.h"

#include <atomic>
#include <cstdint>

#include <fmt/format.h>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/util/CompositeFormat.h"
#include "framework/foundation/util/Helper.h"
#include "framework/tables/AutoTranslation.h"
#include "framework/tables/CloudTextService.h"
#include "framework/tables/DataStreamReader.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TxtReader.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

// Main thread only.
int s_Generation = 0;
// The generation whose cloud copy is in the table (0: none).
int s_CloudAppliedGeneration = 0;

// Keeping the return value in a constant makes the registration run during static initialisation,
// with no explicit call.
const int s_ResetOnWorldReset = Engine::World::AddResetListener([] { TDLanguageTable::Clear(); });

// Turns the two characters backslash and n into one newline. Any other backslash, also one at the
// very end, stays in the text.
std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The first and type rows of a language file, for the check of a cloud copy.
struct HeaderRows {
    std::vector<std::string> firstRow;
    std::vector<std::string> typeRow;
    bool operator==(const HeaderRows&) const = default;
};

// Copies the cells into owned strings so that they outlive the reader; a row past the end gives no
// cells.
std::vector<std::string> RowCells(const TxtReader& reader, int row) {
    std::vector<std::string> cells;
    if (row < reader.GetRows()) {
        for (std::string_view cell : reader.GetARow(row)) cells.emplace_back(cell);
    }
    return cells;
}

// The rows of a language file, read as the table reader reads any table
// (UTF-8, a bad sequence read as U+FFFD); its header rows too when asked.
std::shared_ptr<TDLanguageTable::Contents> ReadLanguageText(const std::optional<Bytes>& fileData, HeaderRows* header) {
    auto contents = std::make_shared<TDLanguageTable::Contents>();
    // An absent file gives an empty table, not null.
    if (!fileData) return contents;
    TxtReader reader;
    reader.ParseData(DataStreamReader::DecodeUtf8(std::string(fileData->begin(), fileData->end())), 0, 2, 3);
    if (header != nullptr) {
        header->firstRow = RowCells(reader, 0);
        header->typeRow = RowCells(reader, 1);
        // A byte-order mark is no part of the first name.
        constexpr std::string_view kBom = "\xEF\xBB\xBF";
        // Without this, a mark in only one of the two copies would make equal headers compare as
        // different.
        if (!header->firstRow.empty() && header->firstRow[0].starts_with(kBom))
            header->firstRow[0].erase(0, kBom.size());
    }
    for (int row = 3; row < reader.GetRows(); ++row) {
        const auto cells = reader.GetARow(row);
        if (cells.empty()) continue;
        auto language = std::make_shared<TDLanguage>();
        language->m_Id = std::string(cells[0]);
        // A row with only an Id is kept with an empty value.
        if (cells.size() > 1) language->m_Value = Unescape(cells[1]);
        if (contents->m_DataCache.contains(language->m_Id)) {
            Log::e("Invaild,  TDLanguageTable Id already exists {0}", language->m_Id);
            continue;
        }
        // The list takes its copy of the pointer first, because the next statement moves
        // `language` away.
        contents->m_DataList.push_back(language);
        contents->m_DataCache.emplace(language->m_Id, std::move(language));
    }
    return contents;
}

// Why a cloud answer is no language table the game can use, or nothing when
// it is one: its first and type rows are those of the packaged copy of the
// file chosen (the local copy when the package has none) and it holds every
// key of that copy. An error page answered with status 200 fails here.
std::optional<std::string> RefusalOf(const std::string& text, const std::string& localName,
                                     std::shared_ptr<TDLanguageTable::Contents>& contents) {
    const std::string path = TableHelper::GetTableFilePath(localName);
    std::optional<Bytes> local = FileMgr::S().ReadSyncInternal(path);
    if (!local) local = FileMgr::S().ReadSync(path);
    if (!local) return fmt::format("no local {0} to check it against", path);
    HeaderRows expected, got;
    std::shared_ptr<TDLanguageTable::Contents> reference;
    try {
        reference = ReadLanguageText(local, &expected);
        // `contents` is filled before the remaining checks, so the caller may use it only when no
        // refusal is returned.
        contents = ReadLanguageText(Bytes(text.begin(), text.end()), &got);
        Log::i("Parse Success TDLanguage");
    } catch (const TableFormatError& e) {
        return std::string(e.what());
    }
    if (got.firstRow != expected.firstRow || got.typeRow != expected.typeRow)
        return "its header rows differ from " + path;
    // The check goes one way: with local keys a and b, a cloud copy holding a, b and c passes,
    // while one holding only a is refused for b.
    for (const auto& row : reference->m_DataList) {
        if (!contents->m_DataCache.contains(row->m_Id)) return fmt::format("key {0} missing", row->m_Id);
    }
    return std::nullopt;
}

// The local file of the last choice, the one a cloud answer replaces.
std::string& LocalChoice() {
    static std::string name = TDLanguageTable::kBaseName;
    return name;
}

} // namespace

TDLanguageTable::Contents& TDLanguageTable::Live() {
    static Contents contents;
    return contents;
}

void TDLanguageTable::Swap(Contents&& fresh) { Live() = std::move(fresh); }

// All of this state goes back together. If s_CloudAppliedGeneration stayed at 1, the next choice,
// numbered 1 again, would drop its local copy as outdated.
void TDLanguageTable::Clear() {
    Swap(Contents{});
    s_Generation = 0;
    s_CloudAppliedGeneration = 0;
    LocalChoice() = kBaseName;
}

int TDLanguageTable::generation() { return s_Generation; }

// This plain load names the base file and commits through ParseAside, which does not compare
// generations.
const TDTableMetaData& TDLanguageTable::metaData() {
    static const TDTableMetaData meta(&TDLanguageTable::ParseAside, kBaseName);
    return meta;
}

std::string TDLanguageTable::FormatTableName(std::string_view rawName, std::string_view key) {
    return fmt::format("{0}_{1}", rawName, key);
}

// Every call counts as a new choice, even for the same language, so local commits bound to an
// earlier generation are dropped. The base file stands in when the language has no file of its
// own.
TDTableMetaData TDLanguageTable::GetLanguageMetaData() {
    const int generation = ++s_Generation;
    const std::string name = FormatTableName(kBaseName, I18Mgr::S().langugePrefix());
    if (AppConfig* config = AppConfig::S(); config != nullptr && config->isCloudLanguage())
        RequestCloud(generation, name + ".txt", true);

    // A local load of this choice gives way to a cloud copy of the same choice.
    DTableOnParse onParse = [generation](const std::optional<Bytes>& fileData, std::string_view fileName) -> TableCommit {
        auto contents = ParseContents(fileData);
        const std::string file(fileName);
        // Parsing only fills `contents`; the table is touched when this returned commit runs, so
        // the tests below use the state of that moment.
        return [generation, contents, file]() mutable {
            if (!contents) return;
            if (generation != s_Generation) {
                // Read for a language chosen before the last choice: the
                // table keeps the language chosen last.
                Log::i("Language table " + file + " for an earlier language choice dropped");
                return;
            }
            if (s_CloudAppliedGeneration == generation) {
                Log::i("Language table " + file + ": the cloud copy is newer, local copy not used");
                return;
            }
            Swap(std::move(*contents));
            contents.reset();
        };
    };
    LocalChoice() = FileMgr::S().FileExists(TableHelper::GetTableFilePath(name)) ? name : std::string(kBaseName);
    return TDTableMetaData(onParse, LocalChoice());
}

// With fallBack set, a failed request leads to one for the base file, made without fallBack. A
// call therefore makes at most two requests, and a failure of the second ends quietly.
void TDLanguageTable::RequestCloud(int generation, const std::string& fileName, bool fallBack) {
    // The Ostrel:: prefix is needed because this class has methods of the same names.
    Ostrel::OnGetCloudTextSuccess success([generation](const std::string& msg) { ApplyCloudText(generation, msg); });
    Ostrel::OnGetCloudError error;
    if (fallBack) {
        error = Ostrel::OnGetCloudError([generation](const std::string& /*msg*/) {
            if (generation != s_Generation) return;
            RequestCloud(generation, std::string(kBaseName) + ".txt", false);
        });
    } else {
        error = Ostrel::OnGetCloudError([](const std::string&) {});
    }
    CloudTextService::Request(fileName, std::move(success), std::move(error));
}

void TDLanguageTable::ApplyCloudText(int generation, const std::string& msg) {
    if (generation != s_Generation) {
        Log::i("Cloud language text for an earlier language choice ignored");
        return;
    }
    std::shared_ptr<Contents> contents;
    if (auto refusal = RefusalOf(msg, LocalChoice(), contents)) {
        Log::w("Cloud language text is not a language table ({0}), the current table stays", *refusal);
        return;
    }
    // The swap comes before the event and the retranslation, so both find the new texts. Recording
    // the generation makes a local copy that commits later step aside.
    Swap(std::move(*contents));
    s_CloudAppliedGeneration = generation;
    EventSystem::S().Send(EngineEventID::OnLanguageTableSwitchFinish);
    AutoTranslation::ReTranslationAll();
}

// Passes the current generation, so the text counts as an answer to the last choice.
void TDLanguageTable::OnGetCloudTextSuccess(const std::string& msg) { ApplyCloudText(s_Generation, msg); }

void TDLanguageTable::OnGetCloudError(const std::string& /*msg*/) {
    RequestCloud(s_Generation, std::string(kBaseName) + ".txt", false);
}

std::shared_ptr<TDLanguageTable::Contents> TDLanguageTable::ParseContents(const std::optional<Bytes>& fileData) {
    auto contents = ReadLanguageText(fileData, nullptr);
    Log::i("Parse Success TDLanguage");
    return contents;
}

TableCommit TDLanguageTable::ParseAside(const std::optional<Bytes>& fileData, std::string_view /*fileName*/) {
    auto contents = ParseContents(fileData);
    return [contents]() mutable {
        if (!contents) return;
        Swap(std::move(*contents));
        // Emptying the shared pointer makes a second run of the same commit do nothing.
        contents.reset();
    };
}

void TDLanguageTable::Parse(const std::optional<Bytes>& fileData) { ParseAside(fileData, kBaseName)(); }

// An invalid key gives empty text without a message; an unknown one gives the key itself after a
// warning, so the caller still has something to show.
std::string TDLanguageTable::Get(std::string_view key) {
    if (!Helper::IsConfigStringValid(key)) return {};
    const auto& cache = Live().m_DataCache;
    if (auto it = cache.find(key); it != cache.end()) return it->second->m_Value;
    Log::w("Can't find key {0} in TDLanguage", key);
    return std::string(key);
}

// Differs from Get in logging nothing and in clearing `value` on a miss, so an old text does not
// survive in it.
bool TDLanguageTable::TryGet(std::string_view key, std::string& value) {
    const auto& cache = Live().m_DataCache;
    if (auto it = cache.find(key); it != cache.end()) {
        value = it->second->m_Value;
        return true;
    }
    value.clear();
    return false;
}

// A text that the formatter rejects by throwing is returned unformatted, so one bad translation
// does not stop the caller.
std::string TDLanguageTable::FormatText(const std::string& text, const Args& args) {
    try {
        return CompositeFormat::Format(text, args);
    } catch (const std::exception& e) {
        Log::w("Text is not a format, used as it is: \"{0}\" ({1})", text, e.what());
        return text;
    }
}

// An unknown key reaches the formatter too, because Get returns the key as its text; empty text
// skips it.
std::string TDLanguageTable::GetFormat(std::string_view key, const Args& args) {
    std::string text = Get(key);
    if (text.empty()) return text;
    return FormatText(text, args);
}

// Logs the keys from the last row to the first.
void TDLanguageTable::DumppAllKey() {
    const auto& list = Live().m_DataList;
    for (auto it = list.rbegin(); it != list.rend(); ++it) Log::i((*it)->m_Id);
}

} // namespace Ostrel
