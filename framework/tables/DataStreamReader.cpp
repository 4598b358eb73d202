/*
 * Turns the bytes of a table file into typed cells. A constructor given bytes ends in Init, which
 * checks the size, repairs the encoding, has TxtReader split the text and derives names, types and
 * read columns from the header rows. From then on a row and column cursor drives the reading:
 * MoreFieldOnRow ends a row, a read or skip moves one column on, and the Read methods convert what
 * ReadCurrent returns. ReadCurrent serves cells from a cached row and leaves the rest to
 * ReadCurrentChecked, which raises the errors.
 */
#include "framework/tables/DataStreamReader.h"

#include <cstring>
#include <iterator>
#include <unordered_map>

#include <fmt/format.h>
#include <utf8.h>

#include "framework/foundation/util/Helper.h"
#include "framework/foundation/core/Log.h"

namespace Ostrel {

namespace {

// Offset of the first byte that does not start a valid UTF-8 sequence, or
// npos. Runs of ASCII are skipped eight bytes at a time.
std::size_t FindInvalidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word;
            // memcpy allows a read at any alignment. The mask tests the top bit of all eight bytes
            // at once, so the byte order of the machine does not matter.
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t cp;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and leads above 0xF4 would pass
        // U+10FFFF, so they match no range. A stray continuation byte such as 0x80 also ends in
        // the final else.
        if (lead >= 0xC2 && lead <= 0xDF) { length = 2; cp = lead & 0x1Fu; }
        else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; cp = lead & 0x0Fu; }
        else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; cp = lead & 0x07u; }
        else return i;
        // Keeps the loop below inside the text when the last sequence is cut off. n - i cannot
        // wrap, because i is less than n here.
        if (length > n - i) return i;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = p[i + k];
            if ((next & 0xC0u) != 0x80u) return i;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // Refuses overlong forms and surrogates: E0 80 80 decodes to 0, below 0x800, and ED A0 80
        // decodes to 0xD800.
        if (length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return i;
        if (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return i;
        i += length;
    }
    return std::string_view::npos;
}

} // namespace

std::string DataStreamReader::DecodeUtf8(std::string bytes) {
    // Valid text is handed back without a second buffer. Otherwise the repaired copy may grow,
    // since U+FFFD takes three bytes; the reserve only saves reallocations.
    if (FindInvalidUtf8(bytes) == std::string_view::npos) return bytes;
    std::string repaired;
    repaired.reserve(bytes.size() + 16);
    utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(repaired));
    return repaired;
}

DataStreamReader::DataStreamReader() = default;

DataStreamReader::DataStreamReader(std::string&& bytes, std::string_view sourceName) { Init(std::move(bytes), sourceName); }

DataStreamReader::DataStreamReader(const std::string& bytes, std::string_view sourceName)
    : DataStreamReader(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), sourceName) {}

// The bytes go into a buffer left by an earlier table when there is one.
DataStreamReader::DataStreamReader(std::span<const std::uint8_t> bytes, std::string_view sourceName) {
    // Init checks the size too, but here the check comes before the copy, so an oversized table
    // costs no buffer.
    if (bytes.size() > TxtReader::kMaxBytes) {
        throw TableFormatError(fmt::format("Table text too large: {} bytes, limit {}", bytes.size(), TxtReader::kMaxBytes));
    }
    std::string text = TxtReader::TextBuffer(bytes.size());
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Init(std::move(text), sourceName);
}

DataStreamReader::DataStreamReader(const std::vector<std::uint8_t>* bytes, std::string_view sourceName) {
    // A null pointer leaves the reader as the default constructor does: no TxtReader and no
    // columns, so GetRowCount raises TableFormatError.
    if (bytes != nullptr) {
        if (bytes->size() > TxtReader::kMaxBytes) {
            throw TableFormatError(fmt::format("Table text too large: {} bytes, limit {}", bytes->size(), TxtReader::kMaxBytes));
        }
        std::string text = TxtReader::TextBuffer(bytes->size());
        text.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        Init(std::move(text), sourceName);
    }
}

void DataStreamReader::Init(std::string text, std::string_view sourceName) {
    if (text.size() > TxtReader::kMaxBytes) {
        throw TableFormatError(fmt::format("Table text too large: {} bytes, limit {}", text.size(), TxtReader::kMaxBytes));
    }
    auto reader = std::make_unique<TxtReader>();
    // Empty lines among the data rows are skipped (a stray empty line in an
    // edited file must not cut the table short); the header lines are read
    // as they are.
    reader->ParseData(DecodeUtf8(std::move(text)), 0, FIELDNAME_ROW, SCHEME_ROW_LEN);
    for (const int line : reader->blankLines()) {
        Log::w("Blank line {0} skipped in table {1}", line, sourceName.empty() ? std::string_view("(unnamed)") : sourceName);
    }

    const int cols = reader->GetCols();
    const auto names = reader->GetColName();
    // The loops below index names by column, so too few names must stop the parse. Surplus names
    // are accepted: they stay in m_SchemeNames, but no loop over m_Col reaches them.
    if (cols > 0 && names.size() < static_cast<std::size_t>(cols)) {
        if (!reader->HasColName()) {
            throw TableFormatError(fmt::format("Table has {} lines, no field name row", reader->GetRows()));
        }
        throw TableFormatError(fmt::format("Table field name row has {} names for {} columns", names.size(), cols));
    }

    m_SchemeNames.assign(names.begin(), names.end());
    m_Col = cols;

    // Types, and the column each column's reads come from (the first column
    // bearing its name).
    m_FieldTypes.assign(static_cast<std::size_t>(m_Col), FieldType::Unkown);
    m_ReadCol.assign(static_cast<std::size_t>(m_Col), 0);
    // First column of each name, found in one pass: a linear search per
    // column would be quadratic in a (hostile) file with very many columns.
    std::unordered_map<std::string_view, int> firstColumn;
    firstColumn.reserve(names.size());
    // emplace leaves an existing entry alone, so the lowest index wins: the names Id, Name, Id
    // give Id 0 and Name 1, and m_ReadCol becomes 0, 1, 0.
    for (std::size_t i = 0; i < names.size(); ++i) firstColumn.emplace(names[i], static_cast<int>(i));
    for (int i = 0; i < m_Col; ++i) {
        // The lookup cannot fail, as the names of all m_Col columns were entered above.
        const int col = firstColumn.find(names[static_cast<std::size_t>(i)])->second;
        m_ReadCol[static_cast<std::size_t>(i)] = col;
        // The type is taken from the column that is really read, so a repeated name reports its
        // first column's type even if its own type cell differs.
        const auto type = reader->GetCell(FILETYPE_ROW, col);
        m_FieldTypes[static_cast<std::size_t>(i)] = type ? FieldTypeOf(*type) : FieldType::Unkown;
    }

    m_TxtReader = std::move(reader);
    // Row numbers include the header rows, so the cursor starts on the first data row.
    m_CurRow = SCHEME_ROW_LEN;
    m_CurCol = 0;
}

// The match is exact and case-sensitive. Vector2 and Vector3 are never derived from a type name.
DataStreamReader::FieldType DataStreamReader::FieldTypeOf(std::string_view typeName) {
    if (typeName == "bool") return FieldType::Bool;
    if (typeName == "int") return FieldType::Int;
    if (typeName == "float") return FieldType::Float;
    if (typeName == "string") return FieldType::String;
    return FieldType::Unkown;
}

const char* DataStreamReader::FieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::Unkown: return "Unkown";
        case FieldType::Int: return "Int";
        case FieldType::Float: return "Float";
        case FieldType::String: return "String";
        case FieldType::Vector2: return "Vector2";
        case FieldType::Vector3: return "Vector3";
        case FieldType::Bool: return "Bool";
    }
    return "Unkown";
}

int DataStreamReader::GetRowCount() const {
    if (!m_TxtReader) throw TableFormatError("Table has no data");
    return m_TxtReader->GetRows() - SCHEME_ROW_LEN;
}

std::vector<int> DataStreamReader::GetFieldIndex(const FieldSourceMap& fieldSourceMap) const {
    std::vector<int> index(static_cast<std::size_t>(m_Col), -1);
    for (int i = 0; i < m_Col; ++i) {
        // Two columns with one name get the same field number, so a row class sets that field
        // twice, both times from the first column's cell.
        const auto it = fieldSourceMap.find(m_SchemeNames[static_cast<std::size_t>(i)]);
        if (it != fieldSourceMap.end()) index[static_cast<std::size_t>(i)] = it->second;
    }
    return index;
}

// The end of a row shows on the call after its last column: with two columns the calls give 0, 1
// and -1. If the caller neither reads nor skips, the same column comes back and its loop does not
// end.
int DataStreamReader::MoreFieldOnRow() {
    if (m_CurCol < m_Col) return m_CurCol;
    ++m_CurRow;
    m_CurCol = 0;
    return -1;
}

void DataStreamReader::LoadRowCells() {
    // The row number is noted even when no such row exists, so further reads there find an empty
    // span without loading again and go to ReadCurrentChecked.
    m_CellsRow = m_CurRow;
    m_RowCells = {};
    if (m_TxtReader && m_CurRow >= 0 && m_CurRow < m_TxtReader->GetRows()) m_RowCells = m_TxtReader->GetARow(m_CurRow);
}

// The slow way, with the errors: no data, no column, a short row.
std::optional<std::string_view> DataStreamReader::ReadCurrentChecked() {
    if (!m_TxtReader) throw TableFormatError("Table has no data");
    if (m_CurCol < 0 || m_CurCol >= m_Col) {
        throw TableFormatError(fmt::format("Table read past the last column ({} columns) on line {}", m_Col, m_CurRow + 1));
    }
    const auto cell = m_TxtReader->GetCell(m_CurRow, m_ReadCol[static_cast<std::size_t>(m_CurCol)]);
    // Moved only after GetCell has returned, so an exception leaves the cursor on the cell that
    // failed.
    ++m_CurCol;
    return cell;
}

std::string DataStreamReader::ReadString() {
    const auto cell = ReadCurrent();
    // Copies the characters, so the result does not depend on the reader's lifetime.
    return cell ? std::string(*cell) : std::string();
}

std::int32_t DataStreamReader::ReadInt() {
    const auto cell = ReadCurrent();
    return cell ? Helper::String2Int(*cell) : 0;
}

float DataStreamReader::ReadFloat() {
    const auto cell = ReadCurrent();
    return cell ? Helper::String2Float(*cell) : 0.0f;
}

bool DataStreamReader::ReadBool() {
    const auto cell = ReadCurrent();
    return cell ? Helper::String2Bool(*cell) : false;
}

Engine::Vector2 DataStreamReader::ReadVector2() {
    const auto cell = ReadCurrent();
    return cell ? Helper::String2Vector2(*cell) : Engine::Vector2();
}

Engine::Vector3 DataStreamReader::ReadVector3() {
    const auto cell = ReadCurrent();
    return cell ? Helper::String2Vector3(*cell) : Engine::Vector3();
}

// Looks at the current column without moving the cursor. Unkown is also the answer once the row's
// columns are used up.
DataStreamReader::FieldType DataStreamReader::NextFiledType() const {
    if (m_CurCol < 0 || m_CurCol >= m_Col) return FieldType::Unkown;
    return m_FieldTypes[static_cast<std::size_t>(m_CurCol)];
}

// Compares in both directions and only logs. Reading goes on either way: GetFieldIndex gives -1
// for an extra column, and a field without a column is simply never visited.
void DataStreamReader::CheckFieldMatch(const FieldSourceMap& fieldSourceMap, std::string_view tableName) const {
    const std::string table(tableName);
    for (int i = 0; i < m_Col; ++i) {
        const std::string& name = m_SchemeNames[static_cast<std::size_t>(i)];
        if (!fieldSourceMap.contains(name)) Log::w("Found a new Field :{0} In {1}", name, table);
    }
    for (const auto& [name, number] : fieldSourceMap) {
        (void)number;
        bool found = false;
        // Bounded by m_Col, so a surplus name without a column does not count as found.
        for (int i = 0; i < m_Col && !found; ++i) found = m_SchemeNames[static_cast<std::size_t>(i)] == name;
        if (!found) Log::e("Field :{0}  removed In {1}", name, table);
    }
}

} // namespace Ostrel
