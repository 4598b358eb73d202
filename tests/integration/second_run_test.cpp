// Two headless runs of the game program on one data folder: the first plays
// the play-through script (levels 1 and 2 won, level 3 lost and started
// again); the second starts, with no input, at the saved level.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/Surface.h"

namespace {

namespace fs = std::filesystem;

int RunGame(const std::string& arguments, const fs::path& log) {
    const std::string command = std::string("\"") + CORBELL_APP + "\" --headless --reachability online " + arguments +
                                " > \"" + log.string() + "\" 2>&1";
    return std::system(command.c_str());
}

// The chat and mini-game levels started, in order, as one of the analytics
// stand-ins recorded them ("gt_start_play").
std::vector<std::string> LevelsStarted(const fs::path& record) {
    std::vector<std::string> out;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("name", "") != "gt_start_play" || j.value("service", "") != "thinkingdata")
            continue;
        out.push_back(j["args"]["properties"].value("ectype_name", ""));
    }
    return out;
}

TEST(SecondRun, StartsAtTheLevelTheFirstRunSaved) {
    const fs::path data = fs::current_path() / "second-run-data";
    fs::remove_all(data);
    const fs::path script = fs::path(CORBELL_SOURCE_DIR) / "tests/integration/scripts/play-through.txt";
    ASSERT_EQ(RunGame("--seed 11 --seconds 90 --input-script \"" + script.string() + "\" --data-dir \"" +
                          data.string() + "\"",
                      fs::current_path() / "second-run-1.log"),
              0);
    const fs::path record = data / "sdk" / "analytics.jsonl";
    EXPECT_EQ(LevelsStarted(record), (std::vector<std::string>{"1", "1_0", "2", "2_0", "2_1", "2_2", "3", "3"}));
    fs::remove(record);

    const fs::path shot = fs::current_path() / "second-run.png";
    ASSERT_EQ(RunGame("--seconds 12 --screenshot \"" + shot.string() + "\" --data-dir \"" + data.string() + "\"",
                      fs::current_path() / "second-run-2.log"),
              0);
    EXPECT_EQ(LevelsStarted(record), std::vector<std::string>{"3"}); // the chat of level 3, nothing before it
    Engine::Surface picture;
    std::string error;
    ASSERT_TRUE(picture.ReadPng(shot.string(), &error)) << error;
    EXPECT_GT(picture.GetPixel(540, 40).b, 150); // the chat panel's header, drawn
    fs::remove_all(data);
}

} // namespace
