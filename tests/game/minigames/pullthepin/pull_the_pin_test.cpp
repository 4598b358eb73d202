// Pull the pin's rules apart from its scene: the win check over the
// counters, the spawner's grid and the pins' order.
#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/EventID.h"
#include "game/minigames/pullthepin/PullThePin.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

// Counts the win and restart requests sent while it lives.
struct Sends {
    Sends() {
        Ostrel::EventSystem::S().Register(EventID::OnPassSmallGame, Ostrel::OnEvent(this, &Sends::Win));
        Ostrel::EventSystem::S().Register(EventID::RestartSmallGame, Ostrel::OnEvent(this, &Sends::Restart));
        Ostrel::EventSystem::S().Register(EventID::NextHandGuide, Ostrel::OnEvent(this, &Sends::Guide));
    }
    ~Sends() {
        Ostrel::EventSystem::S().UnRegister(EventID::OnPassSmallGame, Ostrel::OnEvent(this, &Sends::Win));
        Ostrel::EventSystem::S().UnRegister(EventID::RestartSmallGame, Ostrel::OnEvent(this, &Sends::Restart));
        Ostrel::EventSystem::S().UnRegister(EventID::NextHandGuide, Ostrel::OnEvent(this, &Sends::Guide));
    }
    void Win(int, const Ostrel::Args&) { ++wins; }
    void Restart(int, const Ostrel::Args&) { ++restarts; }
    void Guide(int, const Ostrel::Args& a) { guides.push_back(std::any_cast<std::string>(a.at(0))); }
    int wins = 0, restarts = 0;
    std::vector<std::string> guides;
};

TEST(PullThePinRules, TheWinCheckOverTwentyBalls) {
    struct Case {
        int inCup, greyInCup, colouredLeft;
        int wins, restarts;
    };
    // 17 > 20 - 4 wins, 16 does not; the win is tested before a grey ball in
    // the cup; the last coloured ball gone without the win loses.
    for (const Case& c : {Case{17, 0, 3, 1, 0}, Case{16, 0, 4, 0, 0}, Case{17, 1, 2, 1, 0}, Case{16, 1, 3, 0, 1},
                          Case{10, 0, 0, 0, 1}}) {
        SCOPED_TRACE(c.inCup);
        testing::GameStartScope scope;
        Sends sends;
        PullThePin_Mgr& m = PullThePin_Mgr::S();
        m.Init();
        m.ballNumMax = 20;
        m.ballInBottle = c.inCup;
        m.ballOutBottle = c.greyInCup;
        m.ballColor = c.colouredLeft;
        m.CheckWin();
        m.CheckWin(); // reported once either way
        EXPECT_EQ(sends.wins, c.wins);
        EXPECT_EQ(sends.restarts, c.restarts);
        if (c.restarts == 1) { // no win follows a loss
            m.ballInBottle = 20;
            m.CheckWin();
            EXPECT_EQ(sends.wins, 0);
        }
    }
}

TEST(PullThePinRules, SpawnerRowsAreCountedNotSummed) {
    EXPECT_EQ(PullThePin_Spawn::GridSteps(0.3f).size(), 2u);
    EXPECT_EQ(PullThePin_Spawn::GridSteps(0.45f).size(), 3u);
    EXPECT_EQ(PullThePin_Spawn::GridSteps(0.6f).size(), 4u);
    EXPECT_EQ(PullThePin_Spawn::GridSteps(0.0f).size(), 0u);
    EXPECT_FLOAT_EQ(PullThePin_Spawn::GridSteps(0.6f).back(), 0.45f);
}

TEST(PullThePinRules, PinsComeOutInOrderOnceAndSayTheirName) {
    testing::GameStartScope scope;
    Sends sends;
    auto makePin = [](const char* name) {
        Engine::SceneObject* go = Engine::SceneObject::Create(name);
        Engine::SceneObject::Create("Slide", go->transform());
        auto* pin = go->AddComponent<PullThePin_Stick>();
        pin->guideName = std::string("hand_") + name;
        return pin;
    };
    PullThePin_Stick* first = makePin("first");
    PullThePin_Stick* second = makePin("second");
    second->lastStick = Engine::Handle<PullThePin_Stick>(first);
    second->Move(); // blocked by the first
    EXPECT_FALSE(second->isMoveOut);
    EXPECT_TRUE(sends.guides.empty());
    first->Move();
    first->Move(); // tapped twice
    second->Move();
    EXPECT_EQ(sends.guides, (std::vector<std::string>{"hand_first", "hand_second"}));
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_FLOAT_EQ(first->sceneObject()->transform()->GetChild(0)->localPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(second->sceneObject()->transform()->GetChild(0)->localPosition().x, 7.0f);
}

} // namespace
} // namespace Corbell::Game
