// Which table rows a question may draw from.
#include <gtest/gtest.h>

#include "game/minigames/guessapp/GuessAppName.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

std::string Names(const std::vector<GuessAppNameManager::AppRow>& rows) {
    std::string s;
    for (const auto& r : rows) s += r.name;
    return s;
}

TEST(GuessCandidatesTest, RowsListedMissingIconsAndTooFew) {
    testing::GameLogCapture log;
    auto pic = Engine::Sprite::Create(std::make_shared<Engine::Texture2D>(2, 2), Engine::Rect(0, 0, 2, 2), {0.5f, 0.5f}, 100);
    const std::vector<GuessAppNameManager::AppRow> rows = {{"A", pic}, {"B", pic}, {"C", nullptr}, {"D", pic}};
    struct Case {
        std::optional<std::vector<int>> only;
        std::string names;
    } cases[] = {
        {std::nullopt, "ABD"},            // every row with its icon
        {std::vector<int>{3, 0}, "DA"},   // the listed rows in list order
        {std::vector<int>{1, 9, -1, 0}, "BA"}, // rows outside the table skipped
        {std::vector<int>{2, 1}, "ABD"},  // one usable: every row with an icon serves
        {std::vector<int>{}, "ABD"},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(GuessAppNameManager::Candidates(rows, c.only)), c.names);
    EXPECT_EQ(log.Count("outside the table"), 2);
    EXPECT_TRUE(GuessAppNameManager::Candidates({{"A", nullptr}, {"B", nullptr}}, std::nullopt).empty());
}

} // namespace
} // namespace Corbell::Game
