/*
 * Exercises a key and value record that keeps every value as text and stores all cells in a single
 * preferences string of the form "|key:value". A load splits that string into cells, setters
 * change the cells and mark the record dirty, and Save joins them again only when something
 * changed. Many tests restart the record by closing the preferences store and installing a new
 * instance, so that what they read comes from the stored form and not from memory. Callers that
 * use the shared instance go through DataRecord::S().
 */
#include "framework/foundation/data/DataRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/testing/EngineTestScope.h"
#include "platform/prefs/Prefs.h"
#include "tests/framework/foundation/log_capture.h"

using namespace Ostrel;

namespace {

constexpr const char* kKey = DataRecord_Default::kPrefsKey;

class DataRecordTest : public ::testing::Test {
protected:
    // A record loaded from the given stored string, as at a start.
    DataRecord_Default& LoadFrom(const std::string& stored) {
        Engine::Prefs::SetString(kKey, stored);
        return Restart();
    }
    // A new process: the store reopened from its file, a new record loaded.
    DataRecord_Default& Restart() {
        // The store is closed before the new record loads, so Init cannot be served from values
        // that were only held in memory.
        Engine::Prefs::Close();
        auto fresh = std::make_unique<DataRecord_Default>();
        // Taken before the move, which empties the pointer but leaves the object where it is. The
        // reference is good while this record stays installed, so callers stop using it after the
        // next restart.
        DataRecord_Default& ref = *fresh;
        DataRecord::SetInstance(std::move(fresh));
        DataRecord::S().Init();
        return ref;
    }
    // The default text tells a key that was never stored apart from one stored as an empty string.
    static std::string Stored() { return Engine::Prefs::GetString(kKey, "<absent>"); }

    Engine::EngineTestScope m_Engine;
};

TEST_F(DataRecordTest, NothingStoredGivesTheDefaults) {
    IDataRecord& record = DataRecord::S();
    EXPECT_EQ(record.GetInt("missing", 5), 5);
    EXPECT_TRUE(record.GetBool("missing", true));
    EXPECT_EQ(record.GetString("missing", "dflt"), "dflt");
    EXPECT_FLOAT_EQ(record.GetFloat("missing", 2.5f), 2.5f);
}

// Stored strings as a previous run (or a damaged store) left them.
TEST_F(DataRecordTest, LoadsStoredCellsTolerantly) {
    struct Case {
        const char* stored;
        const char* key;
        const char* text;    // GetString with default "<dflt>"
        const char* rebuilt; // GetSerializeData after the load
    };
    // Take "|a:1|b:2|a:3": the pieces are a:1, b:2 and a:3. The third finds a already there and
    // changes its value in place, so the rebuilt text is "|a:3|b:2" and not "|b:2|a:3".
    const Case cases[] = {
        {"|k1:1|k2:0", "k1", "1", "|k1:1|k2:0"},
        {"|url:http://x:8080/a", "url", "http://x:8080/a", "|url:http://x:8080/a"}, // value keeps later ":"
        {"||a:1||", "a", "1", "|a:1"},                                             // empty pieces skipped
        {"|broken|a:2", "a", "2", "|a:2"},                                         // no ":": skipped
        {"|a:1|b:2|a:3", "a", "3", "|a:3|b:2"},                                    // last duplicate wins, first place kept
        {"|:v", "", "v", "|:v"},                                                    // empty key
        {"garbage", "garbage", "<dflt>", ""},
        {"", "a", "<dflt>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Ostrel::testing::LogCapture log;
        DataRecord_Default& record = LoadFrom(c.stored);
        EXPECT_EQ(record.GetString(c.key, "<dflt>"), c.text);
        EXPECT_EQ(record.GetSerializeData(), c.rebuilt);
        // Loading must not count as a change, even where the rebuilt text differs from the stored
        // one; otherwise the next Save would write without any setter having been called.
        EXPECT_FALSE(record.isMapDirty());
    }
    DataRecord_Default& record = LoadFrom("|k1:1|k2:0|k3:yes|k4:");
    // Both fallbacks give the same answers, which proves that the fallback serves only for missing
    // keys. Of the stored texts here only "1" reads as true.
    for (bool fallback : {false, true}) {
        EXPECT_TRUE(record.GetBool("k1", fallback));
        EXPECT_FALSE(record.GetBool("k2", fallback));
        EXPECT_FALSE(record.GetBool("k3", fallback));
        EXPECT_FALSE(record.GetBool("k4", fallback));
    }
    // The key exists, so text that is no number gives 0 and not the caller's default of 9.
    EXPECT_EQ(record.GetInt("k3", 9), 0); // not a number
    EXPECT_EQ(record.GetFloat("k4", 9.0f), 0.0f);
}

TEST_F(DataRecordTest, ValuesAreTextWhoseTypeTheReaderChooses) {
    IDataRecord& record = DataRecord::S();
    record.SetBool("flag", true);
    EXPECT_EQ(record.GetInt("flag", 0), 1);
    EXPECT_EQ(record.GetString("flag", ""), "1");
    // A missing count starts from 0, so adding 3 and then -5 leaves -2.
    record.AddInt("count", 3);
    record.AddInt("count", -5);
    EXPECT_EQ(record.GetString("count", ""), "-2");
    record.SetString("empty", "");
    // An empty value is still a stored cell, so the default is not used.
    EXPECT_EQ(record.GetString("empty", "dflt"), "");
    record.SetInt("neg", -17);
    EXPECT_EQ(record.GetString("neg", ""), "-17");
    record.Save();
    EXPECT_EQ(Stored(), "|flag:1|count:-2|empty:|neg:-17");
}

TEST_F(DataRecordTest, FloatsUseTheGeneralSevenDigitForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Seven significant digits are kept: 123456789 becomes 1.234568E+08, while 1234567 just fits
    // and stays plain. Small numbers change form between 0.0001 and 0.000015, and the exponent has
    // a sign and at least two digits.
    const Case cases[] = {{0.1f, "0.1"},         {-2.5f, "-2.5"},       {1e10f, "1E+10"},
                          {1.5e-5f, "1.5E-05"},  {123456789.0f, "1.234568E+08"}, {0.0001f, "0.0001"},
                          {1234567.0f, "1234567"}, {0.0f, "0"}};
    IDataRecord& record = DataRecord::S();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        record.SetFloat("f", c.value);
        EXPECT_EQ(record.GetString("f", ""), c.text);
        // Compared with the text and not with the original float, because digits beyond the
        // seventh are lost on writing.
        EXPECT_FLOAT_EQ(record.GetFloat("f", -1.0f), std::stof(c.text));
    }
}

TEST_F(DataRecordTest, FloatsThatAreNotFiniteReadBackAsWrittenAfterARestart) {
    IDataRecord& record = DataRecord::S();
    record.SetFloat("up", std::numeric_limits<float>::infinity());
    record.SetFloat("down", -std::numeric_limits<float>::infinity());
    record.SetFloat("none", std::numeric_limits<float>::quiet_NaN());
    record.Save();
    EXPECT_EQ(Stored(), "|up:Infinity|down:-Infinity|none:NaN");
    IDataRecord& again = Restart();
    EXPECT_EQ(again.GetFloat("up", 0.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(again.GetFloat("down", 0.0f), -std::numeric_limits<float>::infinity());
    // NaN is not equal to itself, so this one cannot be compared as the infinities are.
    EXPECT_TRUE(std::isnan(again.GetFloat("none", 0.0f)));
}

TEST_F(DataRecordTest, SurvivesARestartInFirstWriteOrder) {
    DataRecord_Default& first = LoadFrom("|a:1|b:2");
    first.SetInt("c", 3);
    // Overwriting a leaves it in first place; only the new key c goes to the end.
    first.SetString("a", "new");
    first.Save();
    EXPECT_EQ(Stored(), "|a:new|b:2|c:3");

    IDataRecord& again = Restart();
    EXPECT_EQ(again.GetString("a", ""), "new");
    EXPECT_EQ(again.GetInt("b", 0), 2);
    EXPECT_EQ(again.GetInt("c", 0), 3);
}

TEST_F(DataRecordTest, SaveWritesOnlyWhatChanged) {
    IDataRecord& record = DataRecord::S();
    record.SetInt("x", 1);
    record.Save();
    // Whatever is in the store now would be overwritten by a second write.
    Engine::Prefs::SetString(kKey, "|marker:1");
    record.Save();
    EXPECT_EQ(Stored(), "|marker:1");
    record.SetInt("x", 1); // same text still counts as a change
    record.Save();
    // The write replaces the whole string with the record's own cells, so the marker is gone and
    // is not merged in.
    EXPECT_EQ(Stored(), "|x:1");

    // Reset counts as a change too: the Save after it writes an empty string, and the next start
    // finds no cells.
    record.Reset();
    record.Save();
    EXPECT_EQ(Stored(), "");
    EXPECT_EQ(Restart().cellCount(), 0u);
}

// A "|" in a value (or ":"/"|" in a key) would split into other cells at
// the next start and corrupt every later load: such writes are refused.
TEST_F(DataRecordTest, RefusesWritesThatWouldBreakTheStoredForm) {
    DataRecord_Default& record = LoadFrom("|ok:1");
    Ostrel::testing::LogCapture log;
    EXPECT_FALSE(record.SetString("note", "a|b:c"));
    EXPECT_FALSE(record.SetString("a|b", "x"));
    EXPECT_FALSE(record.SetInt("a:b", 1));
    EXPECT_FALSE(record.SetBool("p|q", true));
    EXPECT_FALSE(record.AddInt("r:s", 1));
    // Each of the five refused calls logs one error, whichever setter was used. None leaves a cell
    // or a dirty mark behind.
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Error), 5);
    EXPECT_FALSE(record.isMapDirty());
    EXPECT_EQ(record.cellCount(), 1u);

    // A ":" is allowed in a value because loading splits a piece at its first one: "time:12:30"
    // gives the key time and the value 12:30.
    EXPECT_TRUE(record.SetString("time", "12:30"));
    record.Save();
    DataRecord_Default& again = Restart();
    EXPECT_EQ(again.GetSerializeData(), "|ok:1|time:12:30");
}

TEST_F(DataRecordTest, SetInstanceIgnoresNull) {
    IDataRecord* installed = &DataRecord::S();
    // The instance already installed has to stay, so that S() still has an object to return.
    DataRecord::SetInstance(nullptr);
    EXPECT_EQ(&DataRecord::S(), installed);
    // Asked of a temporary record that is neither installed nor initialised: the path depends on
    // the engine's folder, not on loaded data.
    EXPECT_EQ(DataRecord_Default().GetLocalFilePath(), m_Engine.persistentFolder() + "/Record/dataRecord.bin");
}

} // namespace
