// The words each mini-game ends with: every game of the scene list names
// what its win achieved, the games that can be lost say why, a scene
// without words falls back to the plain headline, and every text is in the
// language tables, English and French alike.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/data/FileMgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "game/minigames/SmallGameWords.h"
#include "game/minigames/pullthepin/PullThePin.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

// Loads a packaged language table, asks SmallGameWords for a scene's texts and compares what comes
// back. The kGames rows feed both the parameterised test and the check for shared headlines, so a
// new row is covered by both. The language table is reached through static calls, so a
// WithLanguage must be alive during each lookup, and two languages are compared by copying strings
// out of one table's block before the next one loads.
struct GameWordsCase {
    const char* scene;
    bool canBeLost;
};

// The packaged language table `file` ("language", "language_fr") loaded.
class WithLanguage {
public:
    // ASSERT_TRUE cannot be used in a constructor, so an unreadable file is recorded as a failure
    // and the code runs on into Parse.
    explicit WithLanguage(const char* file) {
        auto bytes = Ostrel::FileMgr::S().ReadSync(std::string("config/") + file + ".txt");
        EXPECT_TRUE(bytes.has_value()) << file;
        Ostrel::TDLanguageTable::Parse(bytes);
    }
    ~WithLanguage() { Ostrel::TDLanguageTable::Clear(); }
    // A copy's destructor would clear the table while the original still relies on it.
    WithLanguage(const WithLanguage&) = delete;
    WithLanguage& operator=(const WithLanguage&) = delete;

private:
    // As a member it is built before the constructor reads the file and destroyed after the
    // destructor has cleared the table.
    testing::GameStartScope m_Scope;
};

class SmallGameWordsTest : public ::testing::TestWithParam<GameWordsCase> {};

TEST_P(SmallGameWordsTest, EveryGameNamesItsWinAndALossSaysWhy) {
    const GameWordsCase c = GetParam();
    WithLanguage english("language");
    const SmallGameWords words = SmallGameWords::For(c.scene);
    EXPECT_EQ(words.scene, c.scene);
    EXPECT_FALSE(words.won.empty());
    // An unregistered scene yields the fallback headline, so equality here means the game has none
    // of its own.
    EXPECT_NE(words.won, SmallGameWords::For("NoSuchGame").won) << c.scene << " has no headline of its own";
    // rfind with position 0 matches only at the start: a bare key such as SmallGame_LinkLine_Won
    // gives 0 and fails, a real text gives npos.
    EXPECT_EQ(words.won.rfind("SmallGame_", 0), std::string::npos) << c.scene << ": a key without a text";
    // Checked both ways: LoveBall must have a loss line, CloseClock must have none.
    EXPECT_EQ(words.lost.empty(), !c.canBeLost) << c.scene << ": \"" << words.lost << "\"";
    EXPECT_EQ(words.lost.rfind("SmallGame_", 0), std::string::npos) << c.scene << ": a key without a text";
}

constexpr GameWordsCase kGames[] = {
    {"CloseClock", false},     {"PhotoCharging", false}, {"AppOrder", false},     {"ClacPrice", false},
    {"Classification", false}, {"DeleteMessage", true},  {"LoveBall", true},      {"WaterSortPuzzle", false},
    {"SortingBall", false},    {"UnlockGestures", true}, {"GuessAppName", false}, {"LinkLine", false},
    {"PullThePin", true},      {"WipePhone", false},     {"Photo", true},         {"FlyCutters", true},
    {"CuttingSushi", false},
};

// The scene becomes the test's name suffix, so kGames needs unique names made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Games, SmallGameWordsTest, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<GameWordsCase>& info) { return info.param.scene; });

TEST(SmallGameWords, NoTwoGamesShareAHeadline) {
    WithLanguage english("language");
    std::set<std::string> seen;
    // insert(...).second is false when an earlier scene already put the same headline in the set.
    for (const GameWordsCase& c : kGames) EXPECT_TRUE(seen.insert(SmallGameWords::For(c.scene).won).second) << c.scene;
}

TEST(SmallGameWords, TheWordsFollowTheLanguageOfTheRun) {
    std::string english, french;
    {
        WithLanguage table("language");
        english = SmallGameWords::For("LoveBall").won + "|" + SmallGameWords::For("LoveBall").lost;
        EXPECT_EQ(SmallGameWords::Text(SmallGameWords::kSkippedKey), "Puzzle skipped");
        EXPECT_EQ(SmallGameWords::Text(PullThePin_Mgr::kBlastedKey), "The bomb went off!");
    }
    {
        WithLanguage table("language_fr");
        french = SmallGameWords::For("LoveBall").won + "|" + SmallGameWords::For("LoveBall").lost;
        EXPECT_EQ(SmallGameWords::Text(SmallGameWords::kSkippedKey), "Énigme passée");
        EXPECT_EQ(SmallGameWords::Text(PullThePin_Mgr::kBlastedKey), "La bombe a explosé !");
    }
    EXPECT_EQ(english, "Together at last!|The ball fell");
    EXPECT_EQ(french, "Enfin réunies !|La boule est tombée");
}

TEST(SmallGameWords, EveryEnglishTextHasItsFrenchOne) {
    // The French table holds every key of the English one.
    std::set<std::string> englishKeys, frenchKeys;
    {
        WithLanguage table("language");
        for (const auto& row : Ostrel::TDLanguageTable::dataList()) englishKeys.insert(row->id());
    }
    {
        WithLanguage table("language_fr");
        for (const auto& row : Ostrel::TDLanguageTable::dataList()) frenchKeys.insert(row->id());
    }
    // One direction only: a key found just in the French table passes.
    for (const std::string& key : englishKeys) EXPECT_TRUE(frenchKeys.count(key)) << key;
}

TEST(SmallGameWords, AnUnknownSceneHasThePlainHeadlineAndNoLossLine) {
    WithLanguage english("language");
    const SmallGameWords words = SmallGameWords::For("NoSuchGame");
    EXPECT_EQ(words.won, "Well done!");
    EXPECT_TRUE(words.lost.empty());
}

TEST(SmallGameWords, ASecondRegistrationReplacesTheFirst) {
    WithLanguage english("language");
    SmallGameWords::Register("WordsTestScene", "SmallGame_CloseClock_Won", "SmallGame_LoveBall_Lost");
    // The empty loss key shows that the whole entry is replaced: were the two merged, LoveBall's
    // loss line would remain. The scene name is not in kGames, so no listed game's words change.
    SmallGameWords::Register("WordsTestScene", "SmallGame_LinkLine_Won", "");
    EXPECT_EQ(SmallGameWords::For("WordsTestScene").won, "All linked up!");
    EXPECT_TRUE(SmallGameWords::For("WordsTestScene").lost.empty());
}

} // namespace
} // namespace Corbell::Game
