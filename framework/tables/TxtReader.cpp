/*
 * Splits tab-separated text into rows and cells and looks cells up by row and column name.
 * ParseData takes over the text and makes one pass over its TABs and LFs; the cells are views into
 * that text, stored in one flat array that m_RowStart cuts into rows. Lookups by name run from
 * GetData through GetColIndex and GetCell, and the typed readers convert what comes back. Views
 * and spans handed out hold only until the reader parses again, is reset or is destroyed.
 */
#include "framework/tables/TxtReader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fmt/format.h>

#include "framework/foundation/util/Helper.h"
#include "framework/tables/TableFormatError.h"

namespace Ostrel {

namespace {

// Buffers of readers that have finished, kept per thread for the next table
// (the loader's worker parses one table after another): a fresh megabyte
// costs more in page faults than in splitting. Large buffers are let go.
struct SpareBuffers {
    static constexpr std::size_t kKeepBytes = std::size_t{16} << 20;
    static constexpr std::size_t kKeepCount = 2;

    std::vector<std::string> texts;
    std::vector<std::vector<std::string_view>> cells;
    std::vector<std::vector<std::uint32_t>> numbers;

    // Keeps the buffer only if it has storage, is at most 16 MiB and the list holds fewer than
    // two; otherwise it stays with the caller. The contents go, the capacity is what the next
    // reader gains.
    template <typename T>
    static void Give(std::vector<T>& spares, T& buffer, std::size_t bytes) {
        if (bytes == 0 || bytes > kKeepBytes || spares.size() >= kKeepCount) return;
        buffer.clear();
        spares.push_back(std::move(buffer));
    }
    template <typename T>
    static void Take(std::vector<T>& spares, T& buffer) {
        if (spares.empty() || buffer.capacity() != 0) return;
        buffer = std::move(spares.back());
        spares.pop_back();
    }
};

SpareBuffers& Spares() {
    thread_local SpareBuffers spares;
    return spares;
}

// Positions of TAB and LF in the text, a block of 16 bytes at a time.
class DelimiterScan {
public:
    DelimiterScan(const char* text, std::size_t size) : m_Text(text), m_Size(size) { Load(0); }

    // The next delimiter's position, or the text's size when there is none.
    std::size_t Next() {
        // A set bit is a delimiter not yet returned. With block 16 and delimiters at 18 and 23,
        // the mask is binary 10000100: the lowest bit, 2, gives 18, and clearing it leaves bit 7
        // for 23.
        while (m_Mask == 0) {
            if (m_Block + 16 >= m_Size) return m_Size;
            Load(m_Block + 16);
        }
        const std::size_t at = m_Block + static_cast<std::size_t>(__builtin_ctz(m_Mask));
        m_Mask &= m_Mask - 1;
        return at;
    }

private:
    void Load(std::size_t block) {
        m_Block = block;
        m_Mask = 0;
        if (block >= m_Size) return;
#if defined(__SSE2__)
        // Only a full block is loaded at once, since loading a shorter tail would read past the
        // end of the text; the loop below takes the tail, or every block without SSE2. Bit i of
        // the mask stands for byte i in both.
        if (block + 16 <= m_Size) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_Text + block));
            const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
            m_Mask = static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
            return;
        }
#endif
        const std::size_t end = std::min(block + 16, m_Size);
        for (std::size_t i = block; i < end; ++i) {
            if (m_Text[i] == '\t' || m_Text[i] == '\n') m_Mask |= 1u << (i - block);
        }
    }

    const char* m_Text;
    std::size_t m_Size;
    std::size_t m_Block = 0;
    std::uint32_t m_Mask = 0;
};

} // namespace

TxtReader::~TxtReader() {
    SpareBuffers& spares = Spares();
    SpareBuffers::Give(spares.texts, m_FileData, m_FileData.capacity());
    SpareBuffers::Give(spares.cells, m_Cells, m_Cells.capacity() * sizeof(std::string_view));
    SpareBuffers::Give(spares.numbers, m_RowStart, m_RowStart.capacity() * sizeof(std::uint32_t));
    SpareBuffers::Give(spares.numbers, m_RowLine, m_RowLine.capacity() * sizeof(std::uint32_t));
}

std::string TxtReader::TextBuffer(std::size_t size) {
    std::string buffer;
    SpareBuffers::Take(Spares().texts, buffer);
    buffer.reserve(size);
    return buffer;
}

// start_line counts the file's lines from 1 (0 or less: read all), colNameLine and skipBlankFrom
// count them from 0; a negative skipBlankFrom keeps blank lines. Quotes have no meaning here, so a
// TAB or LF inside them still splits. No data returns false and text over the size limit throws,
// both leaving the earlier table in place; empty text returns true with no rows.
bool TxtReader::ParseData(std::optional<std::string> fileData, int start_line, int colNameLine, int skipBlankFrom) {
    if (!fileData) return false;
    if (fileData->size() > kMaxBytes) {
        throw TableFormatError(fmt::format("Table text too large: {} bytes, limit {}", fileData->size(), kMaxBytes));
    }

    Reset();
    if (m_FileData.capacity() != 0) {
        // A buffer of this reader's earlier text: let the next reader have it.
        SpareBuffers::Give(Spares().texts, m_FileData, m_FileData.capacity());
    }
    // Moved in before any cell is made, because the cells point into this string's bytes.
    m_FileData = std::move(*fileData);
    SpareBuffers& spares = Spares();
    SpareBuffers::Take(spares.cells, m_Cells);
    SpareBuffers::Take(spares.numbers, m_RowLine);
    // Reset has just put one element here, so this array has capacity and Take would refuse it;
    // the spare goes through a local instead. The leading 0 is put back because row r runs from
    // m_RowStart[r] to m_RowStart[r + 1].
    if (m_RowStart.capacity() <= 1) {
        std::vector<std::uint32_t> spare;
        SpareBuffers::Take(spares.numbers, spare);
        if (spare.capacity() > 1) {
            m_RowStart = std::move(spare);
            m_RowStart.assign(1, 0);
        }
    }

    const char* const base = m_FileData.data();
    const std::size_t size = m_FileData.size();

    // Count the rows first (memchr is cheap), so the arrays are sized once:
    // rows x columns cells once the first row has given the column count.
    std::size_t lines = 1; // the text after the last LF is a row too
    for (const char* p = base; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(base + size - p)))) != nullptr; ++p) {
        ++lines;
    }
    m_RowStart.reserve(lines + 1);
    m_RowLine.reserve(lines);
    bool reserved = false;

    DelimiterScan scan(base, size);
    std::size_t pos = 0;   // start of the current row
    long long row = 0;     // line feeds passed so far
    // Example, with all lines wanted: "id TAB name LF" and "1 TAB foo LF" make 14 bytes and leave
    // m_RowStart as 0, 2, 4. The last LF moves pos to 14, the size, so no empty third row is
    // stored although lines is 3.
    while (pos < size) {
        const bool wanted = start_line <= 0 || row + 1 >= start_line;
        const std::size_t firstCell = m_Cells.size();
        std::size_t cell = pos;
        // A row ends at its LF, or at the end of the text when the last row
        // has none (it is read like the others).
        std::size_t lf = scan.Next();
        for (; lf < size && base[lf] == '\t'; lf = scan.Next()) {
            // The TABs of an unwanted row still have to be drawn from the scan to reach its LF.
            if (!wanted) continue;
            if (m_Cells.size() >= kMaxCells) {
                Reset();
                throw TableFormatError(fmt::format("Table has too many cells: limit {}", kMaxCells));
            }
            m_Cells.emplace_back(base + cell, lf - cell);
            cell = lf + 1;
        }
        // The lf > pos test keeps the look back inside this row. A line of CR LF alone gives
        // rowEnd == pos and so counts as blank.
        const std::size_t rowEnd = (lf > pos && base[lf - 1] == '\r') ? lf - 1 : lf;

        const bool blank = rowEnd == pos && skipBlankFrom >= 0 && row >= skipBlankFrom;
        if (wanted && blank) {
            // Kept as a line number from 1. A blank line that is not skipped becomes a row with
            // one empty cell.
            m_BlankLines.push_back(static_cast<int>(std::min<long long>(row + 1, INT32_MAX)));
        } else if (wanted) {
            if (m_Cells.size() >= kMaxCells) {
                Reset();
                throw TableFormatError(fmt::format("Table has too many cells: limit {}", kMaxCells));
            }
            // A CR before the LF belongs to no cell (a TAB just before it
            // leaves the last cell empty).
            m_Cells.emplace_back(base + cell, rowEnd > cell ? rowEnd - cell : 0);
            m_RowStart.push_back(static_cast<std::uint32_t>(m_Cells.size()));
            m_RowLine.push_back(static_cast<std::uint32_t>(std::min<long long>(row, UINT32_MAX)));
            if (m_ColCount == 0) m_ColCount = static_cast<int>(m_Cells.size() - firstCell);
            if (!reserved) {
                reserved = true;
                std::size_t estimate = lines;
                // The division keeps the product from overflowing. Three lines of two columns give
                // an estimate of 6 cells; text of n bytes has at most n + 1 cells, hence the
                // second bound below.
                if (m_ColCount > 0 && estimate <= kMaxCells / static_cast<std::size_t>(m_ColCount)) estimate *= static_cast<std::size_t>(m_ColCount);
                m_Cells.reserve(std::min({estimate, size + 1, kMaxCells}));
            }
            // Skipped lines shift the stored rows, so the name line is remembered by its stored
            // index. If that line is not stored, the index stays -1 and lookups by name find
            // nothing.
            if (row == colNameLine) m_ColNameRow = GetRows() - 1;
        }
        ++row;
        pos = lf + 1;
    }
    return true;
}

int TxtReader::GetLine(int row) const {
    if (row >= 0 && row < GetRows()) return static_cast<int>(m_RowLine[static_cast<std::size_t>(row)]) + 1;
    // Past the stored rows: count on from the last one.
    const int last = m_RowLine.empty() ? 0 : static_cast<int>(m_RowLine.back()) + 1;
    return row < 0 ? row + 1 : last + (row - GetRows()) + 1;
}

void TxtReader::Reset() {
    m_FileData.clear();
    m_ColCount = 0;
    m_ColNameRow = -1;
    m_Cells.clear();
    m_RowStart.assign(1, 0);
    m_RowLine.clear();
    m_BlankLines.clear();
}

std::span<const std::string_view> TxtReader::Row(int row) const {
    const std::uint32_t b = m_RowStart[static_cast<std::size_t>(row)];
    const std::uint32_t e = m_RowStart[static_cast<std::size_t>(row) + 1];
    return {m_Cells.data() + b, e - b};
}

std::span<const std::string_view> TxtReader::GetColName() const {
    if (m_ColNameRow < 0) return {};
    return Row(m_ColNameRow);
}

int TxtReader::GetColIndex(std::string_view colName) const {
    const auto names = GetColName();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == colName) return static_cast<int>(i);
    }
    return -1;
}

// A row outside the table or a negative column yields nothing, but a stored row too short for the
// column throws, naming the file line and the column.
std::optional<std::string_view> TxtReader::GetCell(int row, int col) const {
    if (row < 0 || row >= GetRows() || col < 0) return std::nullopt;
    const auto cells = Row(row);
    if (static_cast<std::size_t>(col) >= cells.size()) {
        const auto names = GetColName();
        const std::string_view name = static_cast<std::size_t>(col) < names.size() ? names[static_cast<std::size_t>(col)] : std::string_view();
        throw TableFormatError(fmt::format("Table line {} has {} cells, no cell for column {} \"{}\"",
                                           GetLine(row), cells.size(), col + 1, name));
    }
    return cells[static_cast<std::size_t>(col)];
}

// An unknown column name yields nothing, so the typed readers below return an empty string, 0 or
// false for it; a short row still throws from GetCell.
std::optional<std::string_view> TxtReader::GetData(int row, std::string_view colName) const {
    if (row < 0 || row >= GetRows()) return std::nullopt;
    const int col = GetColIndex(colName);
    if (col < 0) return std::nullopt;
    return GetCell(row, col);
}

// Unlike GetCell, throws for a row or column outside the table. colomu counts from 0, the message
// from 1.
std::string_view TxtReader::GetField(int row, int colomu) const {
    const auto cells = GetARow(row);
    if (colomu < 0 || static_cast<std::size_t>(colomu) >= cells.size()) {
        throw TableFormatError(fmt::format("Table line {} has no cell {}", GetLine(row), colomu + 1));
    }
    return cells[static_cast<std::size_t>(colomu)];
}

std::span<const std::string_view> TxtReader::GetARow(int row) const {
    if (row < 0 || row >= GetRows()) {
        throw TableFormatError(fmt::format("Table has no line {} ({} lines)", row + 1, GetRows()));
    }
    return Row(row);
}

std::string TxtReader::ReadString(int row, std::string_view colName) const {
    const auto cell = GetData(row, colName);
    return cell ? std::string(*cell) : std::string();
}

std::int32_t TxtReader::ReadInt(int row, std::string_view colName) const {
    const auto cell = GetData(row, colName);
    return cell ? Helper::String2Int(*cell) : 0;
}

std::int64_t TxtReader::ReadInt64(int row, std::string_view colName) const {
    const auto cell = GetData(row, colName);
    return cell ? Helper::String2Int64(*cell) : 0;
}

float TxtReader::ReadFloat(int row, std::string_view colName) const {
    const auto cell = GetData(row, colName);
    return cell ? Helper::String2Float(*cell) : 0.0f;
}

bool TxtReader::ReadBool(int row, std::string_view colName) const {
    const auto cell = GetData(row, colName);
    return cell ? Helper::String2Bool(*cell) : false;
}

namespace {

// A missing cell, or one that IsConfigStringValid rejects, gives an empty array; otherwise the
// converted parts keep the order in which ForEachPart passes them.
template <typename T, typename Convert>
std::vector<T> ReadArray(const std::optional<std::string_view>& cell, char split, Convert convert) {
    std::vector<T> result;
    if (!cell || !Helper::IsConfigStringValid(*cell)) return result;
    Helper::ForEachPart(*cell, split, [&](std::string_view part) { result.push_back(convert(part)); });
    return result;
}

} // namespace

std::vector<std::int32_t> TxtReader::ReadIntArray(int row, std::string_view colName, char split) const {
    return ReadArray<std::int32_t>(GetData(row, colName), split, [](std::string_view p) { return Helper::String2Int(p); });
}

std::vector<std::int64_t> TxtReader::ReadInt64Array(int row, std::string_view colName, char split) const {
    return ReadArray<std::int64_t>(GetData(row, colName), split, [](std::string_view p) { return Helper::String2Int64(p); });
}

std::vector<std::string> TxtReader::ReadStringArray(int row, std::string_view colName, char split) const {
    return ReadArray<std::string>(GetData(row, colName), split, [](std::string_view p) { return std::string(p); });
}

} // namespace Ostrel
