/*
 * Chooses the levels file, filters out rows that cannot be used and settles whether the local or
 * the cloud copy ends up in the table. GetLevelMetaData numbers each choice, may send a cloud
 * request and returns a parse callback whose commit swaps the rows in. Cloud answers arrive
 * through ApplyCloudText, and both paths parse with ParseContents. The two counters tie the paths
 * together: anything carrying an outdated number is dropped, and a local commit also gives way
 * once the cloud copy of its own choice is in.
 */
#include "game/core/tables/TDLevelsTable.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/util/Helper.h"
#include "framework/tables/CloudTextService.h"
#include "framework/tables/I18Mgr.h"
#include "game/core/ab/ABTestMgr_CHS.h"
#include "game/core/tables/LanguageTableName.h"
#include "platform/engine/World.h"

namespace Corbell::Game {

namespace {

// Main thread only. Each choice of the file is a generation; the cloud copy
// in the table belongs to s_CloudAppliedGeneration (0: none).
int s_Generation = 0;
int s_CloudAppliedGeneration = 0;

// Registers the listener during static initialisation, so a world reset empties the table without
// any start-up code asking for it.
const int s_ResetOnWorldReset = Engine::World::AddResetListener([] { TDLevelsTable::Clear(); });

std::string BaseFile() { return std::string(TDLevelsTable::kTraits.fileName) + ".txt"; }

// The columns a row cannot do without: its key and its level.
constexpr std::string_view kWholeNumberColumns[] = {"ParagraphID", "LevelID"};

// Splits at tabs and keeps empty cells: "a\t" gives "a" and "", and an empty line gives one empty
// cell. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> Cells(std::string_view line) {
    std::vector<std::string_view> cells;
    for (std::size_t from = 0;;) {
        const std::size_t tab = line.find('\t', from);
        cells.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) return cells;
        from = tab + 1;
    }
}

// Why a data line cannot be a row, or empty when it can.
std::string RowFault(std::string_view line, std::size_t columns, const std::vector<std::size_t>& numberColumns,
                     const std::vector<std::string_view>& names) {
    const std::vector<std::string_view> cells = Cells(line);
    // Only a shortage is a fault; extra cells pass. With 8 columns, a line of 7 cells is refused
    // as "7 of 8 cells".
    if (cells.size() < columns) return fmt::format("{} of {} cells", cells.size(), columns);
    for (std::size_t c : numberColumns) {
        std::int32_t value = 0;
        if (!Ostrel::Helper::TryParseInt(cells[c], value))
            return fmt::format("{} \"{}\" is no whole number in range", names[c], cells[c]);
    }
    return {};
}

// The text with each bad data line made empty (so later messages keep their
// line numbers), each one logged; nullopt when there is nothing to refuse.
std::optional<Ostrel::Bytes> WithoutBadRows(const Ostrel::Bytes& bytes, std::string_view fileName) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<std::string_view> lines;
    // The <= lets a text ending in a newline yield one last empty line, so joining the lines again
    // restores that newline.
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        from = end + 1;
    }
    constexpr std::size_t kHeaderRows = Ostrel::DataStreamReader::SCHEME_ROW_LEN;
    if (lines.size() <= kHeaderRows) return std::nullopt; // the reader reports a file without rows
    const std::size_t columns = Cells(lines[0]).size();
    const std::vector<std::string_view> names = Cells(lines[Ostrel::DataStreamReader::FIELDNAME_ROW]);
    std::vector<std::size_t> numberColumns;
    for (std::string_view wanted : kWholeNumberColumns) {
        const auto it = std::find(names.begin(), names.end(), wanted);
        // A column at or beyond the width of the first line is left out, because RowFault only
        // guarantees that many cells before it indexes them.
        if (it != names.end() && static_cast<std::size_t>(it - names.begin()) < columns)
            numberColumns.push_back(static_cast<std::size_t>(it - names.begin()));
    }
    std::vector<bool> refused(lines.size(), false);
    bool any = false;
    for (std::size_t i = kHeaderRows; i < lines.size(); ++i) {
        if (lines[i].empty()) continue; // no row; the reader warns
        const std::string fault = RowFault(lines[i], columns, numberColumns, names);
        if (fault.empty()) continue;
        Ostrel::Log::e("Level table {0}: line {1} refused, {2}", std::string(fileName), std::to_string(i + 1), fault);
        refused[i] = any = true;
    }
    if (!any) return std::nullopt;
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines are joined with a bare newline, so a text with any refused row loses its carriage
        // returns. A refused line still gets its newline, which keeps the numbering.
        if (i > 0) kept += '\n';
        if (!refused[i]) kept += lines[i];
    }
    return Ostrel::Bytes(kept.begin(), kept.end());
}

} // namespace

// Hides the base's function of the same name, hence the qualified calls below. A missing file goes
// straight to the base, and the original bytes are used when no row was refused.
std::shared_ptr<TDLevelsTable::Contents> TDLevelsTable::ParseContents(const std::optional<Ostrel::Bytes>& fileData,
                                                                      std::string_view fileName) {
    using Base = Ostrel::TDTable<TDLevelsTable, TDLevels, std::int32_t>;
    if (!fileData) return Base::ParseContents(fileData, fileName);
    if (std::optional<Ostrel::Bytes> kept = WithoutBadRows(*fileData, fileName))
        return Base::ParseContents(kept, fileName);
    return Base::ParseContents(fileData, fileName);
}

void TDLevelsTable::Clear() {
    Swap(Contents{});
    s_Generation = 0;
    s_CloudAppliedGeneration = 0;
}

std::string TDLevelsTable::FormatTableName(std::string_view rawName, std::string_view key) {
    Ostrel::Log::e(fmt::format("pelko  {0}", key));
    return fmt::format("{0}_{1}", rawName, key);
}

Ostrel::TDTableMetaData TDLevelsTable::GetLevelMetaData() {
    // Counted up before the request goes out, so answers still due for the previous choice are
    // outdated from here on.
    const int generation = ++s_Generation;
    const std::string& prefix = Ostrel::I18Mgr::S().langugePrefix();
    const std::string name = LanguageTableName(kTraits.fileName, prefix, FormatTableName(kTraits.fileName, prefix));
    // The cloud is asked for the language variant even if no such file exists locally. The
    // fallback is only wanted when that name is not already the base one.
    if (Ostrel::AppConfig* config = Ostrel::AppConfig::S(); config != nullptr && config->isCloudLevel())
        RequestCloud(generation, name + ".txt", name != kTraits.fileName);

    // A local load of this choice gives way to a cloud copy of the same choice.
    Ostrel::DTableOnParse onParse = [generation](const std::optional<Ostrel::Bytes>& fileData,
                                                 std::string_view fileName) -> Ostrel::TableCommit {
        // The parse touches neither counter; both are checked in the commit, against their values
        // at that moment.
        auto contents = ParseContents(fileData, fileName);
        const std::string file(fileName);
        return [generation, contents, file]() mutable {
            if (!contents) return;
            if (generation != s_Generation) {
                Ostrel::Log::i("Level table " + file + " for an earlier choice dropped");
                return;
            }
            // If choice 3 got its cloud copy first, both numbers are 3 here and the local rows are
            // dropped. In the other order the cloud copy simply replaces them.
            if (s_CloudAppliedGeneration == generation) {
                Ostrel::Log::i("Level table " + file + ": the cloud copy is newer, local copy not used");
                return;
            }
            Swap(std::move(*contents));
            // Makes a second run of this commit stop at the null check instead of swapping in
            // moved-from contents.
            contents.reset();
        };
    };
    if (name != kTraits.fileName && Ostrel::FileMgr::S().FileExists(Ostrel::TableHelper::GetTableFilePath(name)))
        return Ostrel::TDTableMetaData(onParse, name);
    return Ostrel::TDTableMetaData(onParse, kTraits.fileName);
}

// The retry passes fallBack as false, so one choice sends at most two requests.
void TDLevelsTable::RequestCloud(int generation, const std::string& fileName, bool fallBack) {
    Ostrel::OnGetCloudTextSuccess success([generation](const std::string& text) { ApplyCloudText(generation, text); });
    Ostrel::OnGetCloudError error;
    if (fallBack) {
        error = Ostrel::OnGetCloudError([generation](const std::string& /*message*/) {
            if (generation == s_Generation) RequestCloud(generation, BaseFile(), false);
        });
    } else {
        error = Ostrel::OnGetCloudError([](const std::string&) {});
    }
    Ostrel::CloudTextService::Request(fileName, std::move(success), std::move(error));
}

void TDLevelsTable::ApplyCloudText(int generation, const std::string& text) {
    if (generation != s_Generation) {
        Ostrel::Log::i("Cloud level table for an earlier choice ignored");
        return;
    }
    std::shared_ptr<Contents> contents;
    try {
        // Parsed under the base name even when the text came from a language variant, so row
        // errors in the log name "levels".
        contents = ParseContents(Ostrel::Bytes(text.begin(), text.end()), kTraits.fileName);
    } catch (const std::exception& ex) {
        Ostrel::Log::e("Cloud level table does not parse, the rows stay: {0}", ex.what());
        return;
    }
    if (!contents || contents->m_DataList.empty()) {
        Ostrel::Log::e("Cloud level table holds no row, the rows stay");
        return;
    }
    Swap(std::move(*contents));
    // Set only after the swap, so a cloud text that was rejected does not block the local load.
    s_CloudAppliedGeneration = generation;
}

// Uses the current number, so the text is never taken for an outdated one.
void TDLevelsTable::OnGetCloudTextSuccess(const std::string& text) { ApplyCloudText(s_Generation, text); }

void TDLevelsTable::OnGetCloudError(const std::string& /*message*/) { RequestCloud(s_Generation, BaseFile(), false); }

// A/B values may swap the file of these tables by class name.
CORBELL_AB_RELOADABLE_TABLE(TDLevelsTable)
CORBELL_AB_RELOADABLE_TABLE(TDLevelsEnTable)
CORBELL_AB_RELOADABLE_TABLE(TDLevelsIdTable)

} // namespace Corbell::Game
