// The table class pattern on a small table of the test's own: filing by id
// and in file order, duplicates, missing keys, a row whose Reset fails, and
// the parse-aside-then-swap rule (a failed parse keeps what was there).
#include "framework/tables/TDTable.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/framework/tables/table_test_support.h"

namespace Ostrel {
namespace {

using testing::TableLogCapture;
using testing::ToBytes;

class TDSample {
public:
    static FieldSourceMap GetFieldHeadIndex() { return MakeFieldHeadIndex<TDSample>(Fields()); }
    void ReadRow(DataStreamReader& dataR, const std::vector<int>& filedIndex) { ReadRowFields(*this, dataR, filedIndex, Fields()); }
    void Reset() {
        if (m_Name == "bad") throw TableFormatError("name \"bad\" refused");
        m_Derived = m_Score * 2;
    }

    std::int32_t id() const { return m_Id; }
    const std::string& name() const { return m_Name; }
    float score() const { return m_Score; }
    bool on() const { return m_On; }
    float derived() const { return m_Derived; }

private:
    static std::span<const TableField<TDSample>> Fields() {
        static const TableField<TDSample> fields[] = {
            {"Id", &TDSample::m_Id}, {"Name", &TDSample::m_Name}, {"Score", &TDSample::m_Score}, {"On", &TDSample::m_On}};
        return fields;
    }

    std::int32_t m_Id = 0;
    std::string m_Name;
    float m_Score = 0;
    bool m_On = false;
    float m_Derived = 0;
};

class TDSampleTable : public TDTable<TDSampleTable, TDSample, std::int32_t> {
public:
    static constexpr TableTraits kTraits{"sample", "TDSample", "TDSampleTable", MissingKeyLog::Error, RowReset::AfterAdd};
    static std::int32_t KeyOf(const TDSample& row) { return row.id(); }
    // The row hook: the ids of the rows the parse accepted, in file order.
    static void CompleteRowAdd(const TDSample& row) { completed.push_back(row.id()); }
    static inline std::vector<int> completed;
};

// No "On" column; an "Extra" column the row class does not know.
const std::string kHeader = "id\tname\textra\tscore\nint\tstring\tint\tfloat\nId\tName\tExtra\tScore\n";

class TablePatternTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDSampleTable::Clear();
        TDSampleTable::completed.clear();
    }
    void TearDown() override { TDSampleTable::Clear(); }
    TableLogCapture log;
};

std::vector<int> Ids() {
    std::vector<int> ids;
    for (const auto& row : TDSampleTable::dataList()) ids.push_back(row->id());
    return ids;
}

TEST_F(TablePatternTest, FilesRowsByIdAndInFileOrder) {
    TDSampleTable::ParseText(kHeader + "5\tfive\t0\t1.5\n2\ttwo\t0\t2\n5\tagain\t0\t3\n9\tnine\t7\t4\n");
    EXPECT_EQ(TDSampleTable::count(), 3);
    EXPECT_EQ(Ids(), (std::vector<int>{5, 2, 9}));
    EXPECT_EQ(TDSampleTable::completed, Ids()) << "the row hook sees each accepted row once, the duplicate not";
    EXPECT_EQ(TDSampleTable::GetData(5)->name(), "five"); // the first row of an id wins
    EXPECT_FLOAT_EQ(TDSampleTable::GetData(5)->derived(), 3.f); // Reset ran
    EXPECT_FALSE(TDSampleTable::GetData(9)->on());              // no column: the initial value
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Invaild,  TDSampleTable Id already exists 5"), 1);
    EXPECT_EQ(log.Count(Engine::LogKind::Log, "Parse Success TDSample"), 1);
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Warning), 0); // the unknown column is passed over quietly

    EXPECT_EQ(TDSampleTable::GetData(7), nullptr);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Can't find key 7 in TDSample"), 1);
    EXPECT_EQ(TDSampleTable::metaData().tableName(), "sample");
}

TEST_F(TablePatternTest, RowWhoseResetFailsIsSkippedAndTheRestRead) {
    TDSampleTable::ParseText(kHeader + "1\tone\t0\t1\n2\tbad\t0\t1\n3\tthree\t0\t1\n");
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
    EXPECT_EQ(TDSampleTable::completed, Ids()) << "a skipped row never reaches the row hook";
    EXPECT_EQ(TDSampleTable::count(), 2);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Skip row at line 5 of sample (Id 2): name \"bad\" refused"), 1);
    EXPECT_EQ(log.Count("Parse Success TDSample"), 1);
}

TEST_F(TablePatternTest, FailedParseKeepsTheContentsThatWereThere) {
    TDSampleTable::ParseText(kHeader + "1\tone\t0\t1\n2\ttwo\t0\t2\n");
    const auto held = TDSampleTable::GetData(1);

    struct Case {
        std::optional<Bytes> bytes;
        std::string messagePart;
    };
    const Case failures[] = {
        {std::nullopt, "Table file not found: config/sample.txt"},
        {ToBytes(kHeader + "3\tthree\t0\t3\n4\n"), "no cell for column 2"}, // a short row after a good one
        {ToBytes("id\tname\n"), "no field name row"},
    };
    for (const auto& c : failures) {
        try {
            TDSampleTable::Parse(c.bytes);
            ADD_FAILURE() << "no error for " << c.messagePart;
        } catch (const TableFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
        EXPECT_EQ(Ids(), (std::vector<int>{1, 2})) << c.messagePart;
    }

    // A good reload replaces everything; a row taken before stays usable.
    TDSampleTable::ParseText(kHeader + "1\tuno\t0\t1\n");
    EXPECT_EQ(Ids(), (std::vector<int>{1}));
    EXPECT_EQ(TDSampleTable::GetData(1)->name(), "uno");
    EXPECT_EQ(held->name(), "one");
}

TEST_F(TablePatternTest, ParseAsideTouchesNothingUntilItsSwapRuns) {
    TDSampleTable::ParseText(kHeader + "1\told\t0\t1\n");
    const TableCommit swap = TDSampleTable::metaData().onParse()(ToBytes(kHeader + "2\tnew\t0\t1\n"), "sample");
    EXPECT_EQ(Ids(), (std::vector<int>{1}));
    swap();
    EXPECT_EQ(Ids(), (std::vector<int>{2}));
    TDSampleTable::ParseText(kHeader + "3\tlater\t0\t1\n");
    swap(); // a swap runs once
    EXPECT_EQ(Ids(), (std::vector<int>{3}));
}

} // namespace
} // namespace Ostrel
