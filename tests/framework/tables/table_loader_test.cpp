// The table loader on the simulated clock: the start-up load through a test
// table module on a root actor, reloads through ReadAll, and the rule that a
// table being re-read keeps its old contents until the main thread swaps.
// Workers are held at a gate where a test needs a job still running; tests
// wait for frames, never for time.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/runtime/ExecuteNode.h"
#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/core/Log.h"
#include "framework/tables/AbstractTableModule.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TDAdConfigTable.h"
#include "framework/tables/TDAdNativeViewTable.h"
#include "framework/tables/TDAdPlacementTable.h"
#include "framework/tables/TDAdSceneConfigTable.h"
#include "framework/tables/TDAppConfigTable.h"
#include "framework/tables/TDConstTable.h"
#include "framework/tables/TDGuideTable.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/tables/TDPurchaseTable.h"
#include "framework/tables/TDRemoteConfigTable.h"
#include "framework/tables/TDSocialAdapterTable.h"
#include "framework/tables/TableMgr.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/tables/table_test_support.h"

namespace Ostrel {

enum class LoaderConst : int { MUSIC_BG = 0, SOUND_BUTTONCLICK = 1 };
OSTREL_ENUM_NAMES(LoaderConst, MUSIC_BG, SOUND_BUTTONCLICK)

namespace {

namespace fs = std::filesystem;
using testing::TableLogCapture;

// Every wait below is bounded by a frame count. Simulated frames take no
// real time, so the bound is large and each frame gives the workers a turn.
constexpr int kMaxFrames = 1'000'000;

// Holds a worker inside a parse until the test opens it.
class Gate {
public:
    ~Gate() { Open(); }
    void Open() {
        std::lock_guard lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    bool entered() const { return m_Entered.load(); }
    DTableOnParse Wrap(DTableOnParse inner) {
        return [this, inner](const std::optional<Bytes>& data, std::string_view name) {
            m_Entered = true;
            std::unique_lock lock(m_Mutex);
            m_Changed.wait(lock, [this] { return m_Open; });
            lock.unlock();
            return inner(data, name);
        };
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
    std::atomic<bool> m_Entered{false};
};

class TestRoot : public AbstractModuleMgr {};

class TestTableModule : public AbstractTableModule {
public:
    static inline std::vector<TDTableMetaData> preload;
    static inline std::optional<TDTableMetaData> language;
    int finishCalls = 0;

protected:
    void InitPreLoadTableMetaData() override { TableConfig::preLoadTableArray(preload); }
    void OnTableLoadFinish() override {
        ++finishCalls;
        TDConstTable::InitArrays<LoaderConst>();
        Log::i("Load table finished");
    }
    std::optional<TDTableMetaData> GetLanguageMetaData() override {
        return language ? language : AbstractTableModule::GetLanguageMetaData();
    }
};

void ClearTables() {
    TDConstTable::ResetAll();
    TDRemoteConfigTable::Clear();
    TDPurchaseTable::Clear();
    TDSocialAdapterTable::Clear();
    TDAdConfigTable::Clear();
    TDAdPlacementTable::Clear();
    TDAdNativeViewTable::Clear();
    TDAdSceneConfigTable::Clear();
    TDAppConfigTable::Clear();
    TDAppConfigTable::Reset();
    TDGuideTable::Clear();
    TDGuideStepTable::Clear();
}

const std::string kRemoteHeader = "k\tv\nstring\tstring\nId\tValue\n";

class TableLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearTables();
        TestTableModule::preload.clear();
        TestTableModule::language.reset();
        TableConfig::preLoadTableArray({});
        TableConfig::delayLoadTableArray({});
        FilePath::ResetCache();
        FileMgr::ResetInstance();
        m_Root = Engine::SceneObject::Create("[Game]/GameMgr")->AddComponent<TestRoot>();
    }
    void TearDown() override {
        ClearTables();
        TableConfig::preLoadTableArray({});
        TableConfig::delayLoadTableArray({});
    }

    // A downloaded copy of a table: persistent "Res/config/<name>.txt".
    static void Download(const std::string& name, const std::string& text) {
        const fs::path path = fs::path(FilePath::persistentDataPath4Res()) / "config" / (name + ".txt");
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Runs frames until `done` holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kMaxFrames && !done(); ++i) {
            m_Engine.RunFrames(1);
            std::this_thread::yield();
        }
        return done();
    }

    TestTableModule* AddModule() { return m_Root->AddCom<TestTableModule>(); }

    Engine::EngineTestScope m_Engine;
    TableLogCapture log;
    TestRoot* m_Root = nullptr;
};

TEST_F(TableLoaderTest, StartUpLoadReadsThePackagedTablesAndEveryTableAnswers) {
    TestTableModule::preload = {TDConstTable::metaData(), TDGuideTable::metaData(), TDGuideStepTable::metaData(),
                                TDSocialAdapterTable::metaData(), TDAdConfigTable::metaData(), TDAdPlacementTable::metaData(),
                                TDAppConfigTable::metaData(), TDRemoteConfigTable::metaData(), TDPurchaseTable::metaData()};
    TestTableModule* module = AddModule();
    ASSERT_TRUE(RunUntil([&] { return module->isTableLoadFinish(); }));
    EXPECT_EQ(module->finishCalls, 1);
    EXPECT_EQ(log.Count("Load table finished"), 1);
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Error), 0);
    EXPECT_EQ(log.Count("Parse Success TD"), 9);

    EXPECT_EQ(TDConstTable::QueryString(LoaderConst::SOUND_BUTTONCLICK, ""), "sfx_click");
    EXPECT_EQ(TDRemoteConfigTable::QueryInt("inter_cd", 0), 30);
    EXPECT_EQ(TDRemoteConfigTable::QueryIntList("reward_levels", {}), (std::vector<std::int32_t>{3, 5, 8}));
    EXPECT_EQ(TDPurchaseTable::GetData("no_ads")->androidKey(), "corbell_noads");
    EXPECT_EQ(TDSocialAdapterTable::GetData("share_text_en_Count")->param1(), "2");
    EXPECT_EQ(TDAdConfigTable::GetAdDataByPlatformAndType("ravsdk", AdType::RewardedVideo).size(), 2u);
    EXPECT_EQ(TDAdPlacementTable::GetData("MainInter")->adInterface0(), "Inter0");
    EXPECT_EQ(TDGuideStepTable::GetGuideLastStep(1)->id(), 101);
    EXPECT_EQ(TDGuideTable::GetData(2)->requireGuideId(), 1);
    EXPECT_EQ(TDAppConfigTable::GetConfigHandlerList().size(), 2u);
    // Not listed: empty.
    EXPECT_EQ(TDAdSceneConfigTable::count(), 0);
    EXPECT_EQ(TDAdNativeViewTable::count(), 0);
}

// A downloaded copy wins; a table found nowhere, and a name that would leave
// the config folder, are logged, stay empty, and the job goes on.
TEST_F(TableLoaderTest, DownloadedCopyWinsAndUnreadableTablesDoNotStopTheJob) {
    // An edited copy: a blank line inside, and no LF after its last row.
    Download("remote_config", kRemoteHeader + "inter_cd\t45\n\nlast_row\t7");
    TestTableModule::preload = {TDTableMetaData(TDPurchaseTable::metaData().onParse(), "purchase_gone"),
                                TDTableMetaData(TDGuideTable::metaData().onParse(), "../config/guide"),
                                TDRemoteConfigTable::metaData(), TDConstTable::metaData()};
    TestTableModule* module = AddModule();
    ASSERT_TRUE(RunUntil([&] { return module->isTableLoadFinish(); }));
    EXPECT_EQ(TDRemoteConfigTable::QueryInt("inter_cd", 0), 45);
    EXPECT_EQ(TDRemoteConfigTable::QueryInt("last_row", 0), 7);
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Blank line 5 skipped in table remote_config"), 1);
    EXPECT_EQ(TDConstTable::QueryString(LoaderConst::MUSIC_BG, ""), "bgm_main");
    EXPECT_EQ(TDPurchaseTable::count(), 0);
    EXPECT_EQ(TDGuideTable::count(), 0);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Parse table error TDpurchase_gone"), 1);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Table file not found: config/purchase_gone.txt"), 1);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Refused table name: ../config/guide"), 1);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Parse table error TD../config/guide"), 1);
}

// Work asked to wait for the preload runs once the tables are swapped in and
// the module's finishing step has run; asked with no preload under way, or
// from the finishing step itself, it runs at once; a preload stopped with its
// module drops what waits.
TEST_F(TableLoaderTest, WorkAfterThePreloadWaitsForItsSwap) {
    std::vector<std::string> order;
    TableMgr::S().AfterPreRead(Ostrel::Run<>([&] { order.push_back("idle"); }));
    EXPECT_EQ(order, std::vector<std::string>{"idle"});

    Download("remote_config", kRemoteHeader + "inter_cd\t45\n");
    Gate gate;
    TestTableModule::preload = {TDTableMetaData(gate.Wrap(TDRemoteConfigTable::metaData().onParse()), "remote_config")};
    TestTableModule* module = AddModule();
    ASSERT_TRUE(RunUntil([&] { return gate.entered(); }));
    EXPECT_TRUE(TableMgr::S().isPreReading());
    TableMgr::S().AfterPreRead(Ostrel::Run<>([&] {
        order.push_back(module->finishCalls == 1 ? "after finish" : "before finish");
        order.push_back(TDRemoteConfigTable::QueryInt("inter_cd", 0) == 45 ? "tables in" : "tables missing");
        TableMgr::S().AfterPreRead(Ostrel::Run<>([&] { order.push_back("nested"); }));
    }));
    m_Engine.RunFrames(3);
    EXPECT_EQ(order.size(), 1u);
    gate.Open();
    ASSERT_TRUE(RunUntil([&] { return module->isTableLoadFinish(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"idle", "after finish", "tables in", "nested"}));
    EXPECT_FALSE(TableMgr::S().isPreReading());

    // A second module whose preload is stopped with it: the waiting work is dropped.
    Gate again;
    TestTableModule::preload = {TDTableMetaData(again.Wrap(TDRemoteConfigTable::metaData().onParse()), "remote_config")};
    m_Root->RemoveCom(module);
    module = AddModule();
    ASSERT_TRUE(RunUntil([&] { return again.entered(); }));
    bool ran = false;
    TableMgr::S().AfterPreRead(Ostrel::Run<>([&] { ran = true; }));
    std::atomic<bool> removing{false};
    std::thread opener([&] {
        while (!removing.load()) std::this_thread::yield();
        again.Open();
    });
    removing = true;
    m_Root->RemoveCom(module);
    opener.join();
    m_Engine.RunFrames(3);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(TableMgr::S().isPreReading());
}

// A reload reads aside: until its job is done the old rows stay readable,
// and the new ones appear together at the swap.
TEST_F(TableLoaderTest, ReloadKeepsTheOldContentsReadableUntilTheSwap) {
    TestTableModule* module = AddModule(); // nothing to preload
    ASSERT_TRUE(RunUntil([&] { return module->isTableLoadFinish(); }));
    TDRemoteConfigTable::ParseText(kRemoteHeader + "inter_cd\t30\nold_only\t1\n");
    Download("remote_config", kRemoteHeader + "inter_cd\t45\nnew_only\t2\n");
    Download("const", "i\tk\tv\nint\tstring\tstring\nId\tKey\tValue\n1\tMUSIC_BG\tbgm_new\n");

    Gate gate;
    bool finished = false;
    module->ReloadTable({TDConstTable::metaData(), TDTableMetaData(gate.Wrap(TDRemoteConfigTable::metaData().onParse()), "remote_config")},
                        Ostrel::Run<>([&] { finished = true; }));
    ASSERT_TRUE(RunUntil([&] { return gate.entered(); }));
    m_Engine.RunFrames(3);
    EXPECT_TRUE(TableMgr::S().isLoading());
    EXPECT_FLOAT_EQ(TableMgr::S().tableReadProgress(), 0.5f); // the constants are parsed, the remote table waits
    EXPECT_FALSE(finished);
    EXPECT_EQ(TDRemoteConfigTable::QueryInt("inter_cd", 0), 30);
    EXPECT_NE(TDRemoteConfigTable::GetData("old_only"), nullptr);
    EXPECT_EQ(TDConstTable::GetDataByKey("MUSIC_BG"), nullptr); // even the finished table waits for the swap

    gate.Open();
    ASSERT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_FALSE(TableMgr::S().isLoading());
    EXPECT_EQ(TDRemoteConfigTable::QueryInt("inter_cd", 0), 45);
    EXPECT_NE(TDRemoteConfigTable::GetData("new_only"), nullptr);
    EXPECT_EQ(TDRemoteConfigTable::count(), 2);
    EXPECT_EQ(TDConstTable::GetDataByKey("MUSIC_BG")->value(), "bgm_new");
}

// A module that goes while its reload runs stops it: nothing is swapped in,
// the callback never runs, and the loader no longer says it is loading.
TEST_F(TableLoaderTest, ReloadStoppedWithItsModuleSwapsNothing) {
    TestTableModule* module = AddModule();
    ASSERT_TRUE(RunUntil([&] { return module->isTableLoadFinish(); }));
    TDRemoteConfigTable::ParseText(kRemoteHeader + "inter_cd\t30\n");
    Download("remote_config", kRemoteHeader + "inter_cd\t45\n");

    Gate gate;
    bool finished = false;
    module->ReloadTable({TDTableMetaData(gate.Wrap(TDRemoteConfigTable::metaData().onParse()), "remote_config"),
                         TDConstTable::metaData()},
                        Ostrel::Run<>([&] { finished = true; }));
    ASSERT_TRUE(RunUntil([&] { return gate.entered(); }));
    EXPECT_TRUE(TableMgr::S().isLoading());
    // Removing the module waits for the table its worker is on; the helper
    // lets that parse end once the removal has begun.
    std::atomic<bool> removing{false};
    std::thread opener([&] {
        while (!removing.load()) std::this_thread::yield();
        gate.Open();
    });
    removing = true;
    m_Root->RemoveCom(module);
    opener.join();
    m_Engine.RunFrames(3);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(TableMgr::S().isLoading());
    EXPECT_EQ(TDRemoteConfigTable::QueryInt("inter_cd", 0), 30);
    EXPECT_EQ(TDConstTable::Count(), 0);
}

// Two jobs that list the same table parse on two threads at once, each into
// contents of its own; the table ends whole, as the later swap left it.
TEST_F(TableLoaderTest, TwoJobsListingOneTableEachSwapWholeContents) {
    std::string a = kRemoteHeader, b = kRemoteHeader;
    for (int i = 0; i < 200; ++i) {
        a += "a" + std::to_string(i) + "\t" + std::to_string(i) + "\n";
        b += "b" + std::to_string(i) + "\t" + std::to_string(i) + "\n";
    }
    Download("remote_a", a);
    Download("remote_b", b);
    const DTableOnParse parse = TDRemoteConfigTable::metaData().onParse();

    Gate gateA, gateB;
    std::vector<char> order;
    m_Root->StartRoutine(TableMgr::S().ReadAll({TDTableMetaData(gateA.Wrap(parse), "remote_a")}, Ostrel::Run<>([&] { order.push_back('a'); })));
    m_Root->StartRoutine(TableMgr::S().ReadAll({TDTableMetaData(gateB.Wrap(parse), "remote_b")}, Ostrel::Run<>([&] { order.push_back('b'); })));
    ASSERT_TRUE(RunUntil([&] { return gateA.entered() && gateB.entered(); }));
    gateA.Open();
    gateB.Open();
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));

    ASSERT_EQ(TDRemoteConfigTable::count(), 200);
    const char last = order.back();
    for (const auto& row : TDRemoteConfigTable::dataList()) ASSERT_EQ(row->id().front(), last);
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Error), 0);
}

TEST_F(TableLoaderTest, JobsQueueTheirTablesAndATableListedTwiceEndsWithItsLaterParse) {
    const std::vector<TDTableMetaData> two = {TDConstTable::metaData(), TDGuideTable::metaData()};
    const std::vector<TDTableMetaData> three = {TDGuideStepTable::metaData(), TDPurchaseTable::metaData(), TDRemoteConfigTable::metaData()};
    auto job = TableMgr::CreateTableReadJobs(&two, &three);
    std::vector<std::string> queued;
    for (const auto& params : job->queue()) queued.push_back(params.filePath);
    EXPECT_EQ(queued, (std::vector<std::string>{"config/const.txt", "config/guide.txt", "config/guide_step.txt",
                                                "config/purchase.txt", "config/remote_config.txt"}));
    job->AddJob("nothing", DTableOnParse());
    EXPECT_EQ(job->queue().size(), 5u);
    EXPECT_EQ(TableMgr::CreateTableReadJobs(nullptr, nullptr)->queue().size(), 0u);

    Download("remote_a", kRemoteHeader + "first\t1\n");
    Download("remote_b", kRemoteHeader + "second\t2\n");
    const DTableOnParse parse = TDRemoteConfigTable::metaData().onParse();
    bool finished = false;
    m_Root->StartRoutine(TableMgr::S().ReadAll({TDTableMetaData(parse, "remote_a"), TDTableMetaData(parse, "remote_b")},
                                               Ostrel::Run<>([&] { finished = true; })));
    ASSERT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_EQ(TDRemoteConfigTable::count(), 1);
    EXPECT_NE(TDRemoteConfigTable::GetData("second"), nullptr);
    EXPECT_EQ(log.Count("Parse Success TDRemoteConfig"), 2);

    // An empty list finishes in its first step, with nothing left to read.
    finished = false;
    m_Root->StartRoutine(TableMgr::S().ReadAll({}, Ostrel::Run<>([&] { finished = true; })));
    EXPECT_TRUE(finished);
    EXPECT_FLOAT_EQ(TableMgr::S().tableReadProgress(), 1.0f);
    EXPECT_FALSE(TableMgr::S().isLoading());
}

TEST_F(TableLoaderTest, ReloadAllReadsBothListsBeforeItReturns) {
    TableConfig::preLoadTableArray({TDRemoteConfigTable::metaData()});
    TableConfig::delayLoadTableArray({TDGuideTable::metaData(), TDGuideStepTable::metaData()});
    TableMgr::S().ReloadAll();
    EXPECT_EQ(TDRemoteConfigTable::QueryInt("inter_cd", 0), 30);
    EXPECT_EQ(TDGuideTable::count(), 2);
    EXPECT_EQ(TDGuideStepTable::count(), 2);

    // The synchronous read of one table.
    EXPECT_TRUE(TableReadThreadWork::ReadSync(TDConstTable::metaData().onParse(), "const"));
    EXPECT_EQ(TDConstTable::Count(), 3);
    EXPECT_FALSE(TableReadThreadWork::ReadSync(TDConstTable::metaData().onParse(), "const_gone"));
    EXPECT_EQ(TDConstTable::Count(), 3); // a failed read keeps what was there
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Parse table error TDconst_gone"), 1);
}

// The start-up road as the game takes it: a start node adds the table
// module and finishes once the module says the tables are loaded. Here the
// package has no "purchase" file: logged, the table empty, the load finishes.
class TestLoadTableNode : public ExecuteNode {
public:
    explicit TestLoadTableNode(TestRoot* root) : m_Root(root) {}
    void OnBegin() override {
        Log::i("ExecuteNode:" + className());
        m_Module = m_Root->AddCom<TestTableModule>();
    }
    void OnExecute() override { isFinish(m_Module->isTableLoadFinish()); }

private:
    TestRoot* m_Root;
    TestTableModule* m_Module = nullptr;
};

TEST_F(TableLoaderTest, StartNodeFinishesOnceTheTablesAreLoadedEvenWithAFileMissing) {
    const fs::path package = fs::path(m_Engine.persistentFolder()) / "empty-package";
    fs::create_directories(package / "config");
    Engine::Application::SetStreamingAssetsPath(package.string());
    FilePath::ResetCache();
    FileMgr::ResetInstance();
    Download("const", "i\tk\tv\nint\tstring\tstring\nId\tKey\tValue\n1\tMUSIC_BG\tbgm_dl\n");
    TestTableModule::preload = {TDPurchaseTable::metaData(), TDConstTable::metaData()};

    ExecuteNodeContainer process;
    process.Append(std::make_unique<TestLoadTableNode>(m_Root));
    bool ended = false;
    process.On_ExecuteContainerEndEvent += [&] { ended = true; };
    process.Start();
    const bool finished = RunUntil([&] {
        process.Update();
        return ended;
    });
    Engine::Application::SetStreamingAssetsPath({});
    ASSERT_TRUE(finished);
    EXPECT_EQ(log.Count("ExecuteNode:TestLoadTableNode"), 1);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Parse table error TDpurchase"), 1);
    EXPECT_EQ(TDPurchaseTable::count(), 0);
    EXPECT_EQ(TDConstTable::QueryString(LoaderConst::MUSIC_BG, ""), "bgm_dl");
}

// A language switch during the start-up load reads in a job of its own; the
// module counts as loaded only when both are done.
TEST_F(TableLoaderTest, LanguageSwitchDuringTheStartUpLoad) {
    Gate gate;
    TestTableModule::preload = {TDTableMetaData(gate.Wrap(TDConstTable::metaData().onParse()), "const")};
    TestTableModule::language = TDSocialAdapterTable::metaData(); // stands in for the language table
    int switched = 0;
    const OnEvent listener([&](int, const Args&) { ++switched; });
    EventSystem::S().Register(EngineEventID::OnLanguageTableSwitchFinish, listener);

    TestTableModule* module = AddModule();
    ASSERT_TRUE(RunUntil([&] { return gate.entered(); }));
    EventSystem::S().Send(EngineEventID::OnLanguageChange, MakeArgs(0));
    ASSERT_TRUE(RunUntil([&] { return switched == 1; }));
    EXPECT_EQ(log.Count("OnLanguageSwitchLoadFinish."), 1);
    EXPECT_NE(TDSocialAdapterTable::GetData("board_score"), nullptr);
    m_Engine.RunFrames(2);
    EXPECT_FALSE(module->isTableLoadFinish()); // the start-up load still runs

    gate.Open();
    ASSERT_TRUE(RunUntil([&] { return module->isTableLoadFinish(); }));
    EXPECT_EQ(TDConstTable::QueryString(LoaderConst::MUSIC_BG, ""), "bgm_main");
    EventSystem::S().UnRegister(EngineEventID::OnLanguageTableSwitchFinish, listener);
}

// With the module's own language description: the language table of the
// language chosen now is read and swapped in, then the switch is announced.
TEST_F(TableLoaderTest, LanguageSwitchReadsTheCurrentLanguagesTable) {
    TDLanguageTable::Clear();
    Download("language_fr", "k\tv\nstring\tstring\nid\tvalue\nUI_Hello\tBonjour\n");
    TestTableModule* module = AddModule();
    ASSERT_TRUE(RunUntil([&] { return module->isTableLoadFinish(); }));
    int switched = 0;
    const OnEvent listener([&](int, const Args&) { ++switched; });
    EventSystem::S().Register(EngineEventID::OnLanguageTableSwitchFinish, listener);

    I18Mgr::S().SetLang("fr");
    EventSystem::S().Send(EngineEventID::OnLanguageChange, MakeArgs(0));
    EXPECT_FALSE(module->isTableLoadFinish());
    const bool done = RunUntil([&] { return switched == 1; });
    EventSystem::S().UnRegister(EngineEventID::OnLanguageTableSwitchFinish, listener);
    I18Mgr::S().SetLang("en");
    ASSERT_TRUE(done);
    EXPECT_TRUE(module->isTableLoadFinish());
    EXPECT_EQ(TDLanguageTable::Get("UI_Hello"), "Bonjour");
    TDLanguageTable::Clear();
}

} // namespace
} // namespace Ostrel
