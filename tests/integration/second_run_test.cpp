// Two headless runs of the game program on one data folder: the first plays
// the play-through script (levels 1 and 2 won, level 3 lost and started
// again); the second starts at the saved level, loses it and skips it by
// watching the drawn rewarded video (the ads load in this run: the tables
// are read before the ad layer starts).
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

// The values of one property of the events of that name, in order, as one of
// the analytics stand-ins recorded them.
std::vector<std::string> Recorded(const fs::path& record, const std::string& event, const std::string& property) {
    std::vector<std::string> out;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("name", "") != event || j.value("service", "") != "thinkingdata") continue;
        out.push_back(j["args"]["properties"].value(property, ""));
    }
    return out;
}
// Lines of a run's log that contain `part`.
int LogLines(const fs::path& log, const std::string& part) {
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}
// The chat and mini-game levels started.
std::vector<std::string> LevelsStarted(const fs::path& record) { return Recorded(record, "gt_start_play", "ectype_name"); }

TEST(SecondRun, StartsAtTheSavedLevelWhereAWatchedVideoSkipsIt) {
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
    const fs::path skip = fs::path(CORBELL_SOURCE_DIR) / "tests/integration/scripts/skip-by-video.txt";
    ASSERT_EQ(RunGame("--seed 11 --seconds 60 --input-script \"" + skip.string() + "\" --screenshot \"" +
                          shot.string() + "\" --data-dir \"" + data.string() + "\"",
                      fs::current_path() / "second-run-2.log"),
              0);
    // Level 3 first, nothing before it; level 4 after the video.
    EXPECT_EQ(LevelsStarted(record), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(Recorded(record, "c_ads_reward_succeed", "label"), std::vector<std::string>{"FaildPanel_JumpLevel"});
    EXPECT_EQ(LogLines(fs::current_path() / "second-run-2.log", "InputScript:"), 0) << "a scripted tap missed";
    Engine::Surface picture;
    std::string error;
    ASSERT_TRUE(picture.ReadPng(shot.string(), &error)) << error;
    EXPECT_GT(picture.GetPixel(540, 40).b, 150); // the chat panel's header, drawn
    fs::remove_all(data);
}

} // namespace
