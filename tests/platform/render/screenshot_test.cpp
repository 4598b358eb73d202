/*
 * Checks that a picture can be written to a PNG file on a machine without a display. One test
 * renders the golden scene in this process with the display variables removed, and another starts
 * the built game program with an environment that lacks them. The remaining test covers the error
 * path for a file that cannot be created.
 */
#include "platform/render/Screenshot.h"

#include "RenderTestUtil.h"

#include "platform/engine/testing/EngineTestScope.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Screen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this; the last test filters it for the child process.
extern char** environ;

namespace Engine {
namespace {

// Runs with DISPLAY and WAYLAND_DISPLAY removed for the test's length.
class NoDisplay {
public:
    NoDisplay() {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            // The value is copied before unsetenv, which may invalidate the pointer from getenv. A
            // variable that was not set is not saved, so the destructor leaves it unset.
            if (const char* v = std::getenv(name)) m_Saved.emplace_back(name, v);
            ::unsetenv(name);
        }
    }
    ~NoDisplay() {
        for (auto& [name, value] : m_Saved) ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> m_Saved;
};

TEST(Screenshot, IsDrawnOffScreenWithoutADisplay) {
    // Comes before the engine scope, so the variables are gone while the engine starts and return
    // only after it has shut down.
    NoDisplay noDisplay;
    EngineTestScope engine;
    ASSERT_FALSE(Window::DisplayAvailable());
    Screen::SetResolution(240, 320);
    ASSERT_TRUE(RenderTest::BuildGoldenScene());
    engine.RunFrames(2);
    SoftwareRenderer renderer;
    std::filesystem::path file = std::filesystem::path(engine.persistentFolder()) / "shot.png";
    std::string error;
    ASSERT_TRUE(WriteScreenshot(renderer, file.string(), &error)) << error;
    Surface shot;
    ASSERT_TRUE(shot.ReadPng(file.string(), &error)) << error;
    RenderTest::ExpectMatchesGolden(shot, "golden_scene.png");
}

TEST(Screenshot, AnUnwritableFileIsAnError) {
    EngineTestScope engine;
    Screen::SetResolution(16, 16);
    SoftwareRenderer renderer;
    std::string error;
    EXPECT_FALSE(WriteScreenshot(renderer, engine.persistentFolder() + "/missing/folder/shot.png", &error));
    EXPECT_FALSE(error.empty());
}

TEST(Screenshot, GameOptionWritesAPictureWithoutADisplay) {
    // The game program sits in the build folder beside this one, under app/.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::filesystem::path game = self.parent_path() / "app" / "corbell";
    // A build without the game program skips this test and does not fail it.
    if (::access(game.c_str(), X_OK) != 0) GTEST_SKIP() << "no game program at " << game;
    EngineTestScope engine; // for its temporary folder
    std::string folder = engine.persistentFolder();
    std::string file = folder + "/game.png";
    std::vector<std::string> args = {game.string(), "--screenshot", file, "--seconds", "0.5", "--data-dir", folder};
    // The pointers lead into the strings of args, which must stay unchanged until the spawn. Both
    // lists need a closing null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        // The lengths 8 and 16 include the equals sign, so a longer name that merely begins with
        // DISPLAY is kept.
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0) env.push_back(*e);
    }
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Silences the child's standard output; its standard error still reaches the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The file may be read only once the child has ended. WIFEXITED comes first because the exit
    // code has no meaning after death by a signal.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Surface shot;
    std::string error;
    ASSERT_TRUE(shot.ReadPng(file, &error)) << error;
    // No size was passed on the command line, so the picture must have the default one.
    EXPECT_EQ(shot.width(), Screen::kDefaultWidth);
    EXPECT_EQ(shot.height(), Screen::kDefaultHeight);
}

} // namespace
} // namespace Engine
