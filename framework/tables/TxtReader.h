// Splits a table text into rows and cells and reads cells by row and column
// name.
//
// Format: a row ends at each LF (a CR directly before the LF is dropped, a CR
// anywhere else stays in its cell); cells are separated by TAB, without
// quoting, escaping or trimming; a row with k TABs has k + 1 cells, so an
// empty row is one empty cell. The end of the text ends the last row as an
// LF would, so a file without its final LF loses nothing. The first stored
// row fixes the column count; the row numbered `colNameLine` gives the
// column names. Empty lines from `skipBlankFrom` on are not stored; their
// line numbers are kept for the caller to report.
//
// Cells are views into the reader's own copy of the text, so the reader is
// neither copied nor moved. The input is bounded (kMaxBytes, kMaxCells):
// tables come from downloads as well as from the package.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel {

class TxtReader {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    static constexpr std::size_t kMaxCells = std::size_t{1} << 23;

    TxtReader() = default;
    TxtReader(const TxtReader&) = delete;
    TxtReader& operator=(const TxtReader&) = delete;
    // Leaves its buffers to the next reader on this thread.
    ~TxtReader();

    // An empty text buffer with room for `size` bytes, reused from a reader
    // that finished on this thread when there is one: copy a table's bytes
    // into it to hand them to ParseData.
    static std::string TextBuffer(std::size_t size);

    // Splits `fileData` into stored rows. False (nothing stored) when there is
    // no data. `start_line` is 1-based: rows numbered below it are skipped (0
    // or 1 keeps every row); `colNameLine` is the 0-based row of the names.
    // Lines (0-based) from `skipBlankFrom` on that are empty (or a lone CR)
    // are skipped and listed in blankLines(); -1 stores every line.
    // Throws TableFormatError when the text is past the size limits.
    bool ParseData(std::optional<std::string> fileData, int start_line, int colNameLine, int skipBlankFrom = -1);

    int GetRows() const { return static_cast<int>(m_RowStart.size()) - 1; }
    int GetCols() const { return m_ColCount; }
    // The 1-based line of the file that stored row `row` came from (rows past
    // the end count on from the last stored line).
    int GetLine(int row) const;
    // 1-based lines of the empty lines that were skipped, in file order.
    const std::vector<int>& blankLines() const { return m_BlankLines; }
    bool HasColName() const { return m_ColNameRow >= 0; }
    // The column-name cells; empty when that row was not read.
    std::span<const std::string_view> GetColName() const;
    // First column named exactly `colName`; -1 when none.
    int GetColIndex(std::string_view colName) const;

    // The cell of `row` under the column `colName`; nothing for a row past
    // the end or an unknown name. Throws TableFormatError when the row has no
    // cell at that column.
    std::optional<std::string_view> GetData(int row, std::string_view colName) const;
    // The same by column index (a negative index reads as an unknown name).
    std::optional<std::string_view> GetCell(int row, int col) const;

    // Cell or row by index; TableFormatError outside the stored data.
    std::string_view GetField(int row, int colomu) const;
    std::span<const std::string_view> GetARow(int row) const;

    std::string ReadString(int row, std::string_view colName) const;
    std::int32_t ReadInt(int row, std::string_view colName) const;
    std::int64_t ReadInt64(int row, std::string_view colName) const;
    float ReadFloat(int row, std::string_view colName) const;
    bool ReadBool(int row, std::string_view colName) const;
    // Empty for a missing cell and for "", "-1", "null", "Null", "NULL";
    // otherwise every piece split at `split`, empty pieces kept.
    std::vector<std::int32_t> ReadIntArray(int row, std::string_view colName, char split) const;
    std::vector<std::int64_t> ReadInt64Array(int row, std::string_view colName, char split) const;
    std::vector<std::string> ReadStringArray(int row, std::string_view colName, char split) const;

private:
    void Reset();
    std::span<const std::string_view> Row(int row) const;

    std::string m_FileData;
    int m_ColCount = 0;
    int m_ColNameRow = -1;                 // stored row that holds the names
    std::vector<std::string_view> m_Cells; // every stored cell, row after row
    std::vector<std::uint32_t> m_RowStart{0}; // row r is m_Cells[m_RowStart[r] .. m_RowStart[r + 1])
    std::vector<std::uint32_t> m_RowLine;     // 0-based file line of each stored row
    std::vector<int> m_BlankLines;
};

} // namespace Ostrel
