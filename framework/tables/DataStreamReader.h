// The typed reader of one table file.
//
// A table file is UTF-8 text in the TxtReader format with three header rows:
// row 0 (its cell count fixes the number of columns; its text is never read,
// so a byte-order mark there is harmless), row 1 the type names ("int",
// "float", "string", "bool"; anything else is Unkown) and row 2 the field
// names. Data rows follow from row 3.
//
// A row class reads a row cell by cell with a cursor:
//
//     const auto index = reader.GetFieldIndex(TDThing::GetFieldHeadIndex());
//     for (int n = reader.GetRowCount(); n > 0; --n) {
//         for (int c; (c = reader.MoreFieldOnRow()) != -1;) {
//             switch (index[c]) {
//                 case 0: m_Id = reader.ReadInt(); break;
//                 default: reader.SkipField(); break;
//             }
//         }
//     }
//
// Each read converts the cell by the reading code's type (never by the type
// row), under the current column's name, so a name given to two columns
// reads its first column. A missing cell (row past the end) gives the empty
// text, 0 or false; bad numbers give 0 (numbers are read the same whatever
// the process locale: the files write "."). An empty line among the data
// rows is no row: it is skipped with a warning naming the table and the
// line. A file this reader cannot read (no name row, a name row or data row
// short of a cell that is read, no data at all, past the size limits) raises
// TableFormatError: the table's parse ends there and the loader logs it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tables/TableFormatError.h"
#include "framework/tables/TxtReader.h"
#include "platform/engine/Math.h"

namespace Ostrel {

// Field name -> field number of a row class.
using FieldSourceMap = std::map<std::string, int, std::less<>>;

class DataStreamReader {
public:
    enum class FieldType : int { Unkown = 0, Int = 1, Float = 2, String = 3, Vector2 = 4, Vector3 = 5, Bool = 6 };

    static constexpr int FILETYPE_ROW = 1;
    static constexpr int FIELDNAME_ROW = 2;
    static constexpr int SCHEME_ROW_LEN = 3;

    // A reader without data (the file was not found): asking it for rows
    // raises TableFormatError.
    DataStreamReader();
    // The file's bytes, decoded as UTF-8 (invalid sequences become U+FFFD).
    // `sourceName` (the table's file name) names the table in warnings.
    explicit DataStreamReader(std::string&& bytes, std::string_view sourceName = {});
    explicit DataStreamReader(const std::string& bytes, std::string_view sourceName = {});
    explicit DataStreamReader(std::span<const std::uint8_t> bytes, std::string_view sourceName = {});
    // Null means no data.
    explicit DataStreamReader(const std::vector<std::uint8_t>* bytes, std::string_view sourceName = {});

    DataStreamReader(DataStreamReader&&) noexcept = default;
    DataStreamReader& operator=(DataStreamReader&&) noexcept = default;

    // Number of data rows (zero or negative when there are none).
    int GetRowCount() const;
    // For each column, the field number `fieldSourceMap` holds for its name, or -1.
    std::vector<int> GetFieldIndex(const FieldSourceMap& fieldSourceMap) const;

    // The current column, or -1 after moving the cursor to the next row. Every
    // column returned must be followed by one read or one SkipField.
    int MoreFieldOnRow();

    std::string ReadString();
    std::int32_t ReadInt();
    float ReadFloat();
    bool ReadBool();
    // The cell split at ",": x, y (and z) by the float rule, a missing piece 0.
    Engine::Vector2 ReadVector2();
    Engine::Vector3 ReadVector3();
    void SkipField() { ++m_CurCol; }

    FieldType NextFiledType() const;
    const std::vector<FieldType>& fieldTypes() const { return m_FieldTypes; }
    const std::vector<std::string>& GetSchemeName() const { return m_SchemeNames; }
    void SkipSchemeName() { m_CurRow += SCHEME_ROW_LEN; }

    // Warns for each column the row class lacks, errors for each field of the
    // row class that no column bears.
    void CheckFieldMatch(const FieldSourceMap& fieldSourceMap, std::string_view tableName) const;

    int curRow() const { return m_CurRow; }
    // The 1-based file line of the cursor's row (blank lines counted).
    int curLine() const { return m_TxtReader ? m_TxtReader->GetLine(m_CurRow) : m_CurRow + 1; }
    int curCol() const { return m_CurCol; }
    int colCount() const { return m_Col; }

    // The text of a table file's bytes: valid UTF-8 is kept as it is, each
    // invalid sequence reads as U+FFFD, as a decoder would give it.
    static std::string DecodeUtf8(std::string bytes);

    static FieldType FieldTypeOf(std::string_view typeName);
    static const char* FieldTypeName(FieldType type);

private:
    void Init(std::string text, std::string_view sourceName);
    // The current cell (moving the cursor on), nothing for a row past the end.
    std::optional<std::string_view> ReadCurrent() {
        if (m_CurRow != m_CellsRow) LoadRowCells();
        if (m_CurCol >= 0 && m_CurCol < m_Col) {
            const std::size_t col = static_cast<std::size_t>(m_ReadCol[static_cast<std::size_t>(m_CurCol)]);
            if (col < m_RowCells.size()) {
                ++m_CurCol;
                return m_RowCells[col];
            }
        }
        return ReadCurrentChecked();
    }
    std::optional<std::string_view> ReadCurrentChecked();
    void LoadRowCells();

    std::unique_ptr<TxtReader> m_TxtReader;
    std::vector<std::string> m_SchemeNames;
    int m_Col = 0;
    int m_CurRow = 0;
    int m_CurCol = 0;
    std::vector<FieldType> m_FieldTypes;
    std::vector<int> m_ReadCol; // per column: the first column bearing its name
    // The cells of row m_CellsRow (a stored row; empty past the end).
    std::span<const std::string_view> m_RowCells;
    int m_CellsRow = -1;
};

// Describes a table's columns by name and type.
struct TDUniversallySchemeHeader {
    std::map<std::string, int, std::less<>> fieldTypeIndex;
    std::vector<DataStreamReader::FieldType> fieldTypes;
    std::string tableName;

    // 0 when the name is not known.
    int GetFieldTypeIndex(std::string_view fieldName) const {
        const auto it = fieldTypeIndex.find(fieldName);
        return it == fieldTypeIndex.end() ? 0 : it->second;
    }
};

} // namespace Ostrel
