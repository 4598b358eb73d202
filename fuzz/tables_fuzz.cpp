// The table file readers on arbitrary bytes: TxtReader's splitting and cell
// reads, and DataStreamReader's header rows and typed cursor reads. A file
// they cannot read may only raise TableFormatError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/tables/DataStreamReader.h"
#include "framework/tables/TableFormatError.h"
#include "framework/tables/TxtReader.h"
#include "platform/engine/LogSink.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogSink::SetTerminalEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first byte steers the run and also stays part of the text. A first byte of 6 calls
    // ParseData with 2, 0 and 3; empty input counts as 0 and gives 0, 0 and -1.
    const int variant = size > 0 ? data[0] : 0;

    try {
        Ostrel::TxtReader txt;
        if (txt.ParseData(text, variant % 4, variant % 3, (variant & 4) ? 3 : -1)) {
            const int rows = txt.GetRows();
            const int cols = txt.GetCols();
            for (int r = 0; r < rows && r < 64; ++r) {
                (void)txt.GetLine(r);
                // Columns run from -1 up to cols itself, so one cell on either side of the table
                // is asked for too; the caps bound the work on large tables.
                for (int c = -1; c <= cols && c < 16; ++c) (void)txt.GetCell(r, c);
            }
            // The row numbers reach outside the table on purpose: rows - 1 is -1 when there are no
            // rows, and rows + 1 lies past the end.
            for (std::string_view name : txt.GetColName()) {
                (void)txt.ReadInt(rows - 1, name);
                (void)txt.ReadFloat(0, name);
                (void)txt.ReadIntArray(rows > 3 ? 3 : 0, name, ',');
                (void)txt.ReadStringArray(rows + 1, name, ';');
            }
        }
    } catch (const Ostrel::TableFormatError&) {
    }

    // A separate try block, so a TableFormatError from TxtReader does not keep DataStreamReader
    // from seeing the same bytes.
    try {
        Ostrel::DataStreamReader reader(text);
        Ostrel::FieldSourceMap fields{{"id", 0}, {"name", 1}, {"value", 2}, {"open", 3}, {"pos", 4}, {"dir", 5}};
        const std::vector<int> index = reader.GetFieldIndex(fields);
        // Shared by all rows, so one input costs at most 4096 cell reads however many rows it
        // claims.
        int budget = 4096;
        for (int n = reader.GetRowCount(); n > 0 && budget > 0; --n) {
            for (int c; (c = reader.MoreFieldOnRow()) != -1 && budget-- > 0;) {
                const int field = c < static_cast<int>(index.size()) ? index[static_cast<std::size_t>(c)] : -1;
                // A column without a known field gets a read picked by its number and the first
                // byte: column 2 with byte 6 gives 8 % 7 = 1, ReadString.
                switch (field < 0 ? (c + variant) % 7 : field) {
                    case 0: (void)reader.ReadInt(); break;
                    case 1: (void)reader.ReadString(); break;
                    case 2: (void)reader.ReadFloat(); break;
                    case 3: (void)reader.ReadBool(); break;
                    case 4: (void)reader.ReadVector2(); break;
                    case 5: (void)reader.ReadVector3(); break;
                    default: reader.SkipField(); break;
                }
            }
        }
    } catch (const Ostrel::TableFormatError&) {
    }
    return 0;
}
