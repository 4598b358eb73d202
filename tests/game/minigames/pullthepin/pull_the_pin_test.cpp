// Pull the pin's rules apart from its scene: the win check over the
// counters, the spawner's grid and the pins' order.
#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "game/minigames/pullthepin/PullThePin.h"
#include "platform/engine/Layers.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics2d/Body2D.h"
#include "platform/physics2d/Shape2D.h"
#include "platform/physics2d/Space2D.h"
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
    void Restart(int, const Ostrel::Args& a) {
        ++restarts;
        whys.push_back(a.empty() ? std::string() : std::any_cast<std::string>(a.at(0)));
    }
    void Guide(int, const Ostrel::Args& a) { guides.push_back(std::any_cast<std::string>(a.at(0))); }
    int wins = 0, restarts = 0;
    std::vector<std::string> guides;
    std::vector<std::string> whys; // each restart's text; empty: none (the game's registered line)
};

TEST(PullThePinRules, TheWinCheckOverTwentyBalls) {
    struct Case {
        int inCup, greyInCup, colouredLeft;
        int wins, restarts;
        std::string_view why;
    };
    // 17 > 20 - 4 wins, 16 does not; the win is tested before a grey ball in
    // the cup; the last coloured ball gone without the win loses, and says
    // so (a grey ball in the cup is the game's own line).
    for (const Case& c :
         {Case{17, 0, 3, 1, 0, ""}, Case{16, 0, 4, 0, 0, ""}, Case{17, 1, 2, 1, 0, ""}, Case{16, 1, 3, 0, 1, ""},
          Case{10, 0, 0, 0, 1, PullThePin_Mgr::kRanOutKey}, Case{10, 1, 0, 0, 1, ""}}) {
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
        if (c.restarts == 1) {
            EXPECT_EQ(sends.whys.at(0), SmallGameWords::Text(c.why));
        }
        if (c.restarts == 1) { // no win follows a loss
            m.ballInBottle = 20;
            m.CheckWin();
            EXPECT_EQ(sends.wins, 0);
        }
    }
}

// Steps lie 0.15 apart from 0 and stop before the size: 0.6 gives 0, 0.15, 0.3 and 0.45. Adding
// 0.15 over and over gathers rounding error, which could give a row too many or too few at sizes
// that are exact multiples.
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
        // The pin moves its first child and not itself, so each pin needs one.
        Engine::SceneObject::Create("Slide", go->transform());
        auto* pin = go->AddComponent<PullThePin_Stick>();
        pin->guideName = std::string("hand_") + name;
        return pin;
    };
    PullThePin_Stick* first = makePin("first");
    PullThePin_Stick* second = makePin("second");
    // The second pin may only come out after the one it points to.
    second->lastStick = Engine::Handle<PullThePin_Stick>(first);
    // A blocked pull changes nothing: the pin stays in and its name is not sent, so it can be
    // tried again.
    second->Move(); // blocked by the first
    EXPECT_FALSE(second->isMoveOut);
    EXPECT_TRUE(sends.guides.empty());
    first->Move();
    first->Move(); // tapped twice
    // No time has passed since the first pin was pulled. The order depends on its being marked as
    // out, not on its slide having ended.
    second->Move();
    // Two names for three pulls that were not blocked: the repeated tap on the first pin sent
    // nothing.
    EXPECT_EQ(sends.guides, (std::vector<std::string>{"hand_first", "hand_second"}));
    // Long enough for both slides to end at x 7.
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_FLOAT_EQ(first->sceneObject()->transform()->GetChild(0)->localPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(second->sceneObject()->transform()->GetChild(0)->localPosition().x, 7.0f);
}

TEST(PullThePinRules, ABlastPushesShieldedBallsAndLosesOnExposedOnes) {
    testing::GameStartScope scope;
    Engine::Space2D::autoStep(false);
    auto ball = [](const char* name, Engine::Vector3 at) {
        Engine::SceneObject* go = Engine::SceneObject::Create(name);
        go->transform()->position(at);
        go->AddComponent<Engine::Body2D>()->linearDrag(3);
        go->AddComponent<Engine::CircleShape2D>()->radius(0.1f);
        return go->AddComponent<PullThePin_Ball>();
    };
    Engine::SceneObject* root = Engine::SceneObject::Create("Scene");
    Engine::SceneObject* bombGo = Engine::SceneObject::Create("Bomb", root->transform());
    bombGo->AddComponent<Engine::CircleShape2D>()->radius(0.1f);
    auto* bomb = bombGo->AddComponent<PullThePin_Boom>();
    bomb->m_ExplosionRadius = 2;
    PullThePin_Ball* shielded = ball("Shielded", {1, 0, 0});
    PullThePin_Ball* exposed = ball("Exposed", {-1, 0, 0});
    Engine::SceneObject* pin = Engine::SceneObject::Create("Pin");
    pin->layer(Engine::Layers::NameToLayer("Stick"));
    pin->transform()->position({0.5f, 0, 0});
    pin->AddComponent<Engine::BoxShape2D>()->size({0.1f, 1});
    scope.RunFrames(1); // the balls start and take their circles
    Sends sends;
    int hidden = 0;
    Ostrel::EventSystem::S().Register(
        EventID::OnChangeSmallGameBtnState,
        Ostrel::OnEvent([&](int, const Ostrel::Args& a) { hidden += std::any_cast<bool>(a.at(0)) ? 0 : 1; }));
    Engine::Handle<PullThePin_Boom> held(bomb);
    PullThePin_Mgr::S().Init();
    bomb->Explode();
    EXPECT_TRUE(shielded->circle->enabled());
    EXPECT_FALSE(exposed->circle->enabled());
    EXPECT_FLOAT_EQ(exposed->sceneObject()->GetComponent<Engine::Body2D>()->linearDrag(), 0.0f);
    EXPECT_FLOAT_EQ(shielded->sceneObject()->GetComponent<Engine::Body2D>()->linearDrag(), 3.0f);
    EXPECT_EQ(hidden, 1);
    scope.RunFrames(1);
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(sends.restarts, 0);
    scope.engine().AdvanceSeconds(2.1);
    EXPECT_EQ(sends.restarts, 1); // the loss 2 s after the blast
    EXPECT_EQ(sends.whys.at(0), SmallGameWords::Text(PullThePin_Mgr::kBlastedKey));
}

TEST(PullThePinRules, AfterABlastTheBombIsWhyWhateverEndsTheAttemptFirst) {
    // The blasted balls fall out before the blast's own loss: the last
    // coloured one gone ends the attempt, and the bomb is why.
    testing::GameStartScope scope;
    Sends sends;
    PullThePin_Mgr& m = PullThePin_Mgr::S();
    m.Init();
    m.ballNumMax = 20;
    m.isBlasted = true;
    m.CheckWin();
    ASSERT_EQ(sends.restarts, 1);
    EXPECT_EQ(sends.whys.at(0), SmallGameWords::Text(PullThePin_Mgr::kBlastedKey));
    m.Init(); // a fresh scene forgets the blast
    EXPECT_FALSE(m.isBlasted);
}

} // namespace
} // namespace Corbell::Game
