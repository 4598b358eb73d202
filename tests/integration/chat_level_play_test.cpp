// A chat level a player plays: the game from its first scene, sample level 1
// won with the input script a player's taps would make, on the simulated
// clock; what the analytics stand-ins received, the saved level, and the
// picture of the chat panel against its golden.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/foundation/data/SerializeHelper.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "platform/engine/Application.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "platform/ui/Screen.h"
#include "tests/game/core/game_test_support.h"
#include "tests/integration/golden_picture.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

std::filesystem::path Source() { return CORBELL_SOURCE_DIR; }

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The events one analytics stand-in received, in order, as "name" or
// "name:key=value" for the keys asked.
std::vector<std::string> Events(const std::filesystem::path& file, const std::string& service) {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("service", "") != service) continue;
        const std::string name = j.value("name", "");
        if (name.rfind("gt_", 0) == 0 || name == "game_end" || name.rfind("w_key_behavior", 0) == 0) {
            std::string e = name;
            const auto& props = j["args"].contains("properties") ? j["args"]["properties"] : j["args"];
            for (const char* key : {"ectype_name", "result", "level_uniqueid", "game_id"})
                if (props.contains(key)) e += std::string(":") + key + "=" + props[key].dump();
            out.push_back(e);
        }
    }
    return out;
}

class ChatLevelPlayTest : public ::testing::Test {
protected:
    ChatLevelPlayTest() { Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork); }
    ~ChatLevelPlayTest() override { Engine::NetInfo::SetReachability(std::nullopt); }

    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(ChatLevelPlayTest, TheScriptWinsLevelOneAndTheNextLevelIsSaved) {
    ASSERT_TRUE(Engine::InputScript::Parse(ReadFile(Source() / "tests/integration/scripts/level1-win.txt")));
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    ASSERT_TRUE(scope.RunUntil([&] {
        return log.Count("game_end") > 0 || scope.engine().persistentFolder().empty() ||
               (GameDataMgr::S().GetPlayerInfoData() != nullptr &&
                GameDataMgr::S().GetPlayerInfoData()->GetLevel() == 2);
    }));
    scope.RunFrames(5);
    EXPECT_EQ(GameDataMgr::S().GetPlayerInfoData()->GetLevel(), 2);
    EXPECT_EQ(Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel), nullptr); // closed after the win

    const auto file = std::filesystem::path(scope.engine().persistentFolder()) / "sdk" / "analytics.jsonl";
    EXPECT_EQ(Events(file, "thinkingdata"),
              (std::vector<std::string>{
                  "gt_start_play:ectype_name=\"1\"", "gt_level_uniqueid:level_uniqueid=\"102\"",
                  "gt_level_uniqueid:level_uniqueid=\"105\"", "gt_level_uniqueid:level_uniqueid=\"108\"",
                  "gt_end_play:ectype_name=\"1\":result=\"success\"", "w_key_behavior4", "game_end:game_id=\"1\""}));
    EXPECT_EQ(log.OfType(Engine::LogKind::Exception), std::vector<std::string>{});
}

TEST_F(ChatLevelPlayTest, PictureOfTheChatPanel) {
    Engine::Screen::SetResolution(540, 960);
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    ASSERT_TRUE(scope.RunUntil([&] { return Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel) != nullptr; }));
    scope.engine().AdvanceSeconds(2.5); // the start card and the bubble have arrived
    testing::ExpectGamePicture("chat_panel");
}

// A damaged or edited file: the player's level 1 with a background number the data does not hold.
class UnknownBackgroundTest : public ChatLevelPlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnknownBackgroundTest, ShowsTheDefaultChat) {
    const int saved = GetParam();
    Engine::Screen::SetResolution(540, 960);
    const std::string path = GameDataHandler::s_path();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << Ostrel::SerializeHelper::JsonToFileText(
        R"({"playerInfoData":{"curLevel":1,"m_CurrentBackground":)" + std::to_string(saved) + "}}", true);
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    ASSERT_TRUE(scope.RunUntil([&] { return Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel) != nullptr; }));
    ASSERT_EQ(GameDataMgr::S().GetPlayerInfoData()->GetCurrentBackground(), saved);
    scope.engine().AdvanceSeconds(2.5);
    EXPECT_EQ(log.Count("no background " + std::to_string(saved) + ", the default is shown"), 1);
    // The same picture as with the default background.
    testing::ExpectGamePicture("chat_panel", "chat_panel_background_" + (saved < 0 ? "minus" + std::to_string(-saved)
                                                                                   : std::to_string(saved)));
}

INSTANTIATE_TEST_SUITE_P(Saved, UnknownBackgroundTest, ::testing::Values(7, -1));

} // namespace
} // namespace Corbell::Game
