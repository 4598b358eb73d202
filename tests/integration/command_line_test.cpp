// The game program refuses a bad command line before its first frame: one
// line naming the option and what it accepts, and exit code 2.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The code stays -1 unless the command exits normally, so a crash cannot pass for an expected 0 or
// 2. The output holds stdout and stderr together.
struct GameRun {
    int code = -1;
    std::string output;
};

// Each run gets two frames at most, so a line wrongly taken ends at once
// instead of running on.
// Each test writes its own log: CTest runs them side by side.
GameRun RunGame(const std::string& arguments) {
    // The name is fixed within one test, so each run there overwrites the log of the run before;
    // the text is read back before the next run starts.
    const fs::path log =
        fs::current_path() /
        (std::string("command-line-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
    // The arguments go to the shell as they are, so callers must quote paths themselves. Stdin is
    // /dev/null so that the program cannot wait for a terminal.
    const std::string command = std::string("\"") + CORBELL_APP + "\" --headless --frames 2 " + arguments + " > \"" +
                                log.string() + "\" 2>&1 < /dev/null";
    GameRun run;
    const int status = std::system(command.c_str());
    // std::system answers a wait status, not the exit code: the code has to be unpacked, and only
    // after a normal exit.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

TEST(CommandLine, BadOptionsAreRefusedBeforeTheFirstFrame) {
    const fs::path dir = fs::current_path() / "command-line-data";
    // A test that stopped early leaves its folder behind, so it is cleared before use as well as
    // at the end.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string data = " --data-dir \"" + (dir / "data").string() + "\"";
    const fs::path aFile = dir / "not-a-folder";
    std::ofstream(aFile) << "x";
    const fs::path longScript = dir / "long.txt";
    std::ofstream(longScript) << "wait 200000\nwait 20000\n";

    struct Case {
        std::string arguments;
        std::string line; // the refusal, as printed
    };
    // Nearly every case starts with a good data folder, leaving the option under test as the only
    // thing to refuse.
    const Case cases[] = {
        {data + " --input-script \"" + dir.string() + "\"",
         "bad --input-script '" + dir.string() + "': a text file of input commands"},
        {data + " --input-script \"" + longScript.string() + "\"", "line 2: the script passes 216000 frames here"},
        {data + " --seconds inf", "bad --seconds 'inf': a number of seconds, 0 or more"},
        {data + " --seconds -1", "bad --seconds '-1': a number of seconds, 0 or more"},
        {data + " --seconds nan", "bad --seconds 'nan'"},
        {data + " --start", "--start needs a value: wood or minigame:NAME[:VARIANT]"},
        {data + " --start=", "--start needs a value: wood or minigame:NAME[:VARIANT]"},
        {data + " --start minigame:CloseClock:99",
         "bad --start 'minigame:CloseClock:99': scene CloseClock has variants 0 to 1"},
        {data + " --start minigame:CloseClock:x", "bad --start 'minigame:CloseClock:x'"},
        {" --data-dir \"" + aFile.string() + "\"", "bad --data-dir '" + aFile.string() + "' (it is not a folder)"},
        {data + " --data-dir", "--data-dir needs a value: a folder the game can write to"},
        {data + " --reachability maybe", "bad --reachability 'maybe': online or offline"},
        {data + " --size 768", "bad --size '768': a screen size WxH in pixels, 16 to 8192 a side"},
        {data + " --size 0x1024", "bad --size '0x1024'"},
        {data + " --size 768x-1", "bad --size '768x-1'"},
        {data + " --fly", "unknown option '--fly'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const GameRun run = RunGame(c.arguments);
        EXPECT_EQ(run.code, 2);
        // The line is searched for anywhere in the output, so a case may give just the start of
        // its message.
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("corbell: exit after"), std::string::npos) << "no frame runs";
    }

    // The good forms of the same options still run.
    for (const std::string& good :
         {data + " --seconds 0.5", data + " --start minigame:CloseClock:1", data + " --size 768x1024"}) {
        SCOPED_TRACE(good);
        const GameRun run = RunGame(good);
        EXPECT_EQ(run.code, 0) << run.output;
    }
    fs::remove_all(dir);
}

// --size gives the screen its size: the screenshot has it.
TEST(CommandLine, TheSizeOptionSizesTheScreen) {
    const fs::path dir = fs::current_path() / "command-line-size";
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path shot = dir / "shot.png";
    const GameRun run = RunGame(" --data-dir \"" + (dir / "data").string() + "\" --size 768x1024 --screenshot \"" +
                                shot.string() + "\"");
    ASSERT_EQ(run.code, 0) << run.output;
    std::ifstream png(shot, std::ios::binary);
    // A PNG opens with an 8-byte signature, then the IHDR chunk's length and type, 4 bytes each,
    // so the width lies at byte 16 and the height at 20.
    unsigned char head[24] = {};
    ASSERT_TRUE(png.read(reinterpret_cast<char*>(head), sizeof head));
    // PNG numbers are big-endian: bytes 0, 0, 3, 0 give 3 << 8 = 768.
    auto big = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(big(16), 768);
    EXPECT_EQ(big(20), 1024);
    fs::remove_all(dir);
}

} // namespace
