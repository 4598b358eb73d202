// The words each mini-game ends with: every game of the scene list names
// what its win achieved, the games that can be lost say why, and a scene
// without words falls back to the plain headline.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/minigames/SmallGameWords.h"

namespace Corbell::Game {
namespace {

struct GameWordsCase {
    const char* scene;
    bool canBeLost;
};

class SmallGameWordsTest : public ::testing::TestWithParam<GameWordsCase> {};

TEST_P(SmallGameWordsTest, EveryGameNamesItsWinAndALossSaysWhy) {
    const GameWordsCase c = GetParam();
    const SmallGameWords words = SmallGameWords::For(c.scene);
    EXPECT_EQ(words.scene, c.scene);
    EXPECT_FALSE(words.won.empty());
    EXPECT_NE(words.won, SmallGameWords::kDefaultWon) << c.scene << " has no headline of its own";
    EXPECT_EQ(words.lost.empty(), !c.canBeLost) << c.scene << ": \"" << words.lost << "\"";
}

constexpr GameWordsCase kGames[] = {
    {"CloseClock", false},     {"PhotoCharging", false}, {"AppOrder", false},     {"ClacPrice", false},
    {"Classification", false}, {"DeleteMessage", true},  {"LoveBall", true},      {"WaterSortPuzzle", false},
    {"SortingBall", false},    {"UnlockGestures", true}, {"GuessAppName", false}, {"LinkLine", false},
    {"PullThePin", true},      {"WipePhone", false},     {"Photo", true},        {"FlyCutters", true},
    {"CuttingSushi", false},
};

INSTANTIATE_TEST_SUITE_P(Games, SmallGameWordsTest, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<GameWordsCase>& info) { return info.param.scene; });

TEST(SmallGameWords, NoTwoGamesShareAHeadline) {
    std::set<std::string> seen;
    for (const GameWordsCase& c : kGames) EXPECT_TRUE(seen.insert(SmallGameWords::For(c.scene).won).second) << c.scene;
}

TEST(SmallGameWords, AnUnknownSceneHasThePlainHeadlineAndNoLossLine) {
    const SmallGameWords words = SmallGameWords::For("NoSuchGame");
    EXPECT_EQ(words.won, SmallGameWords::kDefaultWon);
    EXPECT_TRUE(words.lost.empty());
}

TEST(SmallGameWords, ASecondRegistrationReplacesTheFirst) {
    SmallGameWords::Register("WordsTestScene", "First!", "one");
    const SmallGameWords& again = SmallGameWords::Register("WordsTestScene", "Second!", "");
    EXPECT_EQ(again.won, "Second!");
    EXPECT_EQ(SmallGameWords::For("WordsTestScene").won, "Second!");
    EXPECT_TRUE(SmallGameWords::For("WordsTestScene").lost.empty());
}

} // namespace
} // namespace Corbell::Game
