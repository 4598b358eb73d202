// The game played from its first scene with the play-through script on the
// simulated clock: levels 1 and 2 won through the level map, each followed
// by its mini-games (close the clock; the price keypad, app order and the
// clock's second room) and their success panels, level 3 lost and played
// again from the failed panel.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/ui/UIMgr.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/MediationStandIn.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

std::string ReadScript(const char* name = "play-through.txt") {
    std::ifstream in(std::filesystem::path(CORBELL_SOURCE_DIR) / "tests/integration/scripts" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlayThroughTest : public ::testing::Test {
protected:
    PlayThroughTest() { Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork); }
    ~PlayThroughTest() override { Engine::NetInfo::SetReachability(std::nullopt); }

    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(PlayThroughTest, WinsOneAndTwoPassesTheMiniGameAndPlaysThreeAgainAfterALoss) {
    Engine::EngineRandom::Seed(11);
    ASSERT_TRUE(Engine::InputScript::Parse(ReadScript()));
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    bool sawMap = false, sawSuccess = false, sawReview = false, sawFailed = false;
    auto open = [](UIID id) { return Ostrel::UIMgr::S() && Ostrel::UIMgr::S()->FindPanel(id) != nullptr; };
    ASSERT_TRUE(scope.RunUntil([&] {
        sawMap |= open(UIID::LevelPanelABTest);
        sawSuccess |= open(UIID::SuccessPanel);
        sawReview |= open(UIID::ReviewPanel);
        sawFailed |= open(UIID::FaildPanel);
        return sawFailed && !open(UIID::FaildPanel) && open(UIID::MainGamePanel);
    }));
    EXPECT_TRUE(sawMap);
    EXPECT_TRUE(sawSuccess);
    EXPECT_TRUE(sawReview);
    // Every mini-game played to its win: one after level 1, three after level 2.
    EXPECT_EQ(log.StartingWith("SmallGamePanel: "),
              (std::vector<std::string>{"SmallGamePanel: CloseClock won, the success panel opens",
                                        "SmallGamePanel: ClacPrice won, the success panel opens",
                                        "SmallGamePanel: AppOrder won, the success panel opens",
                                        "SmallGamePanel: CloseClock won, the success panel opens"}));
    PlayerInfoData* player = GameDataMgr::S().GetPlayerInfoData();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetLevel(), 3); // the loss kept the level; again plays it
    EXPECT_EQ(player->GetPassSmallGameCountByLevelNumber("1"), 1);
    EXPECT_EQ(player->GetPassSmallGameCountByLevelNumber("2"), 3);
    EXPECT_EQ(log.Count("InputScript:"), 0) << "every scripted tap found its object";
    EXPECT_EQ(log.OfType(Engine::LogKind::Exception), std::vector<std::string>{});
}

// The interstitial unit of the map's continue.
constexpr const char* kInterUnit = "int-a-150";

TEST_F(PlayThroughTest, AfterTheCountdownTheMapsContinueOffersAVideoBeforeTheMiniGame) {
    Engine::EngineRandom::Seed(11);
    ASSERT_TRUE(Engine::InputScript::Parse(ReadScript("video-offer.txt")));
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    float offeredAfter = -1;
    bool interOverTheOffer = false;
    auto open = [](UIID id) { return Ostrel::UIMgr::S() && Ostrel::UIMgr::S()->FindPanel(id) != nullptr; };
    auto interOnScreen = [] {
        const std::vector<Engine::MediationScreenAd> ads = Engine::MediationStandIn::S().ScreenAds();
        return std::any_of(ads.begin(), ads.end(), [](const auto& ad) { return ad.unitId == kInterUnit; });
    };
    ASSERT_TRUE(scope.RunUntil([&] {
        if (offeredAfter < 0 && open(UIID::CheatPlayVideoPanel)) {
            offeredAfter = static_cast<float>(Engine::Time::time());
            EXPECT_TRUE(open(UIID::LevelPanelABTest)); // the offer comes over the map
        }
        interOverTheOffer |= offeredAfter >= 0 && open(UIID::CheatPlayVideoPanel) && interOnScreen();
        return offeredAfter >= 0 && !open(UIID::CheatPlayVideoPanel) && open(UIID::SmallGamePanel);
    }));
    // The continue's interstitial showed at once, over the offer; the offer
    // waited beneath it and was declined once the ad closed.
    EXPECT_TRUE(interOverTheOffer);
    EXPECT_EQ(Engine::MediationStandIn::S().showCount(kInterUnit), 1) << "one continue, one interstitial";
    // The countdown (the remote value, else 120 s) ran out while the map waited.
    ASSERT_NE(GameplayMgr::S(), nullptr);
    EXPECT_GE(offeredAfter, GameplayMgr::S()->cheatPlayVideoInterval());
    EXPECT_FALSE(open(UIID::LevelPanelABTest));
    scope.RunFrames(120);
    EXPECT_EQ(log.Count("CloseClock: "), 1); // the mini-game of level 1 plays
    EXPECT_EQ(log.Count("InputScript:"), 0) << "every scripted tap found its object";
}

} // namespace
} // namespace Corbell::Game
