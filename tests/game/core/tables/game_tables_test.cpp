/*
 * Feeds small table texts to the game's tables and checks the rows, prices, random draws and log
 * lines that come out. Other tests let a table pick its file by language, from the package or from
 * a downloaded copy, and a second fixture serves level files from a local HTTP server. Parsed rows
 * are held statically by each table class, so the fixtures clear them around the tests. Loading
 * through the metadata takes two calls: the first parses the bytes, the second puts the rows in
 * place.
 */
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/tables/I18Mgr.h"
#include "game/core/ab/ABTestMgr_CHS.h"
#include "game/core/tables/TDAdViewTables.h"
#include "game/core/tables/TDFamilyTables.h"
#include "game/core/tables/TDGuessnameTable.h"
#include "game/core/tables/TDLevelsTable.h"
#include "game/core/tables/TDWoodgameTable.h"
#include "game/core/tables/TDWoodshopTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/Random.h"
#include "platform/net/Http.h"
#include "platform/net/local_http_server.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// A table file: the column row, the type row, the names, then the rows.
std::string TableText(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows) {
    // Puts tabs between the cells and none at the end, so {"a", "b"} becomes "a", a tab, "b" and a
    // newline. An extra tab would count as one more cell.
    auto line = [](const std::vector<std::string>& cells) {
        std::string out;
        for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "\t" : "") + cells[i];
        return out + "\n";
    };
    std::vector<std::string> types(names.size(), "string");
    std::string text = line(names) + line(types) + line(names);
    for (const auto& row : rows) text += line(row);
    return text;
}

// Writes a downloaded copy, which the file manager finds before the package.
void WriteDownloaded(const std::string& name, const std::string& text) {
    const std::filesystem::path path =
        std::filesystem::path(Ostrel::FilePath::persistentDataPath4Res()) / "config" / (name + ".txt");
    // Opening an output stream does not create missing folders.
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete when the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test an engine scope, a log capture and empty tables.
class GameTablesTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the clear already happens inside the engine
    // scope. It removes level rows that tests elsewhere may have left.
    GameTablesTest() { TDLevelsTable::Clear(); }
    ~GameTablesTest() override {
        TDLevelsTable::Clear();
        // The functions share one signature, which lets a single loop call them. A test that fills
        // a table not named here has to clear it itself.
        for (auto clear : {&TDWoodgameTable::Clear, &TDWoodshopTable::Clear, &TDGuessnameTable::Clear,
                           &TDAdNativeViewTable::Clear, &TDAdSceneConfigTable::Clear})
            clear();
        Ostrel::I18Mgr::S().SetLang("en");
    }
    // The scope stands before the log, so the capture ends first, while the engine is still up.
    GameStartScope scope;
    GameLogCapture log;
};

// ---- level table ----

TEST_F(GameTablesTest, LevelRowsReadByColumnNameInAnyOrderWithExtraColumnsSkipped) {
    // The order is not that of the real file, and "Note" is a column that the table does not know.
    const std::vector<std::string> names = {"Jumpto",      "Talk", "Note", "LevelID", "ParagraphID",
                                            "Picturename", "Icon", "Name", "Keyword"};
    // ParagraphID is the key and LevelID is not: the first two rows share level 1 and both stay,
    // while the third repeats id 5 and is dropped, which leaves two rows.
    TDLevelsTable::ParseText(TableText(names, {{"2;3", "Hi", "ignored", "1", "1", "pic", "head", "Ann", "Title"},
                                               {"1", "Bye", "ignored", "1", "5", "", "", "", ""},
                                               {"0", "Again", "ignored", "2", "5", "", "", "", ""}}));
    ASSERT_EQ(TDLevelsTable::count(), 2);
    const auto row = TDLevelsTable::GetData(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->jumpto(), "2;3");
    EXPECT_EQ(row->talk(), "Hi");
    EXPECT_EQ(row->levelID(), 1);
    EXPECT_EQ(row->picturename(), "pic");
    EXPECT_EQ(row->icon(), "head");
    EXPECT_EQ(row->name(), "Ann");
    EXPECT_EQ(row->keyword(), "Title");
    // The first row of id 5 wins.
    EXPECT_EQ(TDLevelsTable::GetData(5)->talk(), "Bye");
    // The list must agree with the lookup by id, so the repeated row may not show up here either.
    EXPECT_EQ(TDLevelsTable::dataList().size(), 2u);
    EXPECT_EQ(log.Count("Invaild,  TDLevelsTable Id already exists 5"), 1);
    EXPECT_EQ(log.Count("Parse Success TDLevels"), 1);

    // An unknown id answers null and logs it, so callers have to test the result.
    EXPECT_EQ(TDLevelsTable::GetData(77), nullptr);
    EXPECT_EQ(log.Count("Can't find key 77 in TDLevels"), 1);
}

TEST_F(GameTablesTest, ABadLevelRowIsRefusedAloneWithAnErrorNamingItsLine) {
    const std::vector<std::string> names = {"ParagraphID", "LevelID", "Talk", "Jumpto"};
    TDLevelsTable::ParseText(TableText(names, {{"10", "1", "Hello", "11"},
                                               {"11", "1"}, // line 5: short of two cells
                                               {"12", "99999999999999999999", "Garbled", "1"},
                                               {"x", "1", "No key", "1"},
                                               {"14", "", "No level", "1"},
                                               {"15", "2", "Fine", "1"}}));
    EXPECT_EQ(TDLevelsTable::count(), 2);
    ASSERT_NE(TDLevelsTable::GetData(10), nullptr);
    EXPECT_EQ(TDLevelsTable::GetData(10)->talk(), "Hello");
    ASSERT_NE(TDLevelsTable::GetData(15), nullptr);
    EXPECT_EQ(TDLevelsTable::GetData(15)->levelID(), 2);
    // The line reports the cells found against the columns named, here 2 of 4.
    EXPECT_EQ(log.Count("Level table levels: line 5 refused, 2 of 4 cells"), 1);
    // A value out of range is refused, not cut to the nearest int, which would put the row into a
    // wrong level.
    EXPECT_EQ(log.Count("line 6 refused, LevelID \"99999999999999999999\" is no whole number in range"), 1);
    EXPECT_EQ(log.Count("line 7 refused, ParagraphID \"x\""), 1);
    EXPECT_EQ(log.Count("line 8 refused, LevelID \"\""), 1);
    EXPECT_EQ(log.Count("Parse Success TDLevels"), 1);
    // A file without a bad row reads as it always did.
    TDLevelsTable::ParseText(TableText(names, {{"10", "1", "Hello", "11"}}));
    // A new parse replaces the rows, it does not add to them: one row is left, not three. The
    // count of refusals below covers both parses and stays at 4.
    EXPECT_EQ(TDLevelsTable::count(), 1);
    EXPECT_EQ(log.Count("refused"), 4);
}

TEST_F(GameTablesTest, TheLevelFileIsTheLanguageVariantWhenItExistsElseTheBase) {
    // One key column is enough for a file that is only looked for by name.
    WriteDownloaded("levels_de", TableText({"ParagraphID"}, {{"1"}}));
    struct Case {
        const char* prefix;
        const char* table;
        // True where the prefix is malformed. "it" is a well-formed code that merely has no file,
        // so it falls back without a warning.
        bool warned;
    };
    const Case cases[] = {
        {"fr", "levels_fr", false}, // packaged
        {"de", "levels_de", false}, // downloaded
        {"it", "levels", false},    // neither
        {"../x", "levels", true},   // not a language code: never part of a path
        {"e1", "levels", true},
    };
    for (const Case& c : cases) {
        Ostrel::I18Mgr::S().SetLang(c.prefix);
        // The log grows over the whole loop, so each case compares with the counts taken just
        // before it.
        const int before = log.Count("pelko  ");
        const int warnings = log.Count("Language prefix is no lower-case language code");
        EXPECT_EQ(TDLevelsTable::GetLevelMetaData().tableName(), c.table) << c.prefix;
        EXPECT_EQ(log.Count("pelko  "), before + 1) << "every choice logs the prefix";
        EXPECT_EQ(log.Count("Language prefix is no lower-case language code"), warnings + (c.warned ? 1 : 0))
            << c.prefix;
    }
    EXPECT_EQ(log.Count("pelko  fr"), 1);
    // The prefix line is logged as an error although nothing failed, and this keeps that kind
    // fixed.
    const auto errors = log.OfType(Engine::LogKind::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "pelko  fr"), errors.end());
}

TEST_F(GameTablesTest, TheChosenLevelFileParsesThroughTheChoice) {
    Ostrel::I18Mgr::S().SetLang("fr");
    const auto meta = TDLevelsTable::GetLevelMetaData();
    // The first call parses the bytes and returns a second function. The last pair of brackets
    // runs that one, which makes the rows visible.
    meta.onParse()(Ostrel::FileMgr::S().ReadSync(Ostrel::TableHelper::GetTableFilePath(meta.tableName())),
                   meta.tableName())();
    ASSERT_GT(TDLevelsTable::count(), 0);
    EXPECT_EQ(TDLevelsTable::GetData(100)->keyword(), "Enfermée dehors");
    // An entry of an earlier choice is dropped when it finishes late.
    const auto later = TDLevelsTable::GetLevelMetaData();
    // The new choice made the first entry stale, even though the language is the same. Its empty
    // bytes would otherwise replace the French rows, so the unchanged title shows that the late
    // result was dropped.
    meta.onParse()(Ostrel::Bytes{}, meta.tableName())();
    EXPECT_EQ(TDLevelsTable::GetData(100)->keyword(), "Enfermée dehors");
    EXPECT_EQ(log.Count("for an earlier choice dropped"), 1);
}

// Adds a local server and the cloud settings to the table fixture. Only the base level file is
// served, so with French set the request for levels_fr.txt fails unless a test adds that path.
class LevelCloudTest : public GameTablesTest {
protected:
    LevelCloudTest() {
        // The identifier and the settings are global, so the old values are kept and put back by
        // the destructor.
        m_OldId = Engine::Application::identifier();
        // The identifier is the first folder of the cloud path, so it has to match the paths
        // served below.
        Engine::Application::identifier("com.test.levels");
        m_OldUrl = Ostrel::AppConfig::S()->m_CloudUtl;
        m_OldCloud = Ostrel::AppConfig::S()->m_IsCloudLevel;
        Ostrel::AppConfig::S()->m_IsCloudLevel = true;
        // The handler reads baseBody when a request comes in, not when it is registered.
        server.Get("/com.test.levels/levels.txt",
                   [this](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = baseBody; });
        server.Start();
        Ostrel::AppConfig::S()->m_CloudUtl = server.Url("");
        Ostrel::I18Mgr::S().SetLang("fr");
    }
    ~LevelCloudTest() override {
        // Ends requests that are still running while the server and the engine scope exist, since
        // the members go away only after this body.
        Engine::Http::AbortAll();
        Engine::Application::identifier(m_OldId);
        Ostrel::AppConfig::S()->m_CloudUtl = m_OldUrl;
        Ostrel::AppConfig::S()->m_IsCloudLevel = m_OldCloud;
    }
    // The start-up load of a choice, parsed and swapped at once.
    static void LoadLocal(const Ostrel::TDTableMetaData& meta, const std::string& text) {
        // Takes the text in place of a file, so a test decides when the local load finishes
        // compared with the cloud copy.
        meta.onParse()(Ostrel::Bytes(text.begin(), text.end()), meta.tableName())();
    }
    // The limit of 200 ends a wait whose condition never comes true, and the result is then false.
    bool RunUntil(const std::function<bool()>& done) { return RunFramesUntil(done, 200); }

    LocalHttpServer server;
    // Two rows, where the local tables of these tests have one, so the count alone tells which
    // copy is in place.
    std::string baseBody = TableText({"ParagraphID", "Talk"}, {{"1", "from the cloud"}, {"2", "also"}});
    std::string m_OldId, m_OldUrl;
    bool m_OldCloud = false;
};

TEST_F(LevelCloudTest, AMissingLanguageFileFallsBackToTheBaseFileWhichReplacesTheRows) {
    const auto meta = TDLevelsTable::GetLevelMetaData();
    LoadLocal(meta, TableText({"ParagraphID", "Talk"}, {{"1", "local"}}));
    // Holds on to the row object itself, to see what happens to it when the table is replaced.
    const auto held = TDLevelsTable::GetData(1);
    ASSERT_EQ(held->talk(), "local");
    // A hit on the server comes before the answer is parsed, so the wait also asks for the new row
    // count.
    ASSERT_TRUE(
        RunUntil([&] { return server.hits("/com.test.levels/levels.txt") == 1 && TDLevelsTable::count() == 2; }));
    // The language variant was tried once before the base file was asked for.
    EXPECT_EQ(server.hits("/com.test.levels/levels_fr.txt"), 1);
    EXPECT_EQ(TDLevelsTable::GetData(1)->talk(), "from the cloud");
    EXPECT_EQ(held->talk(), "local") << "a row held by a running chat stays valid";
    // A local load of the same choice that finishes later keeps the cloud copy.
    LoadLocal(meta, TableText({"ParagraphID", "Talk"}, {{"1", "late local"}}));
    EXPECT_EQ(TDLevelsTable::GetData(1)->talk(), "from the cloud");
}

TEST_F(LevelCloudTest, ACloudCopyThatDoesNotParseOrHoldsNoRowIsDropped) {
    struct Case {
        const char* name;
        std::string body;
        const char* error;
    };
    const Case cases[] = {
        {"no table", "<html>error page</html>", "Cloud level table does not parse, the rows stay"},
        {"headers only", TableText({"ParagraphID", "Talk"}, {}), "Cloud level table holds no row, the rows stay"},
    };
    for (const Case& c : cases) {
        // Each case starts without rows, so the "local" text checked below comes from its own
        // load.
        TDLevelsTable::Clear();
        // Serves the language variant, which the fixture leaves out, so that the request succeeds
        // and only the content is at fault.
        server.Get("/com.test.levels/levels_fr.txt",
                   [&](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = c.body; });
        const auto meta = TDLevelsTable::GetLevelMetaData();
        LoadLocal(meta, TableText({"ParagraphID", "Talk"}, {{"1", "local"}}));
        const int before = log.Count(c.error);
        // The rows are meant to stay as they are, so the error line is the only sign that the copy
        // has arrived and was judged.
        ASSERT_TRUE(RunUntil([&] { return log.Count(c.error) == before + 1; })) << c.name;
        EXPECT_EQ(TDLevelsTable::GetData(1)->talk(), "local") << c.name;
        EXPECT_EQ(TDLevelsTable::count(), 1) << c.name;
    }
    EXPECT_EQ(server.hits("/com.test.levels/levels.txt"), 0) << "a received copy asks for no fallback";
}

TEST_F(LevelCloudTest, NoCloudRequestWhenTheSettingIsOff) {
    // Switches off what the fixture switched on, before the level file is chosen.
    Ostrel::AppConfig::S()->m_IsCloudLevel = false;
    TDLevelsTable::GetLevelMetaData();
    // The condition is never true, so this uses up the whole limit and gives an unwanted request
    // time to reach the server.
    RunUntil([] { return false; });
    EXPECT_EQ(server.hits("/com.test.levels/levels_fr.txt"), 0);
    EXPECT_EQ(server.hits("/com.test.levels/levels.txt"), 0);
}

// ---- wood tables ----

TEST_F(GameTablesTest, WoodShopPricesByItemTypeIgnoringCase) {
    // Rows 1 and 2 name the same type in different case, and the first one sets the price of 30.
    // The Rotate row repeats id 1 and is dropped, so Rotate costs 0. The row without a type is
    // kept but not found by an empty type.
    TDWoodshopTable::ParseText(TableText({"Id", "Price", "Comment", "ItemType"}, {{"1", "30", "x", "Bomb"},
                                                                                  {"2", "50", "y", "bomb"},
                                                                                  {"1", "99", "z", "Rotate"},
                                                                                  {"3", "40", "", ""},
                                                                                  {"4", "25", "", "Clear"}}));
    struct Case {
        const char* type;
        int price;
    };
    const Case cases[] = {{"BOMB", 30}, {"bomb", 30}, {"Rotate", 0}, {"clear", 25}, {"", 0}, {"Hammer", 0}};
    // Taken after the parse, whose own lines are not part of what is checked.
    const int lines = static_cast<int>(log.lines().size());
    for (const Case& c : cases) EXPECT_EQ(TDWoodshopTable::GetPrice(c.type), c.price) << c.type;
    EXPECT_EQ(static_cast<int>(log.lines().size()), lines) << "price lookups log nothing";
    // Of the five rows only the one with the repeated id is missing.
    EXPECT_EQ(TDWoodshopTable::count(), 4);
    EXPECT_EQ(log.Count("Invaild,  TDWoodshopTable Id already exists 1"), 1);
}

TEST_F(GameTablesTest, WoodGameDrawsFromTheFirstRangeOfTheType) {
    // Covers a range of one value, a second row of the same type in other case, a range with its
    // ends swapped, and one that reaches the largest int.
    TDWoodgameTable::ParseText(TableText({"Id", "ItemType", "Note", "Min", "Max"},
                                         {{"1", "Box", "a", "5", "5"},
                                          {"2", "FreeTime", "b", "1", "3"},
                                          {"3", "freetime", "c", "100", "200"},
                                          {"4", "Reverse", "d", "9", "2"},
                                          {"5", "Top", "e", std::to_string(INT_MAX - 1), std::to_string(INT_MAX)}}));
    // A fixed seed makes the draws the same in each run.
    Engine::EngineRandom::Seed(7);
    EXPECT_EQ(TDWoodgameTable::GetInnerRandomValue("bOx"), 5);
    std::set<int> seen;
    // In 200 draws each of the three values turns up, which shows that both ends belong to the
    // range. A value from 100 to 200 would mean that the second row was used.
    for (int i = 0; i < 200; ++i) seen.insert(TDWoodgameTable::GetInnerRandomValue("FREETIME"));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(TDWoodgameTable::GetInnerRandomValue("Reverse"), 9) << "max below min answers min";
    std::set<int> top;
    // An upper bound of max + 1 would overflow an int here, so both values must still come up.
    for (int i = 0; i < 100; ++i) top.insert(TDWoodgameTable::GetInnerRandomValue("top"));
    EXPECT_EQ(top, (std::set<int>{INT_MAX - 1, INT_MAX})) << "max + 1 does not overflow";
    const int lines = static_cast<int>(log.lines().size());
    // A type without a row answers 0 and logs nothing, just as a price lookup does.
    EXPECT_EQ(TDWoodgameTable::GetInnerRandomValue("VideoTime"), 0);
    EXPECT_EQ(static_cast<int>(log.lines().size()), lines);

    struct Range {
        int min, max;
    };
    // The full int range holds 4294967296 values, more than an int or an unsigned 32-bit number
    // can count, so the width needs a wider type. The other two are a pair at the lower end and a
    // single negative value.
    for (const Range r : {Range{INT_MIN, INT_MAX}, Range{INT_MIN, INT_MIN + 1}, Range{-3, -3}}) {
        for (int i = 0; i < 20; ++i) {
            const int v = TDWoodgameTable::DrawInclusive(r.min, r.max);
            EXPECT_GE(v, r.min);
            EXPECT_LE(v, r.max);
        }
    }
}

TEST_F(GameTablesTest, AHeaderOnlyFileIsAnEmptyTableThatStillParses) {
    // Only the three header lines are present. This counts as a successful parse, unlike a file
    // that is missing.
    TDWoodgameTable::ParseText(TableText({"Id", "ItemType", "Min", "Max"}, {}));
    EXPECT_EQ(TDWoodgameTable::count(), 0);
    EXPECT_EQ(TDWoodgameTable::GetInnerRandomValue("Box"), 0);
    EXPECT_EQ(log.Count("Parse Success TDWoodgame"), 1);
}

// ---- guess-name and ad tables ----

TEST_F(GameTablesTest, GuessNamesComeFromTheLanguageFileWhenOneExists) {
    // Makes German the one language in the cases below with its own file.
    WriteDownloaded("guessname_de", TableText({"Id", "Name", "Icon"}, {{"1", "Pfützenwetter", "icon_weather"}}));
    struct Case {
        const char* prefix;
        const char* table;
    };
    // French has level files but no guess-name file, and "D/E" is no language code, so both end at
    // the base name.
    for (const Case c : {Case{"de", "guessname_de"}, Case{"fr", "guessname"}, Case{"D/E", "guessname"}}) {
        Ostrel::I18Mgr::S().SetLang(c.prefix);
        EXPECT_EQ(TDGuessnameTable::GetGuessNameMetaData().tableName(), c.table) << c.prefix;
    }
    EXPECT_EQ(log.Count("pelko"), 0) << "only the level table logs its prefix";
    // Only joins the two parts with an underscore; whether such a file exists is decided
    // elsewhere.
    EXPECT_EQ(TDGuessnameTable::FormatTableName("guessname", "de"), "guessname_de");
}

TEST_F(GameTablesTest, AdTablesKeepIdsThatDifferOnlyInCase) {
    // Ids are compared exactly here, while the item types of the wood tables ignore case. Folding
    // the case would lose the second row.
    TDAdSceneConfigTable::ParseText(TableText({"Id", "SceneId"}, {{"MainReward", "a"}, {"mainreward", "b"}}));
    EXPECT_EQ(TDAdSceneConfigTable::count(), 2);
    EXPECT_EQ(TDAdSceneConfigTable::GetData("mainreward")->sceneId(), "b");
    // An empty cell reads as 0 and does not refuse the row, unlike an empty number in the level
    // table.
    TDAdNativeViewTable::ParseText(TableText({"Id", "Width", "Height"}, {{"v", "", "12.5"}}));
    EXPECT_EQ(TDAdNativeViewTable::GetData("v")->width(), 0.0f);
    EXPECT_EQ(TDAdNativeViewTable::GetData("v")->height(), 12.5f);
    EXPECT_EQ(TDAdNativeViewTable::GetData("w"), nullptr);
    EXPECT_EQ(log.Count("Can't find key w in TDAdNativeView"), 1);
    // The framework's table of the same file stays apart.
    EXPECT_EQ(Ostrel::TDAdNativeViewTable::count(), 0);
}

// ---- tables nothing loads ----

TEST_F(GameTablesTest, TablesThatNothingLoadsParseWithTheirOwnNames) {
    // The count is checked before any parse of this table, so it also shows that no other load has
    // filled it.
    EXPECT_EQ(TDAchievementTable::count(), 0);
    EXPECT_EQ(TDAchievementTable::GetData(1), nullptr);
    EXPECT_EQ(log.Count("Can't find key 1 in TDAchievement"), 1);
    EXPECT_EQ(TDLevelsEnTable::count(), 0);

    // The second row repeats id 1 with empty cells. The first trigger must survive, and the log
    // names this table, not the one it resembles.
    TDGuideBTable::ParseText(
        TableText({"Id", "Trigger", "RequireGuideId"}, {{"1", "PanelOpen:X", "0"}, {"1", "", ""}}));
    EXPECT_EQ(TDGuideBTable::GetData(1)->trigger(), "PanelOpen:X");
    EXPECT_EQ(log.Count("Invaild,  TDGuideBTable Id already exists 1"), 1);
    EXPECT_EQ(log.Count("Parse Success TDGuideB"), 1);
    TDGuideStepSpeedTable::ParseText(TableText({"Id", "GuideID", "KeyFrame"}, {{"4", "2", "true"}}));
    EXPECT_TRUE(TDGuideStepSpeedTable::GetData(4)->keyFrame());
    TDPurchaseContentTable::ParseText(TableText({"Id", "Gold", "BigBoom"}, {{"pack_a", "100", "2"}}));
    // The amount stays text even when it consists of digits.
    EXPECT_EQ(TDPurchaseContentTable::GetData("pack_a")->bigBoom(), "2");
    TDLevelsIdTable::ParseText(TableText({"ParagraphID", "Talk"}, {{"3", "Halo"}}));
    EXPECT_EQ(log.Count("Parse Success TDLevelsId"), 1);
    // The parse above went to the twin, so rows here would mean that the two classes share their
    // storage.
    EXPECT_EQ(TDLevelsTable::count(), 0) << "a twin has its own rows";
    TDAchievementTypeTable::ParseText(TableText({"Id", "Process"}, {{"2", "{0}/{1}"}}));
    EXPECT_EQ(TDAchievementTypeTable::GetData(2)->process(), "{0}/{1}");

    // The fixture does not clear these five tables, so their rows would stay for later tests.
    for (auto clear : {&TDGuideBTable::Clear, &TDGuideStepSpeedTable::Clear, &TDPurchaseContentTable::Clear,
                       &TDLevelsIdTable::Clear, &TDAchievementTypeTable::Clear})
        clear();
}

} // namespace
} // namespace Corbell::Game

namespace Corbell::Game {
namespace {

TEST_F(GameTablesTest, AbValuesFindTheGameTablesByClassName) {
    // The registered names use dots for the namespace, and a value has to name its table in
    // exactly this form.
    for (const char* name :
         {"Corbell.Game.TDLevelsTable", "Corbell.Game.TDGuessnameTable", "Corbell.Game.TDWoodgameTable",
          "Corbell.Game.TDWoodshopTable", "Corbell.Game.TDAdSceneConfigTable", "Corbell.Game.TDAchievementTable"})
        EXPECT_TRUE(Engine::ClassRegistry::IsRegistered<ABReloadableTable>(name)) << name;
    // The record reads the file the value names, with the table's own parse.
    WriteDownloaded("levels_event", TableText({"ParagraphID", "Talk"}, {{"9", "event"}}));
    // The caller names the file, so the choice by language plays no part here.
    const auto meta =
        Engine::ClassRegistry::Create<ABReloadableTable>("Corbell.Game.TDLevelsTable")->MetaData("levels_event");
    EXPECT_EQ(meta.tableName(), "levels_event");
    // The rows land in the level table itself, so game code reads them through the usual lookup.
    meta.onParse()(Ostrel::FileMgr::S().ReadSync(Ostrel::TableHelper::GetTableFilePath(meta.tableName())),
                   meta.tableName())();
    EXPECT_EQ(TDLevelsTable::GetData(9)->talk(), "event");
}

} // namespace
} // namespace Corbell::Game
