/*
 * Feeds short tab-separated texts to ParseData and reads them back by stored row, by column name
 * and as typed values. The later arguments pick the first line kept, the name row and, optionally,
 * where empty lines begin to be skipped. Row indexes count stored rows, while GetLine and
 * blankLines give line numbers of the text, so the two drift apart once lines are dropped.
 */
#include "framework/tables/TxtReader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/tables/TableFormatError.h"

namespace Ostrel {
namespace {

// Copies the cells into owned strings, so one comparison checks both their number and their text.
std::vector<std::string> Cells(const TxtReader& reader, int row) {
    const auto cells = reader.GetARow(row);
    return {cells.begin(), cells.end()};
}

TEST(TxtReaderTest, SplitsRowsAndCells) {
    TxtReader reader;
    ASSERT_TRUE(reader.ParseData(std::string("a\tb\r\nc\td\nx\r\ty\n\n\t\n\r\ntail\twithout LF"), 0, 0));
    ASSERT_EQ(reader.GetRows(), 7);
    EXPECT_EQ(reader.GetCols(), 2);
    EXPECT_EQ(Cells(reader, 0), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Cells(reader, 1), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(Cells(reader, 2), (std::vector<std::string>{"x\r", "y"})); // only a CR right before LF goes
    EXPECT_EQ(Cells(reader, 3), (std::vector<std::string>{""}));
    EXPECT_EQ(Cells(reader, 4), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Cells(reader, 5), (std::vector<std::string>{""}));
    EXPECT_EQ(Cells(reader, 6), (std::vector<std::string>{"tail", "without LF"})); // the end of the text ends the row
    EXPECT_FALSE(reader.ParseData(std::nullopt, 0, 0));
}

TEST(TxtReaderTest, StartLineSkipsRowsAndNameLineCountsAllRows) {
    TxtReader reader;
    ASSERT_TRUE(reader.ParseData(std::string("skip\tme\tnow\nN1\tN2\nv1\tv2\n"), 2, 1));
    ASSERT_EQ(reader.GetRows(), 2);
    EXPECT_EQ(reader.GetCols(), 2); // from the first stored row
    EXPECT_EQ(reader.GetColIndex("N2"), 1);
    EXPECT_EQ(reader.GetColIndex("n2"), -1);
    EXPECT_EQ(reader.ReadString(1, "N2"), "v2");
}

TEST(TxtReaderTest, ReadsByNameWithMissingValues) {
    TxtReader reader;
    reader.ParseData(std::string("Id\tOn\tList\tBig\n 42 \tTrue\t1#2##3\t9000000000\n-1\t0\tnull\tx\n5\n"), 0, 0);
    EXPECT_EQ(reader.ReadInt(1, "Id"), 42);
    EXPECT_TRUE(reader.ReadBool(1, "On"));
    // The gap between the two # signs still counts as an element: 0 here, an empty string in
    // ReadStringArray.
    EXPECT_EQ(reader.ReadIntArray(1, "List", '#'), (std::vector<std::int32_t>{1, 2, 0, 3}));
    EXPECT_EQ(reader.ReadInt64(1, "Big"), 9000000000LL);
    EXPECT_EQ(reader.ReadInt64Array(1, "Big", '#'), (std::vector<std::int64_t>{9000000000LL}));
    EXPECT_EQ(reader.ReadStringArray(1, "List", '#'), (std::vector<std::string>{"1", "2", "", "3"}));
    EXPECT_TRUE(reader.ReadIntArray(2, "Id", '#').empty());   // "-1"
    EXPECT_TRUE(reader.ReadIntArray(2, "List", '#').empty()); // "null"
    EXPECT_EQ(reader.ReadIntArray(2, "On", '#'), (std::vector<std::int32_t>{0}));
    // Unknown name or row past the end: the missing value.
    EXPECT_EQ(reader.ReadString(1, "Nope"), "");
    EXPECT_EQ(reader.ReadInt(9, "Id"), 0);
    EXPECT_FALSE(reader.ReadBool(-1, "On"));
    EXPECT_TRUE(reader.ReadIntArray(9, "List", '#').empty());
    EXPECT_FALSE(reader.GetData(9, "Id").has_value());
    // A row without the cell is an error.
    EXPECT_EQ(reader.ReadInt(3, "Id"), 5);
    // Row 3 exists but holds only "5", so asking for its second cell throws instead of giving the
    // missing value.
    EXPECT_THROW(reader.ReadString(3, "On"), TableFormatError);
    EXPECT_THROW(reader.GetField(3, 1), TableFormatError);
    EXPECT_THROW(reader.GetARow(4), TableFormatError);
}

TEST(TxtReaderTest, SkipsEmptyLinesFromAGivenLineAndKeepsFileLineNumbers) {
    TxtReader reader;
    // Lines: 1 "h", 2 "" (before the skipping starts: kept), 3 "x", 4 CR only,
    // 5 TAB y, 6 "" at the end.
    ASSERT_TRUE(reader.ParseData(std::string("h\n\nx\n\r\n\ty\n\n"), 0, -1, 2));
    ASSERT_EQ(reader.GetRows(), 4);
    EXPECT_EQ(Cells(reader, 1), (std::vector<std::string>{""}));
    EXPECT_EQ(Cells(reader, 3), (std::vector<std::string>{"", "y"}));
    EXPECT_EQ(reader.blankLines(), (std::vector<int>{4, 6}));
    EXPECT_EQ(reader.GetLine(2), 3);
    EXPECT_EQ(reader.GetLine(3), 5);
    try {
        reader.GetField(2, 1);
        ADD_FAILURE() << "short row not reported";
    } catch (const TableFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace Ostrel
