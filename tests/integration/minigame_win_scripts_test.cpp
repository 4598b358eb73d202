// The win scripts of the sorting and phone mini-games (the ones a headless
// `corbell --start minigame:NAME --input-script` run plays), each played
// through the panel to the success road.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/Screen.h"
#include "tests/integration/one_minigame_fixture.h"

namespace Corbell::Game {
namespace {

struct WinScript {
    const char* scene;
    const char* file;
};

class MiniGameWinScriptTest : public testing::OneMiniGameTest, public ::testing::WithParamInterface<WinScript> {};

TEST_P(MiniGameWinScriptTest, PlaysToTheWin) {
    std::ifstream in(std::string(CORBELL_SOURCE_DIR) + "/tests/integration/scripts/" + GetParam().file);
    std::stringstream script;
    script << in.rdbuf();
    Engine::Screen::SetResolution(1080, 1920); // the scripts' screen
    OpenGame(GetParam().scene, std::string("SmallGame_") + GetParam().scene);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Engine::InputScript::Parse(script.str()));
    Play();
    EXPECT_TRUE(WonAndClosed(GetParam().scene));
    // Every tap found its object (a stroke's last points may outlive the won scene's camera).
    EXPECT_EQ(log.Count("did not appear") + log.Count("no object"), 0)
        << ::testing::PrintToString(log.StartingWith("InputScript:"));
}

INSTANTIATE_TEST_SUITE_P(Scripts, MiniGameWinScriptTest,
                         ::testing::Values(WinScript{"WaterSortPuzzle", "water-sort-win.txt"},
                                           WinScript{"SortingBall", "sorting-ball-win.txt"},
                                           WinScript{"UnlockGestures", "unlock-gesture-win.txt"}),
                         [](const auto& info) { return std::string(info.param.scene); });

} // namespace
} // namespace Corbell::Game
