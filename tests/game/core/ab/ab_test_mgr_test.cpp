/*
 * Checks how an A/B configuration in JSON turns into string values and into tables read from other
 * files. Tests that need a configuration write it to a temporary package folder, and ABTestMgr_CHS
 * then answers keys with their defaults or reloads the tables whose default names another file.
 * The configuration instance, the path cache and the sample table are static state, so the fixture
 * resets them around each test. A test that changes the JSON midway has to write it, drop the
 * cached configuration and start a new scope, in that order, before asking the manager again.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/data/FilePath.h"
#include "framework/tables/TDTable.h"
#include "game/core/startup/ABTestModule.h"
#include "game/core/startup/GameMgr.h"
#include "game/core/ab/ABRemoteKeyValueConfig.h"
#include "game/core/ab/ABTestMgr_CHS.h"
#include "platform/engine/Application.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {

// A game table that an A/B table key swaps in the tests.
class TDAbSample {
public:
    // The head index and ReadRow both use Fields(), so column positions and members cannot drift
    // apart when a field is added.
    static Ostrel::FieldSourceMap GetFieldHeadIndex() { return Ostrel::MakeFieldHeadIndex<TDAbSample>(Fields()); }
    void ReadRow(Ostrel::DataStreamReader& r, const std::vector<int>& index) {
        Ostrel::ReadRowFields(*this, r, index, Fields());
    }
    void Reset() {}
    const std::string& id() const { return m_Id; }
    const std::string& value() const { return m_Value; }

private:
    // The array is static inside the function because the returned span does not own it and must
    // stay valid after the call.
    static std::span<const Ostrel::TableField<TDAbSample>> Fields() {
        static const Ostrel::TableField<TDAbSample> fields[] = {{"Id", &TDAbSample::m_Id},
                                                                {"Value", &TDAbSample::m_Value}};
        return fields;
    }
    std::string m_Id;
    std::string m_Value;
};

class TDAbSampleTable : public Ostrel::TDTable<TDAbSampleTable, TDAbSample, std::string> {
public:
    static constexpr Ostrel::TableTraits kTraits{"ab_sample", "TDAbSample", "TDAbSampleTable",
                                                 Ostrel::MissingKeyLog::Warning, Ostrel::RowReset::None};
    // Returns a reference into the row, so the key lives as long as the row does.
    static const std::string& KeyOf(const TDAbSample& row) { return row.id(); }
};

CORBELL_AB_RELOADABLE_TABLE(TDAbSampleTable)

namespace {

namespace fs = std::filesystem;

// The asset and tables live in a packaged folder of the test's own.
class ABTestMgrTest : public ::testing::Test {
protected:
    // mkdtemp fills in the X characters inside pattern and returns null on failure, in which case
    // m_Package stays empty. The streaming path is set and the caches dropped before the scope
    // starts, so the start looks in this folder.
    ABTestMgrTest() {
        std::string pattern = (fs::temp_directory_path() / "corbell-ab-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) m_Package = made;
        Engine::Application::SetStreamingAssetsPath(m_Package.string());
        Ostrel::FilePath::ResetCache();
        ABRemoteKeyValueConfig::ResetInstance();
        m_Scope = std::make_unique<testing::GameStartScope>();
    }
    // The scope goes first, while the folder and paths it may use still exist; then the static
    // state is cleared for the next test. The error_code form of remove_all keeps a failed
    // deletion from throwing out of the destructor.
    ~ABTestMgrTest() override {
        m_Scope.reset();
        ABRemoteKeyValueConfig::ResetInstance();
        TDAbSampleTable::Clear();
        Engine::Application::SetStreamingAssetsPath({});
        Ostrel::FilePath::ResetCache();
        std::error_code ec;
        fs::remove_all(m_Package, ec);
    }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((m_Package / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test reads it.
        std::ofstream(m_Package / relative, std::ios::binary) << text;
    }
    void WriteAsset(const std::string& json) { Write("Resources/ABRemoteConfig.json", json); }

    fs::path m_Package;
    // Built before the constructor body creates the scope, so messages logged during the start are
    // captured as well.
    testing::GameLogCapture log;
    std::unique_ptr<testing::GameStartScope> m_Scope;
};

TEST_F(ABTestMgrTest, EveryKeyGivesItsDefaultWhenItHasValues) {
    WriteAsset(R"({"keyValuePair": [{"key": "special_event", "defaultValue": "on", "values": ["off", "on"]}]})");
    ABTestMgr_CHS* mgr = ABTestMgr_CHS::S();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(log.Count("ABTestMgr_CHS init"), 1);
    EXPECT_EQ(log.Count("Init[ABRemoteConfig]"), 1);
    ASSERT_NE(mgr->config(), nullptr);
    EXPECT_EQ(mgr->config()->keyValuesMap.count("special_event"), 1u);
    // "on" is the second entry in values, so this answer comes from defaultValue and not from the
    // first value listed.
    EXPECT_EQ(mgr->GetValueString("special_event"), "on");
    EXPECT_EQ(mgr->GetValueString("other_key"), "");
    EXPECT_EQ(log.Count("not contain this key: other_key"), 1);
}

TEST_F(ABTestMgrTest, BadEntriesAreSkippedAndARepeatedKeyKeepsItsFirst) {
    struct Case {
        const char* what;
        const char* json;
        const char* value;
        const char* logged;
    } cases[] = {
        {"no values", R"({"keyValuePair": [{"key": "special_event", "defaultValue": "on", "values": []}]})", "", ""},
        {"unknown key", R"({"keyValuePair": [{"key": "no_such_key", "defaultValue": "on", "values": ["on"]}]})", "",
         "skipped"},
        {"repeated", R"({"keyValuePair": [{"key": "special_event", "defaultValue": "a", "values": ["a"]},
                                            {"key": "special_event", "defaultValue": "b", "values": ["b"]}]})",
         "a", "listed twice"},
        {"in both lists", R"({"keyValuePair": [{"key": "special_event", "defaultValue": "a", "values": ["a"]}],
             "tableRemotePair": [{"key": "special_event", "tableClassName": "TDAbSampleTable", "defaultValue": "t", "values": ["t"]}]})",
         "a", "both a value key and a table key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsing must succeed for all four cases: a bad entry costs that entry, not the whole
        // configuration.
        auto config = ABRemoteKeyValueConfig::FromJson(c.json, "ab.json");
        ASSERT_NE(config, nullptr);
        WriteAsset(c.json);
        ABRemoteKeyValueConfig::ResetInstance();
        m_Scope = std::make_unique<testing::GameStartScope>();
        // The log keeps growing across the cases, so the count before is noted and one more is
        // expected. A case with no expected message skips the counting.
        const int before = std::string(c.logged).empty() ? 0 : log.Count(c.logged);
        ASSERT_NE(ABTestMgr_CHS::S(), nullptr);
        // For the key found in both lists the value entry wins, giving "a" and not the table
        // entry's "t".
        EXPECT_EQ(ABTestMgr_CHS::S()->GetValueString("special_event"), c.value);
        if (*c.logged != '\0') {
            EXPECT_EQ(log.Count(c.logged), before + 1);
        }
    }
}

TEST_F(ABTestMgrTest, AMissingAssetLogsOnceAndTheStartStillGoesOn) {
    ABTestModule module;
    // Called directly on a module that was not added to any object, because only the wording of
    // the log line matters here.
    module.OnABLoadFinish(false); // the log form of a false answer
    EXPECT_EQ(log.Count("AB test module load finish : False"), 1);

    ASSERT_NE(ABTestMgr_CHS::S(), nullptr);
    EXPECT_EQ(log.Count("Not Find  ABRemoteConfig, Will Use Default Config."), 1);
    EXPECT_TRUE(ABTestMgr_CHS::dataMap().empty());

    bool answer = false;
    int calls = 0;
    auto* owner = GameMgr::S();
    ASSERT_NE(owner, nullptr);
    // The routine runs up to the callback inside StartRoutine. The frames run afterwards check
    // that the answer is not given a second time.
    owner->StartRoutine(
        ABTestMgr_CHS::S()->CheckABRemoteInit(Ostrel::Run<bool>([&](bool ok) { answer = ok, ++calls; })));
    // Called inside the start, before any frame has passed.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(answer);
    m_Scope->RunFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ABTestMgrTest, ReloadTableReadsOnlyTheTablesWhoseDefaultDiffers) {
    // Three head lines come before the single data row, whose key is "row". The text "from b"
    // marks the rows as coming from this file.
    Write("config/ab_sample_b.txt", "ID\tValue\nstring\tstring\nId\tValue\nrow\tfrom b\n");
    // The default, ab_sample_b, differs from the table's own file name, ab_sample, and that
    // difference is what makes ReloadTable read it.
    WriteAsset(R"({"tableRemotePair": [
        {"key": "special_event", "tableClassName": "TDAbSampleTable", "defaultValue": "ab_sample_b", "values": ["ab_sample", "ab_sample_b"]}]})");
    int calls = 0;
    ASSERT_NE(ABTestMgr_CHS::S(), nullptr);
    ABTestMgr_CHS::S()->ReloadTable(Ostrel::Run<>([&] { ++calls; }));
    // Reading may take some frames, so the test runs until the callback comes, then a few more to
    // catch a repeated call.
    ASSERT_TRUE(m_Scope->RunUntil([&] { return calls > 0; }));
    m_Scope->RunFrames(3);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(TDAbSampleTable::GetData("row"), nullptr);
    EXPECT_EQ(TDAbSampleTable::GetData("row")->value(), "from b");

    // The packaged file as default, or an unknown class: nothing to read, called back at once.
    for (
        const char* json :
        {R"({"tableRemotePair": [{"key": "special_event", "tableClassName": "TDAbSampleTable", "defaultValue": "ab_sample", "values": ["ab_sample", "x"]}]})",
         R"({"tableRemotePair": [{"key": "special_event", "tableClassName": "TDNoSuchTable", "defaultValue": "b", "values": ["a", "b"]}]})"}) {
        WriteAsset(json);
        ABRemoteKeyValueConfig::ResetInstance();
        m_Scope = std::make_unique<testing::GameStartScope>();
        calls = 0;
        ABTestMgr_CHS::S()->ReloadTable(Ostrel::Run<>([&] { ++calls; }));
        // Checked without running a frame, so the callback must come inside ReloadTable when there
        // is nothing to read.
        EXPECT_EQ(calls, 1);
    }
    EXPECT_EQ(log.Count("no table class Corbell.Game.TDNoSuchTable"), 1);
}

} // namespace
} // namespace Corbell::Game
