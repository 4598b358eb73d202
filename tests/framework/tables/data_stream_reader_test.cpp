#include "framework/tables/DataStreamReader.h"

#include <clocale>
#include <cstdint>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/LogSink.h"
#include "tests/framework/tables/table_test_support.h"

namespace Ostrel {
namespace {

using FieldType = DataStreamReader::FieldType;

// Header rows of a three-column table: Id (int), Name (string), Value (float).
const std::string kHeader = "id\tname\tvalue\nint\tstring\tfloat\nId\tName\tValue\n";

struct Row {
    int id = 0;
    std::string name;
    float value = 0;
};

// Reads every data row the way a row class does.
std::vector<Row> ReadRows(DataStreamReader& reader) {
    const FieldSourceMap fields{{"Id", 0}, {"Name", 1}, {"Value", 2}};
    const auto index = reader.GetFieldIndex(fields);
    std::vector<Row> rows;
    for (int n = reader.GetRowCount(); n > 0; --n) {
        Row row;
        for (int c; (c = reader.MoreFieldOnRow()) != -1;) {
            switch (index[static_cast<std::size_t>(c)]) {
                case 0: row.id = reader.ReadInt(); break;
                case 1: row.name = reader.ReadString(); break;
                case 2: row.value = reader.ReadFloat(); break;
                default: reader.SkipField(); break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(DataStreamReaderTest, ReadsHeaderTypesAndRows) {
    DataStreamReader reader(kHeader + "1\tapple\t1.5\n2\tpear\t-2\n");
    EXPECT_EQ(reader.colCount(), 3);
    EXPECT_EQ(reader.GetSchemeName(), (std::vector<std::string>{"Id", "Name", "Value"}));
    EXPECT_EQ(reader.fieldTypes(), (std::vector<FieldType>{FieldType::Int, FieldType::String, FieldType::Float}));
    EXPECT_EQ(reader.NextFiledType(), FieldType::Int);
    ASSERT_EQ(reader.GetRowCount(), 2);
    const auto rows = ReadRows(reader);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].name, "apple");
    EXPECT_FLOAT_EQ(rows[0].value, 1.5f);
    EXPECT_EQ(rows[1].id, 2);
    EXPECT_FLOAT_EQ(rows[1].value, -2.f);
}

TEST(DataStreamReaderTest, CursorWalksColumnsThenMovesToTheNextRow) {
    DataStreamReader reader(kHeader + "1\ta\t2\n3\tb\t4\n");
    EXPECT_EQ(reader.curRow(), 3);
    for (int expected = 0; expected < 3; ++expected) {
        EXPECT_EQ(reader.MoreFieldOnRow(), expected);
        EXPECT_EQ(reader.MoreFieldOnRow(), expected); // never advances by itself
        reader.SkipField();
    }
    EXPECT_EQ(reader.MoreFieldOnRow(), -1);
    EXPECT_EQ(reader.curRow(), 4);
    EXPECT_EQ(reader.MoreFieldOnRow(), 0);
    EXPECT_EQ(reader.ReadInt(), 3);
}

TEST(DataStreamReaderTest, LineEndsAndByteOrderMark) {
    // BOM in the first cell of row 0, CR LF line ends, a CR inside a cell, and
    // a last row without its LF, which is read like the others.
    const std::string text = "\xEF\xBB\xBFid\tname\tvalue\r\nint\tstring\tfloat\r\nId\tName\tValue\r\n"
                             "1\ta\r\t0.5\r\n"
                             "2\tb\t1\n"
                             "3\tc\t2";
    DataStreamReader reader(text);
    EXPECT_EQ(reader.GetSchemeName().back(), "Value");
    EXPECT_EQ(reader.fieldTypes().back(), FieldType::Float);
    const auto rows = ReadRows(reader);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "a\r");
    EXPECT_FLOAT_EQ(rows[0].value, 0.5f);
    EXPECT_EQ(rows[1].name, "b");
    EXPECT_EQ(rows[2].id, 3);
    EXPECT_EQ(rows[2].name, "c");
    EXPECT_FLOAT_EQ(rows[2].value, 2.f);
}

TEST(DataStreamReaderTest, CellConversionsFollowTheReadingCode) {
    // The type row says float and string; the reads decide.
    const std::string text = "a\tb\tc\nfloat\tstring\tbool\nN\tF\tB\n"
                             " 42 \t1.5\t1\n+7\t2.5e1\t True\n1.5\tx\t0\n0x10\t\t-1\n\t.\tyes\n";
    DataStreamReader reader(text);
    const struct { std::int32_t n; float f; bool b; } expected[] = {
        {42, 1.5f, true}, {7, 25.f, true}, {0, 0.f, false}, {0, 0.f, false}, {0, 0.f, false}};
    for (const auto& e : expected) {
        ASSERT_EQ(reader.MoreFieldOnRow(), 0);
        EXPECT_EQ(reader.ReadInt(), e.n);
        ASSERT_EQ(reader.MoreFieldOnRow(), 1);
        EXPECT_FLOAT_EQ(reader.ReadFloat(), e.f);
        ASSERT_EQ(reader.MoreFieldOnRow(), 2);
        EXPECT_EQ(reader.ReadBool(), e.b);
        EXPECT_EQ(reader.MoreFieldOnRow(), -1);
    }
    // Past the last row: the missing values, not an error.
    ASSERT_EQ(reader.MoreFieldOnRow(), 0);
    EXPECT_EQ(reader.ReadInt(), 0);
    EXPECT_EQ(reader.ReadString(), "");
    EXPECT_FALSE(reader.ReadBool());
}

TEST(DataStreamReaderTest, VectorCells) {
    DataStreamReader reader(std::string("a\tb\nstring\tstring\nP\tQ\n1.5,2\t1,2,3\n3\t\n"));
    const struct { float x, y; float qx, qy, qz; } expected[] = {{1.5f, 2, 1, 2, 3}, {3, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    for (const auto& e : expected) { // the third row is past the end: zero vectors
        reader.MoreFieldOnRow();
        const Engine::Vector2 p = reader.ReadVector2();
        reader.MoreFieldOnRow();
        const Engine::Vector3 q = reader.ReadVector3();
        EXPECT_EQ(reader.MoreFieldOnRow(), -1);
        EXPECT_FLOAT_EQ(p.x, e.x);
        EXPECT_FLOAT_EQ(p.y, e.y);
        EXPECT_FLOAT_EQ(q.x, e.qx);
        EXPECT_FLOAT_EQ(q.y, e.qy);
        EXPECT_FLOAT_EQ(q.z, e.qz);
    }
}

TEST(DataStreamReaderTest, ColumnLayoutRules) {
    // Two columns named Id read the first; a fourth name over three columns is
    // ignored; extra cells on a data row are ignored.
    DataStreamReader reader("a\tb\tc\nint\tint\tint\nId\tId\tX\tExtra\n1\t2\t3\t4\t5\n");
    EXPECT_EQ(reader.colCount(), 3);
    EXPECT_EQ(reader.GetFieldIndex({{"Id", 0}, {"Extra", 9}}), (std::vector<int>{0, 0, -1}));
    reader.MoreFieldOnRow();
    EXPECT_EQ(reader.ReadInt(), 1);
    reader.MoreFieldOnRow();
    EXPECT_EQ(reader.ReadInt(), 1);
    reader.MoreFieldOnRow();
    EXPECT_EQ(reader.ReadInt(), 3);
    EXPECT_EQ(reader.MoreFieldOnRow(), -1);

    // A file whose first character is LF has an empty row 0: one column.
    DataStreamReader single("\nint\nId\n5\n");
    EXPECT_EQ(single.colCount(), 1);
    ASSERT_EQ(single.GetRowCount(), 1);
    single.MoreFieldOnRow();
    EXPECT_EQ(single.ReadInt(), 5);
}

TEST(DataStreamReaderTest, EmptyTextIsAnEmptyTable) {
    DataStreamReader reader(std::string(""));
    EXPECT_EQ(reader.colCount(), 0);
    EXPECT_LE(reader.GetRowCount(), 0);
    EXPECT_EQ(reader.MoreFieldOnRow(), -1);
    // Text without any LF is one row: a header without its name row.
    EXPECT_THROW(DataStreamReader(std::string("no line feed at all")), TableFormatError);
}

// Files the reader cannot read raise TableFormatError, with a message that
// says what is wrong, where the table's parse ends.
TEST(DataStreamReaderTest, MalformedFilesRaiseTableFormatError) {
    struct Case {
        std::string text;
        std::string messagePart;
    };
    const Case construction[] = {
        {"a\tb\n", "no field name row"},
        {"a\tb\nint\tint\n", "no field name row"},
        {"a\tb\tc\nint\tint\tint\nId\tName\n", "2 names for 3 columns"},
        {"a\tb\tc\nint\nId\tName\tValue\n", "no cell for column 2"},
    };
    for (const auto& c : construction) {
        try {
            DataStreamReader reader(c.text);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const TableFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }

    // A data row short of a cell: the rows before it are read, then the error.
    DataStreamReader shortRow(kHeader + "1\ta\t1\n2\n3\tc\t3\n");
    std::vector<int> ids;
    try {
        for (const auto& row : ReadRows(shortRow)) ids.push_back(row.id);
        ADD_FAILURE() << "short row not reported";
    } catch (const TableFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("line 5 has 1 cells, no cell for column 2 \"Name\""), std::string::npos) << e.what();
    }

    // No bytes at all (the file was not found).
    DataStreamReader none;
    EXPECT_THROW(none.GetRowCount(), TableFormatError);
    EXPECT_THROW(DataStreamReader(static_cast<const std::vector<std::uint8_t>*>(nullptr)).GetRowCount(), TableFormatError);
}

TEST(DataStreamReaderTest, BytesAreDecodedAsUtf8) {
    const std::string text = kHeader + "1\t\xC3\xA9t\xFF\t0\n";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    DataStreamReader reader(bytes);
    const auto rows = ReadRows(reader);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "\xC3\xA9t\xEF\xBF\xBD"); // the invalid byte reads as U+FFFD

    // Valid text stays byte for byte; each kind of invalid sequence is replaced.
    const std::pair<std::string, bool> names[] = {
        {"plain ascii text longer than eight", true},
        {"\xE4\xB8\xAD\xE6\x96\x87 and \xF0\x9F\x98\x80", true}, // three- and four-byte forms
        {"\xC0\x80", false},         // overlong
        {"ab\xED\xA0\x80", false},  // surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\x80x", false},             // lone continuation byte
        {"x\xE4\xB8", false},        // cut short by the cell end
    };
    for (const auto& [name, valid] : names) {
        DataStreamReader r(kHeader + "1\t" + name + "\t0\n");
        const auto read = ReadRows(r);
        ASSERT_EQ(read.size(), 1u);
        if (valid) {
            EXPECT_EQ(read[0].name, name);
        } else {
            EXPECT_NE(read[0].name.find("\xEF\xBF\xBD"), std::string::npos) << name;
        }
    }
}

TEST(DataStreamReaderTest, RefusesTextPastTheSizeLimit) {
    std::string huge(TxtReader::kMaxBytes + 1, 'x');
    EXPECT_THROW(DataStreamReader{std::move(huge)}, TableFormatError);
}

// A stray empty line among the data (an edited file, a trailing empty line)
// is no row: every later row is still read, and the warning names the table
// and the line.
TEST(DataStreamReaderTest, BlankLinesAmongTheDataAreSkippedWithAWarning) {
    testing::TableLogCapture log;
    DataStreamReader reader(kHeader + "1\ta\t1\n\n2\tb\t2\r\n\r\n3\tc\t3\n\n", "things");
    ASSERT_EQ(reader.GetRowCount(), 3);
    std::vector<int> ids;
    for (const auto& row : ReadRows(reader)) ids.push_back(row.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Blank line 5 skipped in table things"), 1);
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Blank line 7 skipped in table things"), 1);
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Blank line 9 skipped in table things"), 1);

    // Errors after a skipped line give the line of the file.
    DataStreamReader shortRow(kHeader + "1\ta\t1\n\n2\n", "things");
    try {
        ReadRows(shortRow);
        ADD_FAILURE() << "short row not reported";
    } catch (const TableFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("line 6 has 1 cells"), std::string::npos) << e.what();
    }
}

// The files write "."; a process whose locale writes "," reads the same numbers.
TEST(DataStreamReaderTest, FloatsIgnoreTheProcessLocale) {
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) break; // where the machine has one
    }
    DataStreamReader reader(kHeader + "1\ta\t1.5\n2\tb\t2,5\n3\tc\t-0.25e1\n");
    const auto rows = ReadRows(reader);
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(previous);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FLOAT_EQ(rows[0].value, 1.5f);
    EXPECT_FLOAT_EQ(rows[1].value, 0.f); // a comma is no decimal point here
    EXPECT_FLOAT_EQ(rows[2].value, -2.5f);
}

TEST(DataStreamReaderTest, CheckFieldMatchReportsNewAndRemovedFields) {
    std::vector<std::pair<Engine::LogKind, std::string>> lines;
    Engine::LogSink::SetTerminalEnabled(false);
    const int id = Engine::LogSink::AddListener([&](const std::string& m, const std::string&, Engine::LogKind t) { lines.emplace_back(t, m); });
    DataStreamReader reader(kHeader);
    reader.CheckFieldMatch({{"Id", 0}, {"Name", 1}, {"Gone", 2}}, "TDThing");
    Engine::LogSink::RemoveListener(id);
    Engine::LogSink::SetTerminalEnabled(true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, Engine::LogKind::Warning);
    EXPECT_EQ(lines[0].second, "Found a new Field :Value In TDThing");
    EXPECT_EQ(lines[1].first, Engine::LogKind::Error);
    EXPECT_EQ(lines[1].second, "Field :Gone  removed In TDThing");
}

} // namespace
} // namespace Ostrel
