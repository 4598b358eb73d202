// The shipped wood fixture folder: the generator writes it again byte for
// byte, and the game program started on a copy of it goes straight to free
// play, where the loss script loses, gives up and starts a new game.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/render/Surface.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(CORBELL_SOURCE_DIR) / "tests/fixtures/wood-free-play";

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each file of a folder by its path inside it.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) out[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    return out;
}

TEST(WoodFixture, TheGeneratorWritesTheCommittedFolder) {
    const fs::path out = fs::current_path() / "wood-fixture-again";
    fs::remove_all(out);
    ASSERT_EQ(std::system(("\"" + std::string(CORBELL_WOOD_FIXTURE_TOOL) + "\" \"" + out.string() + "\"").c_str()), 0);
    const auto committed = FolderBytes(kFixture);
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(FolderBytes(out) == committed) << "run scripts/make-wood-fixture.sh and commit the folder";
    fs::remove_all(out);
}

TEST(WoodFixture, AHeadlessRunLosesGivesUpAndStartsANewGame) {
    const fs::path data = fs::current_path() / "wood-fixture-run-data";
    fs::remove_all(data);
    fs::copy(kFixture, data, fs::copy_options::recursive); // never the committed folder itself
    const fs::path script = fs::path(CORBELL_SOURCE_DIR) / "tests/integration/scripts/wood-free-play-lose.txt";
    const fs::path log = fs::current_path() / "wood-fixture-run.log";
    const fs::path shot = fs::current_path() / "wood-fixture-run.png";
    const std::string command = std::string("\"") + CORBELL_APP + "\" --headless --reachability online --seed 3" +
                                " --start wood --seconds 40 --input-script \"" + script.string() +
                                "\" --screenshot \"" + shot.string() + "\" --data-dir \"" + data.string() + "\" > \"" +
                                log.string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadBytes(log);
    EXPECT_NE(text.find("你输了"), std::string::npos) << text;
    EXPECT_NE(text.find("w_play_end"), std::string::npos) << text; // the end panel opened
    // Its next button: a new game started after the failure.
    EXPECT_NE(ReadBytes(data / "sdk" / "analytics.jsonl").find("\"start_type\":\"failureRestartGame\""),
              std::string::npos);
    Engine::Surface picture;
    std::string error;
    ASSERT_TRUE(picture.ReadPng(shot.string(), &error)) << error;
    // The new board is empty where the fixture's blocks were (column 9's among them).
    for (const auto& [x, y] : {std::pair{214, 448}, std::pair{120, 541}, std::pair{493, 913}, std::pair{959, 541}})
        EXPECT_LT(picture.GetPixel(x, y).r, 130) << x << "," << y;
    fs::remove_all(data);
}

} // namespace
