/*
 * Exercises localisation from the choice of a language to the text on screen. SetLang fixes the
 * prefix, GetLanguageMetaData picks the table file for it and, with the cloud flag on, a cloud
 * copy is requested as well. Parsed rows end up in the static TDLanguageTable, from which the
 * translation components and the date helper take their words. Table, flag and cloud service are
 * shared by the whole process, so the fixtures clear or restore them. Several tests hold answers
 * back or reorder them to check that a load for an earlier choice cannot replace a later one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/runtime/AbstractModuleMgr.h"
#include "framework/tables/AbstractTableModule.h"
#include "framework/tables/AutoTranslation.h"
#include "framework/tables/CloudTextService.h"
#include "framework/tables/DateFormatHelper.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "framework/tables/table_test_support.h"

namespace Ostrel {
namespace {

using testing::TableLogCapture;
using testing::ToBytes;

// The column names differ from those of the packaged file. Parse accepts that because it reads
// columns by position, but the check on cloud copies refuses it.
const std::string kHeader = "k\tv\nstring\tstring\nid\tvalue\n";

// A cloud copy the game can take: the packaged base file with `rows` added.
std::string CloudCopy(const std::string& rows) {
    // The whole base file goes in first, since a cloud text that lacks one of its keys is refused.
    // Rows passed in are simply appended, so they need their own line ends.
    auto packaged = FileMgr::S().ReadSync("config/language.txt");
    return std::string(packaged->begin(), packaged->end()) + rows;
}

// Counts its translations.
class CountingTranslation : public AutoTranslation {
public:
    void Translate() override {
        // Counted before the base call, so a pass that finds no key or no text counts too.
        ++translations;
        AutoTranslation::Translate();
    }
    int translations = 0;
};

// A cloud text service that keeps each request until the test answers it.
struct FakeCloud {
    // An answered request stays in the list with its callbacks, so a test can answer out of order
    // or answer the same request several times.
    struct Pending {
        std::string fileName;
        OnGetCloudTextSuccess success;
        OnGetCloudError error;
    };
    std::vector<Pending> pending;
    FakeCloud() {
        CloudTextService::Install([this](const std::string& f, OnGetCloudTextSuccess s, OnGetCloudError e) {
            pending.push_back({f, std::move(s), std::move(e)});
        });
    }
    // The installed function captures this, so it must be taken out before the object goes away.
    ~FakeCloud() { CloudTextService::Install({}); }
};

class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(AppConfig::S(), nullptr);
        // Tests switch this flag on in the shared AppConfig, so its earlier value is kept for
        // TearDown.
        m_CloudWas = AppConfig::S()->m_IsCloudLanguage;
        TDLanguageTable::Clear();
    }
    void TearDown() override {
        AppConfig::S()->m_IsCloudLanguage = m_CloudWas;
        TDLanguageTable::Clear();
    }
    void WriteConfig(const std::string& name, const std::string& text) {
        // A file placed here takes part in the choice of the table just as a packaged one does.
        // Binary mode keeps the bytes exactly as given, with no change of line ends on Windows.
        const std::filesystem::path path = FilePath::persistentDataPath4Res() + "config/" + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Declared before the log capture, so the engine scope is built first and destroyed last, and
    // the capture works inside it for its whole life.
    Engine::EngineTestScope engine;
    TableLogCapture log;
    bool m_CloudWas = false;
};

TEST_F(LocalisationTest, FileChoiceFallsBackToTheBaseFileAndThePrefixIsStored) {
    // Only this file makes "fu" available. "pt" has no file in either place and so ends at plain
    // "language", while "fr" is found among the packaged ones.
    WriteConfig("language_fu.txt", kHeader + "Hi\tMoi\n");
    I18Mgr::S().SetLang("fu");
    EXPECT_EQ(Engine::Prefs::GetString(I18Mgr::LAN_KEY), "fu");
    EXPECT_EQ(TDLanguageTable::GetLanguageMetaData().tableName(), "language_fu");
    I18Mgr::S().SetLang("pt");  // no Portuguese file anywhere
    EXPECT_EQ(TDLanguageTable::GetLanguageMetaData().tableName(), "language");
    I18Mgr::S().SetLang("fr");  // the packaged one
    EXPECT_EQ(TDLanguageTable::GetLanguageMetaData().tableName(), "language_fr");
    EXPECT_EQ(TDLanguageTable::FormatTableName("language", "fr"), "language_fr");
}

TEST_F(LocalisationTest, RowsByPositionLineBreaksDuplicatesAndLookups) {
    // The first value holds a backslash and an n, which the reader turns into a real line break. B
    // has no second column and reads as empty. The second A is reported and dropped, so the first
    // value stays and three rows remain: A, B and Empty.
    TDLanguageTable::Parse(ToBytes(kHeader + "A\tline1\\nline2\nB\nA\tsecond\nEmpty\t\n"));
    EXPECT_EQ(TDLanguageTable::count(), 3);
    EXPECT_EQ(TDLanguageTable::Get("A"), "line1\nline2");
    EXPECT_EQ(TDLanguageTable::Get("B"), "");
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Invaild,  TDLanguageTable Id already exists A"), 1);

    log.Clear();
    // "-1" and the empty string count as no key at all: they give an empty text without a log
    // line. Any other missing key is returned as its own text with a warning, so the gap shows on
    // screen.
    EXPECT_EQ(TDLanguageTable::Get("-1"), "");
    EXPECT_EQ(TDLanguageTable::Get(""), "");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(TDLanguageTable::Get("Nope"), "Nope");
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Can't find key Nope in TDLanguage"), 1);
    std::string value = "x";
    EXPECT_FALSE(TDLanguageTable::TryGet("Nope", value));
    EXPECT_TRUE(TDLanguageTable::TryGet("A", value));
    EXPECT_EQ(value, "line1\nline2");

    // No data empties the table; the rows of the previous parse do not survive.
    TDLanguageTable::Parse(std::nullopt);
    EXPECT_EQ(TDLanguageTable::count(), 0);
}

TEST_F(LocalisationTest, GetFormatSurvivesBadPatternsFromTheCloud) {
    TDLanguageTable::Parse(ToBytes(kHeader + "Gold\tYou have {0} gold\nBad\tBroken {0 text\nStray\t{ hello }\nEmpty\t\n"
                                            "Clock\t{0:D2}:{1:D2}\nScore\t[{0,5}] {1:N0} pts\nBadSpec\t{0:Q7}\n"));
    EXPECT_EQ(TDLanguageTable::GetFormat("Gold", MakeArgs(12)), "You have 12 gold");
    EXPECT_EQ(TDLanguageTable::GetFormat("Clock", MakeArgs(4, 9)), "04:09");
    // The width counts characters, not bytes: "Zoé" is three characters in four bytes, so a field
    // of 5 gets two leading spaces.
    EXPECT_EQ(TDLanguageTable::GetFormat("Score", MakeArgs("Zoé", 1234567)), "[  Zoé] 1,234,567 pts");
    EXPECT_EQ(TDLanguageTable::GetFormat("Gold", MakeArgs("many")), "You have many gold");
    log.Clear();
    // A pattern that cannot be formatted comes back unchanged with one warning. The four calls
    // from here on cover an unclosed brace, a brace without an index, a missing argument and an
    // unknown format letter, hence the count of 4 below.
    EXPECT_EQ(TDLanguageTable::GetFormat("Bad", MakeArgs(1)), "Broken {0 text");
    EXPECT_EQ(TDLanguageTable::GetFormat("Stray", MakeArgs(1)), "{ hello }");
    EXPECT_EQ(TDLanguageTable::GetFormat("Gold", EmptyArgs), "You have {0} gold") << "a missing argument is no crash either";
    EXPECT_EQ(TDLanguageTable::GetFormat("BadSpec", MakeArgs(1)), "{0:Q7}");
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Warning), 4);
    EXPECT_EQ(TDLanguageTable::GetFormat("Empty", MakeArgs(1)), "");
}

TEST_F(LocalisationTest, ALateCloudAnswerForThePreviousLanguageIsDropped) {
    FakeCloud cloud;
    AppConfig::S()->m_IsCloudLanguage = true;
    int switchFinished = 0;
    OnEvent listener([&](int, const Args&) { ++switchFinished; });
    // The listener writes to a local by reference, so it must be unregistered before the test
    // ends.
    EventSystem::S().Register(EngineEventID::OnLanguageTableSwitchFinish, listener);

    I18Mgr::S().SetLang("en");
    TDLanguageTable::GetLanguageMetaData();
    I18Mgr::S().SetLang("fr");
    // Kept so that its parser can be run by hand later, as a local load would. The first call
    // parses the bytes and returns a commit; calling that commit puts the rows in the table.
    const TDTableMetaData french = TDLanguageTable::GetLanguageMetaData();
    ASSERT_EQ(cloud.pending.size(), 2u);
    EXPECT_EQ(cloud.pending[0].fileName, "language_en.txt");
    EXPECT_EQ(cloud.pending[1].fileName, "language_fr.txt");

    cloud.pending[0].success(CloudCopy("Hi\tHello\n")); // English, too late
    // The choice is already French, so the English rows are not taken and no switch is announced.
    EXPECT_EQ(TDLanguageTable::count(), 0);
    EXPECT_EQ(switchFinished, 0);

    cloud.pending[1].success(CloudCopy("Hi\tBonjour\n"));
    EXPECT_EQ(TDLanguageTable::Get("Hi"), "Bonjour");
    EXPECT_EQ(switchFinished, 1);

    // The local file of the same choice finishing afterwards keeps the cloud copy.
    french.onParse()(ToBytes(kHeader + "Hi\tSalut\n"), "language")();
    EXPECT_EQ(TDLanguageTable::Get("Hi"), "Bonjour");

    // An error asks once for the base file; an error of that ends there.
    I18Mgr::S().SetLang("de");
    TDLanguageTable::GetLanguageMetaData();
    // The request for "de" is the third. Its error adds a fourth, for the base file, and the error
    // of that one adds nothing, so a server that is down cannot cause an endless chain of
    // requests.
    cloud.pending.back().error("404 >>> HTTP 404");
    ASSERT_EQ(cloud.pending.size(), 4u);
    EXPECT_EQ(cloud.pending.back().fileName, "language.txt");
    cloud.pending.back().error("404 >>> HTTP 404");
    EXPECT_EQ(cloud.pending.size(), 4u);
    EventSystem::S().UnRegister(EngineEventID::OnLanguageTableSwitchFinish, listener);
}

TEST_F(LocalisationTest, ACloudAnswerThatIsNoLanguageTableIsRefused) {
    FakeCloud cloud;
    AppConfig::S()->m_IsCloudLanguage = true;
    TDLanguageTable::Parse(ToBytes(kHeader + "Hi\tHello\n"));
    I18Mgr::S().SetLang("en");
    TDLanguageTable::GetLanguageMetaData();
    ASSERT_EQ(cloud.pending.size(), 1u);
    std::string missingKey = CloudCopy("");
    // Removes the whole row with its line end. If the line break before "Two" is at 10 and the row
    // is "Two\t2", the next break is at 16; erasing 16 - 10 = 6 characters from 11 takes out 11 to
    // 16 and leaves no blank line.
    missingKey.erase(missingKey.find("\nTwo\t") + 1,
                     missingKey.find('\n', missingKey.find("\nTwo\t") + 1) - missingKey.find("\nTwo\t"));
    ASSERT_EQ(missingKey.find("\nTwo\t"), std::string::npos);
    std::string otherTypes = CloudCopy("");
    // 13 is the length of "string\tstring". Only the type of the second column changes; names,
    // keys and rows stay those of the base file.
    otherTypes.replace(otherTypes.find("string\tstring"), 13, "string\tint");
    // The bodies run from clearly wrong to nearly right. The second HTML page has seven lines, so
    // a check that only looked for enough rows would let it through.
    const std::string refused[] = {
        "",
        "<html><body>502 Bad Gateway</body></html>",
        "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad "
        "Gateway</h1></center>\r\n"
        "<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n",
        "key\ttext\nstring\tstring\nid\tvalue\n", // the header rows alone
        kHeader + "Hi\tBonjour\n",                // other column names
        otherTypes,
        missingKey,
    };
    int warnings = 0;
    for (const std::string& body : refused) {
        SCOPED_TRACE(body.substr(0, 60));
        // The same request is answered each time. A refusal leaves the current rows in place and
        // does not use the request up, so the good copy further down is still accepted through it.
        cloud.pending[0].success(body);
        EXPECT_EQ(TDLanguageTable::Get("Hi"), "Hello");
        // The log is not cleared between bodies, so the expected count grows by one with each,
        // from 1 to 7.
        EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Cloud language text is not a language table"), ++warnings);
    }
    // With a byte-order mark and CR LF line ends it is still the same table.
    std::string windows = CloudCopy("Hi\tBonjour\n");
    // The insert moves the line feed one place on, so the search resumes at + 2. With a line feed
    // at 5, the carriage return lands at 5, the line feed at 6, and the search goes on from 7;
    // starting at 6 would find the same one forever.
    for (std::size_t at = windows.find('\n'); at != std::string::npos; at = windows.find('\n', at + 2))
        windows.insert(at, "\r");
    // The three leading bytes are the UTF-8 byte-order mark. Left in place, they would become part
    // of the first column name and the header would no longer match.
    cloud.pending[0].success("\xEF\xBB\xBF" + windows);
    EXPECT_EQ(TDLanguageTable::Get("Hi"), "Bonjour");
    EXPECT_EQ(TDLanguageTable::Get("Two"), "2");
}

TEST_F(LocalisationTest, LanguageTextIsReadAsUtf8AsTheTableReaderReadsIt) {
    FakeCloud cloud;
    AppConfig::S()->m_IsCloudLanguage = true;
    const std::string replacement = "\xEF\xBF\xBD"; // U+FFFD
    // A downloaded or packaged copy read by the loader.
    TDLanguageTable::Parse(ToBytes(kHeader + "Cafe\tCaf\xE9\nOk\tR\xC3\xA9glages\nCut\tend\xE2\x82\n"));
    // E9 is é in Latin-1 but opens a longer sequence in UTF-8. The line break after it is not
    // swallowed, so the next row is still read.
    EXPECT_EQ(TDLanguageTable::Get("Cafe"), "Caf" + replacement);
    EXPECT_EQ(TDLanguageTable::Get("Ok"), "Réglages");
    // E2 82 is a three-byte character cut before its last byte. The two bytes together give one
    // replacement character, not two.
    EXPECT_EQ(TDLanguageTable::Get("Cut"), "end" + replacement);
    // A cloud copy.
    I18Mgr::S().SetLang("en");
    TDLanguageTable::GetLanguageMetaData();
    cloud.pending[0].success(CloudCopy("Hi\tBonjour \xFF\xFE!\n"));
    // FF and FE can never occur in UTF-8, so each is replaced on its own.
    EXPECT_EQ(TDLanguageTable::Get("Hi"), "Bonjour " + replacement + replacement + "!");
}

TEST_F(LocalisationTest, ACloudCopyRetranslatesEachTextOnce) {
    FakeCloud cloud;
    AppConfig::S()->m_IsCloudLanguage = true;
    I18Mgr::S().SetLang("en");
    TDLanguageTable::GetLanguageMetaData();
    auto* go = Engine::SceneObject::Create("Hello");
    auto* text = go->AddComponent<Engine::Text>();
    auto* translation = go->AddComponent<CountingTranslation>();
    translation->SetKey("Hi");
    // Taken after SetKey, which has already translated once against the empty table. Only passes
    // caused by the cloud answer count from here, and a second pass over the same text would give
    // before + 2.
    const int before = translation->translations;
    cloud.pending[0].success(CloudCopy("Hi\tBonjour\n"));
    EXPECT_EQ(text->text(), "Bonjour");
    EXPECT_EQ(translation->translations, before + 1);
}

TEST_F(LocalisationTest, ALocalLoadOfAnEarlierLanguageChoiceIsDropped) {
    I18Mgr::S().SetLang("en");
    const TDTableMetaData startUp = TDLanguageTable::GetLanguageMetaData();
    // Parsed while "en" is still the choice, but not yet applied. The language therefore has to be
    // compared when the commit runs, since a check during parsing would have passed.
    TableCommit oldCommit = startUp.onParse()(ToBytes(kHeader + "Hi\tHello\n"), "language_en");
    I18Mgr::S().SetLang("fr");
    const TDTableMetaData french = TDLanguageTable::GetLanguageMetaData();
    french.onParse()(ToBytes(kHeader + "Hi\tBonjour\n"), "language_fr")();
    EXPECT_EQ(TDLanguageTable::Get("Hi"), "Bonjour");
    oldCommit();  // the start-up load of the old language ends after the switch
    EXPECT_EQ(TDLanguageTable::Get("Hi"), "Bonjour");
}

TEST_F(LocalisationTest, TheShippedLanguageFilesReadCleanlyAndShareTheirKeys) {
    auto base = FileMgr::S().ReadSync("config/language.txt");
    auto french = FileMgr::S().ReadSync("config/language_fr.txt");
    ASSERT_TRUE(base && french);
    TDLanguageTable::Parse(french);
    std::vector<std::string> frenchKeys;
    // The keys are copied out because the next Parse replaces the rows. They stay in file order,
    // so the comparison below also fails when both files hold the same keys in a different order.
    for (const auto& row : TDLanguageTable::dataList()) frenchKeys.push_back(row->id());
    TDLanguageTable::Parse(base);
    EXPECT_GT(TDLanguageTable::count(), 20);
    // The log has been collecting since the start of the test, so a duplicate key in either file
    // fails here.
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Error), 0);
    std::vector<std::string> baseKeys;
    for (const auto& row : TDLanguageTable::dataList()) baseKeys.push_back(row->id());
    EXPECT_EQ(baseKeys, frenchKeys);
    EXPECT_EQ(TDLanguageTable::Get("UI_Exit_Confirm").find('\n') != std::string::npos, true);
}

// Both hooks ask for the metadata at the moment they are called, because it depends on the current
// choice. A stored copy would make the module read the French file again after a switch.
class LanguageTableModule : public AbstractTableModule {
protected:
    void InitPreLoadTableMetaData() override { TableConfig::preLoadTableArray({TDLanguageTable::GetLanguageMetaData()}); }
    std::optional<TDTableMetaData> GetLanguageMetaData() override { return TDLanguageTable::GetLanguageMetaData(); }
};
class LanguageRoot : public AbstractModuleMgr {};

TEST_F(LocalisationTest, ALanguageSwitchRereadsTheTableAndRetranslates) {
    // Chosen before the module exists, so that its first load already picks the French file.
    I18Mgr::S().SetLang("fr");
    auto* root = Engine::SceneObject::Create("[Game]/GameMgr")->AddComponent<LanguageRoot>();
    auto* module = root->AddCom<LanguageTableModule>();
    auto runUntil = [&](const std::function<bool()>& done) {
        // Loading needs both frames and time for other threads, hence the yield. The limit turns a
        // load that never ends into a failed test, and the final call to done() counts a success
        // reached in the very last frame.
        for (int i = 0; i < 100000 && !done(); ++i) {
            engine.RunFrames(1);
            std::this_thread::yield();
        }
        return done();
    };
    ASSERT_TRUE(runUntil([&] { return module->isTableLoadFinish(); }));
    EXPECT_EQ(TDLanguageTable::Get("UI_Settings"), "Réglages");
    auto* go = Engine::SceneObject::Create("Settings");
    auto* text = go->AddComponent<Engine::Text>();
    go->AddComponent<AutoTranslation>()->SetKey("UI_Settings");
    EXPECT_EQ(text->text(), "Réglages");
    auto* counted = go->AddComponent<CountingTranslation>();
    counted->SetKey("UI_Settings");
    const int translationsBefore = counted->translations;

    int finished = 0;
    OnEvent listener([&](int, const Args&) { ++finished; });
    EventSystem::S().Register(EngineEventID::OnLanguageTableSwitchFinish, listener);
    I18Mgr::S().SetLang("pt");  // no Portuguese file: the base one
    // Sent after SetLang, so the reread it starts already finds "pt" as the choice.
    EventSystem::S().Send(EngineEventID::OnLanguageChange);
    ASSERT_TRUE(runUntil([&] { return finished == 1; }));
    EXPECT_EQ(text->text(), "Settings");
    EXPECT_EQ(counted->translations, translationsBefore + 1) << "a switch translates each text once";
    EventSystem::S().UnRegister(EngineEventID::OnLanguageTableSwitchFinish, listener);
    // The preload list is static, so it is emptied here to keep a later module from loading this
    // table.
    TableConfig::preLoadTableArray({});
}

TEST(AutoTranslationPost, CaseRulesAndEmptyText) {
    using P = AutoTranslation::TransTxtPostType;
    // Capital1st has to work on a whole character, as é takes two bytes in UTF-8. The empty inputs
    // cover the access to a first letter that is not there.
    const struct {
        const char* in;
        P type;
        const char* out;
    } cases[] = {
        {"hello World", P::ToUpper, "HELLO WORLD"}, {"Hello World", P::ToLower, "hello world"},
        {"hello", P::Capital1st, "Hello"},          {"hello", P::Capital1stAny, "Hello"},
        {"9 lives", P::Capital1stAny, "9 lives"},   {"Hello", P::Capital1stAny, "Hello"},
        {"", P::Capital1st, ""},                    {"", P::Capital1stAny, ""},
        {"keep", P::None, "keep"},
        // Letters beyond ASCII.
        {"été", P::ToUpper, "ÉTÉ"},                 {"ÉTÉ", P::ToLower, "été"},
        {"été", P::Capital1st, "Été"},              {"été", P::Capital1stAny, "été"},  // only a to z there
    };
    for (const auto& c : cases) EXPECT_EQ(AutoTranslation::PostProcess(c.in, c.type), c.out) << c.in;
}

// The French sample table through the case rules, as a French player sees it.
TEST_F(LocalisationTest, FrenchTextsTakeTheCaseRulesOnEveryLetter) {
    auto french = FileMgr::S().ReadSync("config/language_fr.txt");
    ASSERT_TRUE(french);
    TDLanguageTable::Parse(french);
    using P = AutoTranslation::TransTxtPostType;
    const struct {
        const char* key;
        P type;
        const char* shown;
    } cases[] = {
        {"UI_Season_Summer", P::Capital1st, "Été"},
        {"UI_Season_Summer", P::ToUpper, "ÉTÉ"},
        {"UI_Retry", P::ToUpper, "RÉESSAYER"},
        {"UI_Settings", P::ToLower, "réglages"},
    };
    for (const auto& c : cases) {
        auto* go = Engine::SceneObject::Create(c.key);
        auto* text = go->AddComponent<Engine::Text>();
        auto* translation = go->AddComponent<AutoTranslation>();
        // Set before the key, because SetKey translates at once with the rule in force at that
        // time.
        translation->type(c.type);
        translation->SetKey(c.key);
        EXPECT_EQ(text->text(), c.shown) << c.key;
    }
}

TEST_F(LocalisationTest, TextsTranslateAtCreationAndOnReTranslationBelowTheInjectedRoot) {
    TDLanguageTable::Parse(ToBytes(kHeader + "Title\tplay now\nGold\t{0} coins\n"));
    auto* root = Engine::SceneObject::Create("UIRoot");
    auto* outside = Engine::SceneObject::Create("Outside");
    // Limits ReTranslationAll to texts below UIRoot. A text elsewhere still translates when its
    // key is set, as the one under Outside does, but it keeps that text after a change of table.
    AutoTranslation::SetUIRootProvider([h = Engine::Handle<Engine::Transform>(root->transform())] { return h.Get(); });

    auto* titleObject = Engine::SceneObject::Create("Title", root->transform());
    auto* titleText = titleObject->AddComponent<Engine::Text>();
    auto* title = titleObject->AddComponent<AutoTranslation>();
    title->type(AutoTranslation::TransTxtPostType::Capital1st);
    title->SetKey("Title");
    EXPECT_EQ(titleText->text(), "Play now");
    auto* goldObject = Engine::SceneObject::Create("Gold", outside->transform());
    auto* goldText = goldObject->AddComponent<Engine::Text>();
    goldObject->AddComponent<AutoTranslation>()->SetKeyValue("Gold", MakeArgs(5));
    EXPECT_EQ(goldText->text(), "5 coins");

    TDLanguageTable::Parse(ToBytes(kHeader + "Title\tjouer\nGold\t{0} pièces\n"));
    AutoTranslation::ReTranslationAll(); // what a finished switch runs
    // The component keeps its key and its case rule, so the new "jouer" is capitalised again.
    EXPECT_EQ(titleText->text(), "Jouer");
    EXPECT_EQ(goldText->text(), "5 coins") << "outside the UI root";

    auto* bare = Engine::SceneObject::Create("Bare", root->transform());
    bare->AddComponent<AutoTranslation>();
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Not Find Text Componment On:Bare"), 1);
    // The provider is static and refers to this test's root. Other tests expect texts outside any
    // UI root to be retranslated, so it must not stay set.
    AutoTranslation::SetUIRootProvider({});
}

TEST_F(LocalisationTest, AClonedTextTranslatesItsOwnCopy) {
    TDLanguageTable::Parse(ToBytes(kHeader + "Title\tplay\n"));
    auto* tpl = Engine::SceneObject::Create("Tpl");
    auto* label = Engine::SceneObject::Create("Label", tpl->transform());
    auto* tplText = label->AddComponent<Engine::Text>();
    auto* t = tpl->AddComponent<AutoTranslation>();
    t->text(tplText);  // the text on a child, a declared reference
    t->type(AutoTranslation::TransTxtPostType::ToUpper);
    t->SetKey("Title");
    // Makes a wrong reference visible. The clone starts with "changed" and must translate its own
    // label to "PLAY"; if it still pointed at the template's label, that one would change instead.
    tplText->text("changed");
    Engine::SceneObject* copy = Engine::Object::Instantiate(tpl);
    auto* copyText = copy->transform()->GetChild(0)->sceneObject()->GetComponent<Engine::Text>();
    EXPECT_EQ(copyText->text(), "PLAY");
    EXPECT_EQ(tplText->text(), "changed");
    EXPECT_EQ(copy->GetComponent<AutoTranslation>()->sKey(), "Title");
}

TEST_F(LocalisationTest, ImagesPickTheSpriteNamedByTheirText) {
    // For an image, the translated text is the name of a sprite in the atlas: "flag_{0}" with "fr"
    // gives "flag_fr".
    TDLanguageTable::Parse(ToBytes(kHeader + "Flag\tflag_{0}\nMissing\tnone\n"));
    auto texture = std::make_shared<Engine::Texture2D>(16, 8, Engine::TextureFormat::RGBA32, false, "flags");
    auto atlas = std::make_shared<Engine::SpriteSet>();
    atlas->Add(Engine::Sprite::Create(texture, Engine::Rect(0, 0, 12, 6), Engine::Vector2(0.5f, 0.5f), 100.0f, Engine::Vector4(), "flag_fr"));
    auto* go = Engine::SceneObject::Create("Flag");
    auto* image = go->AddComponent<Engine::Image>();
    auto* flag = go->AddComponent<AutoTranslationImg>();
    flag->atlas(atlas);
    flag->SetKeyValue("Flag", MakeArgs("fr"));
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->name(), "flag_fr");
    flag->SetKey("Missing");  // no such sprite: the picture stays
    EXPECT_EQ(image->sprite()->name(), "flag_fr");
    Engine::SceneObject::Create("Bare")->AddComponent<AutoTranslationImg>();
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Not Find Image Componment On:Bare"), 1);
}

TEST_F(LocalisationTest, DurationsAndDayNumbers) {
    // The units are short and distinct so that the output shows which key was used: "h" comes from
    // Hours and "H" from HoursEx.
    TDLanguageTable::Parse(ToBytes(kHeader +
                                   "One\t1\nTwo\t2\nThree\t3\nFive\t5\nTen\tX\nDay\td\nHours\th\nHoursEx\tH\nMinute\tm\n"
                                   "Second\ts\nUI_Summon_Today\ttoday\nUI_Summon_Tomorrow\ttomorrow\nUI_Summon_Days\tin {0} days\n"));
    // Hours appear from 3600 seconds on, or for any value when the flag is true.
    EXPECT_EQ(DateFormatHelper::FormatTime(59, false), "00:59");
    EXPECT_EQ(DateFormatHelper::FormatTime(3600, false), "01:00:00");
    EXPECT_EQ(DateFormatHelper::FormatTime(5, true), "00:00:05");
    // Division truncates towards zero, so -5 gives 0 minutes and -5 seconds, and the sign stands
    // in front of the padded seconds.
    EXPECT_EQ(DateFormatHelper::FormatTime(-5, false), "00:-05");
    // The two largest units are shown: 90000 is one day and one hour, 3661 one hour and one
    // minute. The day count is not padded, the other units are.
    EXPECT_EQ(DateFormatHelper::FormatMaxUnitTimeOutTwo(90000), "1:01");
    EXPECT_EQ(DateFormatHelper::FormatMaxUnitTimeOutTwo(3661), "01:01");
    EXPECT_EQ(DateFormatHelper::FormatMaxUnitTimeOutTwo(59), "00:59");
    // Numbers are put together from the table's words: 15 is ten and five, 20 is two and ten, and
    // 23 is just two and three without the ten.
    EXPECT_EQ(DateFormatHelper::FormatCaseDayNum(15), "X5");
    EXPECT_EQ(DateFormatHelper::FormatCaseDayNum(20), "2X");
    EXPECT_EQ(DateFormatHelper::FormatCaseDayNum(23), "23");
    EXPECT_EQ(DateFormatHelper::FormatCaseOneToTen(11), "");
    // Day numbers start at 1 for today, so 4 lies three days ahead.
    EXPECT_EQ(DateFormatHelper::FormatDateDayNum(1), "today");
    EXPECT_EQ(DateFormatHelper::FormatDateDayNum(2), "tomorrow");
    EXPECT_EQ(DateFormatHelper::FormatDateDayNum(4), "in 3 days");
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit, which shows where each method stops.
    EXPECT_EQ(DateFormatHelper::FormatMaxUnitDayOutOne(90061), "1d");
    EXPECT_EQ(DateFormatHelper::FormatMaxUnitDayOutTwo(90061), "1d1h");
    EXPECT_EQ(DateFormatHelper::FormatMaxUnitDayOutTwo(3725), "1h2m");
    EXPECT_EQ(DateFormatHelper::FormatMaxUnitDayOutTwo(125), "2m5s");
    // Here each number is coloured on its own; the Ex form puts one pair of colour marks around
    // the whole text.
    EXPECT_EQ(DateFormatHelper::FormatColorMaxUnitDayOutTwo(125), "[a1ee3e]2[-]m[a1ee3e]5[-]s");
    EXPECT_EQ(DateFormatHelper::FormatColorMaxUnitDayOutTwoEx(3725), "[a1ee3e]1H2m[-]");
    // Shows every unit from the largest one in use down to seconds, so 5 gives "5s" with no zero
    // units in front.
    EXPECT_EQ(DateFormatHelper::FormatRemainTime(90061), "1d1H1m1s");
    EXPECT_EQ(DateFormatHelper::FormatRemainTime(3725), "1H2m5s");
    EXPECT_EQ(DateFormatHelper::FormatRemainTime(125), "2m5s");
    EXPECT_EQ(DateFormatHelper::FormatRemainTime(5), "5s");
}

} // namespace
} // namespace Ostrel
