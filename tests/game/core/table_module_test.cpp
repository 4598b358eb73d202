/*
 * Follows the table module from its preload list to the finished load, under a bare root and with
 * the sample package. Adding the module to the root sets up the load, running frames carries it
 * on, and isTableLoadFinish tells when it is over. The order of the work is read from the captured
 * log. Table rows and the language are global, so the tests clear the level rows and go back to
 * English before they end.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TDConstTable.h"
#include "framework/tables/TDTableMetaData.h"
#include "game/core/base/ConstType.h"
#include "game/core/startup/TableModule.h"
#include "game/core/tables/TDAdViewTables.h"
#include "game/core/tables/TDFamilyTables.h"
#include "game/core/tables/TDGuessnameTable.h"
#include "game/core/tables/TDLevelsTable.h"
#include "game/core/tables/TDWoodshopTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// A bare root actor, so that no start process runs beside the module.
class TestRoot : public Ostrel::AbstractModuleMgr {};

// Keeps the list order, which the comparison below depends on.
std::vector<std::string> Names(const std::vector<Ostrel::TDTableMetaData>& tables) {
    std::vector<std::string> names;
    for (const auto& t : tables) names.push_back(t.tableName());
    return names;
}

TEST(TableModule, PreloadListNamesTheFrameworkTablesThenTheGamesInOrder) {
    GameStartScope scope;
    struct Case {
        const char* prefix;
        const char* language;
        const char* levels;
    };
    // The package has language and level files for fr, no guess-name file for it.
    for (const Case c : {Case{"fr", "language_fr", "levels_fr"}, Case{"it", "language", "levels"}}) {
        // The language has to be set before the list is built, because the build picks the file
        // names. With "it" neither a language nor a level variant is found, so both base names
        // appear.
        Ostrel::I18Mgr::S().SetLang(c.prefix);
        const auto tables = TableModule::BuildPreLoadTableList();
        // Ten framework tables come first, then the six of the game.
        EXPECT_EQ(Names(tables),
                  (std::vector<std::string>{"const", c.language, "guide", "guide_step", "social_adapter", "ad_config",
                                            "ad_placement", "app_config", "remote_config", "purchase", c.levels,
                                            "guessname", "ad_native_view", "ad_scene_config", "woodgame", "woodshop"}))
            << c.prefix;
        // Each entry must carry a parse function, otherwise its file could be read but not turned
        // into rows.
        for (const auto& t : tables) EXPECT_TRUE(static_cast<bool>(t.onParse())) << t.tableName();
    }
    // The language manager is a singleton, so the last prefix of the loop would reach later tests.
    Ostrel::I18Mgr::S().SetLang("en");
    TDLevelsTable::Clear();
}

TEST(TableModule, LoadsEveryListedTableThenBuildsTheConstantArrayAndLogsOnce) {
    GameStartScope scope;
    GameLogCapture log;
    auto* root = Engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
    // The list is already filled when this returns, before any frame has run, while the load
    // itself is still open.
    TableModule* module = root->AddCom<TableModule>();
    EXPECT_FALSE(module->isTableLoadFinish());
    // (Building the list again would be a new choice of the language files.)
    EXPECT_EQ(Ostrel::TableConfig::preLoadTableArray().size(), 16u);

    // Fatal on a timeout, since the checks below read tables that would not be loaded yet.
    ASSERT_TRUE(scope.RunUntil([&] { return module->isTableLoadFinish(); }));
    EXPECT_EQ(log.Count("Load table finished"), 1);
    // One line for each of the 16 listed tables, so none was skipped or parsed twice.
    EXPECT_EQ(log.Count("Parse Success TD"), 16);
    EXPECT_EQ(log.Count("Parse table error"), 0);
    // The worker parses in list order: "const" first, "woodshop" last, then the finish.
    EXPECT_LT(log.IndexOf("Parse Success TDConst"), log.IndexOf("Parse Success TDLevels"));
    EXPECT_LT(log.IndexOf("Parse Success TDWoodgame"), log.IndexOf("Parse Success TDWoodshop"));
    EXPECT_LT(log.IndexOf("Parse Success TDWoodshop"), log.IndexOf("Load table finished"));
    EXPECT_EQ(log.Count("The wood-shop table is empty"), 0);
    // The game's sample tables.
    ASSERT_NE(TDLevelsTable::GetData(501), nullptr);
    // Several follow-up ids stay one text, separated by semicolons.
    EXPECT_EQ(TDLevelsTable::GetData(501)->jumpto(), "502;503");
    EXPECT_EQ(TDWoodshopTable::GetPrice("Bomb"), 30);
    EXPECT_EQ(TDGuessnameTable::count(), 4);
    EXPECT_EQ(TDAdSceneConfigTable::count(), 2);
    EXPECT_EQ(TDAchievementTable::count(), 0) << "not in the list";
    // The constant array has one slot per ConstType member, filled by name.
    EXPECT_EQ(Ostrel::TDConstTable::arrayLength(), 19);
    EXPECT_EQ(Ostrel::TDConstTable::QueryString(ConstType::MUSIC_BG, "none"), "bgm_main");
    EXPECT_EQ(Ostrel::TDConstTable::QueryString(ConstType::SOUND_BUTTONCLICK, "none"), "sfx_click");
    // A slot without a row answers the default that the caller passes.
    EXPECT_EQ(Ostrel::TDConstTable::QueryString(ConstType::SOUND_HIT, "none"), "none");  // no row

    // Further frames must not report the finish again.
    scope.RunFrames(5);
    EXPECT_EQ(log.Count("Load table finished"), 1);
    TDLevelsTable::Clear();
}

// A package whose config folder lacks some tables (copied from the real
// one); made before the engine scope, whose world reset makes the file
// manager read its folders again.
class PackageWithout {
public:
    // The real path is read before it is replaced below, as the copy needs it as its source.
    explicit PackageWithout(const std::vector<std::string>& missing) {
        namespace fs = std::filesystem;
        const fs::path source = Engine::Application::streamingAssetsPath();
        // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
        // buffer of our own.
        std::string pattern = (fs::temp_directory_path() / "corbell-package-XXXXXX").string();
        m_Folder = ::mkdtemp(pattern.data());
        fs::copy(source / "config", m_Folder / "config", fs::copy_options::recursive);
        // Removing a file that does not exist is no error here, so a misspelled name would pass
        // unnoticed. The test therefore checks for the missing file itself.
        for (const auto& name : missing) fs::remove(m_Folder / "config" / (name + ".txt"));
        m_Old = source.string();
        Engine::Application::SetStreamingAssetsPath(m_Folder.string());
    }
    ~PackageWithout() {
        // The path is switched away before the folder it names is deleted.
        Engine::Application::SetStreamingAssetsPath({});
        // With an error code remove_all reports a failed removal without throwing, and an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }

private:
    std::filesystem::path m_Folder;
    std::string m_Old;
};

TEST(TableModule, AMissingWoodShopFileStillFinishesWithAnErrorAndNothingForSale) {
    // Declared first and so destroyed last, which keeps the folder in place until the engine scope
    // has ended.
    PackageWithout package({"woodshop"}); // before the scope's world reset
    GameStartScope scope;
    TDWoodshopTable::Clear(); // as at a start: a table whose file is missing stays empty
    // Shows that the file manager sees the reduced package: one file is gone, its neighbour is
    // still there. Otherwise the checks below could pass or fail for another reason.
    ASSERT_FALSE(Ostrel::FileMgr::S().FileExists("config/woodshop.txt")) << Ostrel::FilePath::streamingAssetsPath();
    ASSERT_TRUE(Ostrel::FileMgr::S().FileExists("config/woodgame.txt"));
    GameLogCapture log;
    auto* root = Engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
    TableModule* module = root->AddCom<TableModule>();
    ASSERT_TRUE(scope.RunUntil([&] { return module->isTableLoadFinish(); }));
    EXPECT_EQ(log.Count("Load table finished"), 1);
    // The missing file costs one error line that carries the file name, and the load goes on to
    // its end.
    EXPECT_EQ(log.Count("Parse table error TDwoodshop"), 1);
    EXPECT_EQ(log.Count("The wood-shop table is empty: the prop shop sells nothing"), 1);
    // The warning comes before the finish, so whoever waits for the finish finds it already
    // logged.
    EXPECT_LT(log.IndexOf("The wood-shop table is empty"), log.IndexOf("Load table finished"));
    // An item without a row costs 0, so callers can't tell a missing price from a free item by
    // this value.
    EXPECT_EQ(TDWoodshopTable::GetPrice("Bomb"), 0);
    TDLevelsTable::Clear();
}

} // namespace
} // namespace Corbell::Game

namespace Corbell::Game {
namespace {

TEST(TableModule, ALanguageChangeKeepsTheLevelRowsOfTheLanguageChosenAtStart) {
    GameStartScope scope;
    GameLogCapture log;
    Ostrel::I18Mgr::S().SetLang("fr");
    auto* root = Engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
    TableModule* module = root->AddCom<TableModule>();
    ASSERT_TRUE(scope.RunUntil([&] { return module->isTableLoadFinish(); }));
    ASSERT_NE(TDLevelsTable::GetData(100), nullptr);
    EXPECT_EQ(TDLevelsTable::GetData(100)->keyword(), "Enfermée dehors");

    Ostrel::I18Mgr::S().SetLang("en");
    // Sent by hand, because the test needs the module to react to the change and reload its
    // language table.
    Ostrel::EventSystem::S().Send(Ostrel::EngineEventID::OnLanguageChange);
    // The finish flag may still be true from the first load, so the log line is what shows that
    // the switch is done.
    ASSERT_TRUE(
        scope.RunUntil([&] { return module->isTableLoadFinish() && log.Count("OnLanguageSwitchLoadFinish.") == 1; }));
    // The rows are still French and the level table was parsed only once, so the switch to English
    // left them alone.
    EXPECT_EQ(TDLevelsTable::GetData(100)->keyword(), "Enfermée dehors");
    EXPECT_EQ(log.Count("Parse Success TDLevels"), 1);
    TDLevelsTable::Clear();
}

} // namespace
} // namespace Corbell::Game
