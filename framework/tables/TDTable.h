// The table class pattern: a row class that reads one data row, and a static
// table class that holds the rows by id and in file order, parses the file
// and answers lookups.
//
//   class TDThing {                                   // the row class
//   public:
//       static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDThing>(Fields()); }
//       void ReadRow(DataStreamReader& r, const std::vector<int>& index) { ReadRowFields(*this, r, index, Fields()); }
//       void Reset() {}
//       std::int32_t id() const { return m_Id; }
//   private:
//       static std::span<const TableField<TDThing>> Fields() {
//           static const TableField<TDThing> fields[] = {{"Id", &TDThing::m_Id}, {"Name", &TDThing::m_Name}};
//           return fields;
//       }
//       std::int32_t m_Id = 0;
//       std::string m_Name;
//   };
//
//   class TDThingTable : public TDTable<TDThingTable, TDThing, std::int32_t> {
//   public:
//       static constexpr TableTraits kTraits{"thing", "TDThing", "TDThingTable", MissingKeyLog::Warning, RowReset::None};
//       static std::int32_t KeyOf(const TDThing& row) { return row.id(); }
//   };
//
//   TableConfig::preLoadTableArray({TDThingTable::metaData()});
//   auto row = TDThingTable::GetData(3);          // null (and the table's message) when missing
//
// Parsing: `ParseAside` (the loader's parse routine) reads the bytes into
// fresh contents and returns the swap; `Parse` / `Reload` do both at once on
// the calling thread. The steps: read each data row, file it under its key
// (a key already taken: the error "Invaild,  <table class> Id already
// exists <key>", the first row wins), run the row's Reset before or after
// filing as the table says, then log "Parse Success <row class>". A Reset
// that throws skips that one row with an error naming the file, line and
// key; the other rows are kept. Any other failure (no file, a short row, no
// name row) throws out of the parse: nothing is swapped and the table keeps
// what it had.
//
// Rows are shared: a row taken from a lookup stays valid after a reload has
// replaced the table. `dataList()` is the live list; copy it to keep it
// across frames. Lookups and swaps belong to the main thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/tables/DataStreamReader.h"
#include "framework/tables/TDTableMetaData.h"
#include "framework/tables/TableFormatError.h"

namespace Ostrel {

// How a table reports a key it does not hold.
enum class MissingKeyLog { None, Warning, Error };
// When a row's Reset runs: never, before it is filed, or after.
enum class RowReset { None, BeforeAdd, AfterAdd };

struct TableTraits {
    const char* fileName;   // "guide": read from "config/guide.txt"
    const char* rowName;    // "TDGuide": the success and missing-key messages
    const char* tableName;  // "TDGuideTable": the duplicate-id message
    MissingKeyLog missingKey;
    RowReset rowReset;
};

// One column of a row class: its name in the file's name row and the field
// it is read into (the field's type picks the conversion).
template <typename Row>
struct TableField {
    using Member = std::variant<std::int32_t Row::*, float Row::*, bool Row::*, std::string Row::*>;
    const char* name;
    Member member;
};

// Column name -> field number, numbered in the row class's column order.
template <typename Row>
FieldSourceMap MakeFieldHeadIndex(std::span<const TableField<Row>> fields) {
    FieldSourceMap map;
    for (std::size_t i = 0; i < fields.size(); ++i) map.emplace(fields[i].name, static_cast<int>(i));
    return map;
}

// Reads one data row: every column the class has is read with its field's
// conversion, every other column is skipped; the cursor ends on the next row.
template <typename Row>
void ReadRowFields(Row& row, DataStreamReader& dataR, const std::vector<int>& filedIndex, std::span<const TableField<Row>> fields) {
    for (int c; (c = dataR.MoreFieldOnRow()) != -1;) {
        const int field = static_cast<std::size_t>(c) < filedIndex.size() ? filedIndex[static_cast<std::size_t>(c)] : -1;
        if (field < 0 || static_cast<std::size_t>(field) >= fields.size()) {
            dataR.SkipField();
            continue;
        }
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(row.*member)>;
                if constexpr (std::is_same_v<T, std::int32_t>) row.*member = dataR.ReadInt();
                else if constexpr (std::is_same_v<T, float>) row.*member = dataR.ReadFloat();
                else if constexpr (std::is_same_v<T, bool>) row.*member = dataR.ReadBool();
                else row.*member = dataR.ReadString();
            },
            fields[static_cast<std::size_t>(field)].member);
    }
}

// Hash for table keys; text keys are looked up by string_view without a copy.
struct TableKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    std::size_t operator()(const std::string& s) const noexcept { return std::hash<std::string_view>{}(s); }
    std::size_t operator()(std::int32_t v) const noexcept { return std::hash<std::int32_t>{}(v); }
};

// The contents of one table: rows by key and in file order.
template <typename Row, typename Key>
struct TableContents {
    std::unordered_map<Key, std::shared_ptr<Row>, TableKeyHash, std::equal_to<>> m_DataCache;
    std::vector<std::shared_ptr<Row>> m_DataList;
};

template <typename Derived, typename Row, typename Key>
class TDTable {
public:
    using RowType = Row;
    using KeyType = Key;
    using RowPtr = std::shared_ptr<Row>;
    using Contents = TableContents<Row, Key>;
    using LookupKey = std::conditional_t<std::is_same_v<Key, std::string>, std::string_view, Key>;

    static const TDTableMetaData& metaData() {
        static const TDTableMetaData meta(&Derived::ParseAside, Derived::kTraits.fileName);
        return meta;
    }

    static int count() { return static_cast<int>(Live().m_DataCache.size()); }
    static const std::vector<RowPtr>& dataList() { return Live().m_DataList; }

    // The row under `key`, or null after the table's missing-key message.
    static RowPtr GetData(LookupKey key) {
        const auto& cache = Live().m_DataCache;
        if (const auto it = cache.find(key); it != cache.end()) return it->second;
        constexpr MissingKeyLog level = Derived::kTraits.missingKey;
        if constexpr (level == MissingKeyLog::Warning) Log::w("Can't find key {0} in {1}", key, Derived::kTraits.rowName);
        else if constexpr (level == MissingKeyLog::Error) Log::e("Can't find key {0} in {1}", key, Derived::kTraits.rowName);
        return nullptr;
    }

    // The loader's parse routine: fresh contents from the bytes, and the step
    // that swaps them in (safe to run once; later runs do nothing). Any thread;
    // touches no table.
    static TableCommit ParseAside(const std::optional<Bytes>& fileData, std::string_view fileName) {
        auto contents = Derived::ParseContents(fileData, fileName);
        return [contents = std::move(contents)]() mutable {
            if (!contents) return;
            Derived::Swap(std::move(*contents));
            contents.reset();
        };
    }

    // Parses and swaps at once on the calling thread; throws when the parse fails.
    static void Parse(const std::optional<Bytes>& fileData) { ParseAside(fileData, Derived::kTraits.fileName)(); }
    static void Reload(const std::optional<Bytes>& fileData) { Parse(fileData); }
    static void ParseText(std::string_view text) { Parse(Bytes(text.begin(), text.end())); }
    // Empties the table.
    static void Clear() { Derived::Swap(Contents{}); }

    // Reads every data row of the file into new contents (see the top of the file).
    static std::shared_ptr<Contents> ParseContents(const std::optional<Bytes>& fileData, std::string_view fileName) {
        if (!fileData) throw TableFormatError(fmt::format("Table file not found: {}", TableHelper::GetTableFilePath(fileName)));
        auto contents = std::make_shared<Contents>();
        DataStreamReader reader(std::span<const std::uint8_t>(*fileData), fileName);
        const int n = reader.GetRowCount();
        const auto index = reader.GetFieldIndex(Row::GetFieldHeadIndex());
        for (int i = 0; i < n; ++i) {
            const int line = reader.curLine();
            auto row = std::make_shared<Row>();
            row->ReadRow(reader, index);
            AddParsedRow(*contents, std::move(row), line, fileName);
        }
        Log::i("Parse Success {0}", Derived::kTraits.rowName);
        return contents;
    }

    // Files `row` under its key (the pattern's OnAddRow); false, with the
    // duplicate error, when the key is taken.
    static bool OnAddRow(Contents& contents, RowPtr row) {
        auto key = Derived::KeyOf(*row);
        if (contents.m_DataCache.contains(key)) {
            Log::e("Invaild,  {0} Id already exists {1}", Derived::kTraits.tableName, key);
            return false;
        }
        contents.m_DataList.push_back(row);
        contents.m_DataCache.emplace(std::move(key), std::move(row));
        return true;
    }

    // The row hook: runs for each row the parse accepted, after its Reset.
    // Empty here; a table that collects more from its rows hides it.
    static void CompleteRowAdd(const Row&) {}

protected:
    // Runs after each swap; a table with derived state hides it.
    static void OnSwapped() {}

    static Contents& Live() {
        static Contents contents;
        return contents;
    }

    static void Swap(Contents&& fresh) {
        Live() = std::move(fresh);
        Derived::OnSwapped();
    }

private:
    static void AddParsedRow(Contents& contents, RowPtr row, int line, std::string_view fileName) {
        constexpr RowReset reset = Derived::kTraits.rowReset;
        try {
            bool accepted = false;
            if constexpr (reset == RowReset::BeforeAdd) {
                row->Reset();
                accepted = OnAddRow(contents, row);
            } else if constexpr (reset == RowReset::AfterAdd) {
                if (OnAddRow(contents, row)) {
                    try {
                        row->Reset();
                    } catch (...) {
                        // Take the row back out: it is the last one filed.
                        contents.m_DataCache.erase(Derived::KeyOf(*row));
                        contents.m_DataList.pop_back();
                        throw;
                    }
                    accepted = true;
                } else {
                    row->Reset();
                }
            } else {
                accepted = OnAddRow(contents, row);
            }
            if (accepted) Derived::CompleteRowAdd(*row);
        } catch (const std::exception& e) {
            Log::e("Skip row at line {0} of {1} (Id {2}): {3}", line, fileName, Derived::KeyOf(*row), e.what());
        }
    }
};

} // namespace Ostrel
