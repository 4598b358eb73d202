/*
 * Plays scripted pointer input and samples the touch queries from inside a component's update,
 * where game code would ask them. The script is queued first; each frame then consumes one action
 * and the probe stores what it saw for the test to read.
 */
#include <gtest/gtest.h>

#include "game/woodblock/fsm/TouchX.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Camera.h"
#include "tests/game/core/game_test_support.h"

namespace Tamsworth::Game {
namespace {

// A component that reads the touch queries during its update.
struct TouchProbe : Engine::Component {
    // Each Update overwrites the flags, but pos keeps its last value while no touch begins.
    bool began = false, hasTarget = false, stay = false;
    Engine::Vector3 pos;

protected:
    void Update() override {
        auto state = TouchX::GetTouchBegan(true);
        began = state != nullptr;
        hasTarget = state && state->target;
        if (state) pos = state->pos;
        stay = TouchX::GetTouchStay();
    }
};

TEST(TouchX, BeganOnlyInThePressFrameStayWhileHeld) {
    Corbell::Game::testing::GameStartScope scope;
    auto* cam = Engine::SceneObject::Create("Cam")->AddComponent<Engine::Camera>();
    cam->sceneObject()->tag("MainCamera");
    cam->transform()->position({0, 0, -10});
    auto* probe = Engine::SceneObject::Create("Probe")->AddComponent<TouchProbe>();
    scope.RunFrames(1);

    struct Step {
        const char* what;
        bool began, stay;
    };
    // The three actions take one frame each, matching the three steps below: the press, the move
    // and a frame without movement.
    Engine::InputScript::PointerDown({100, 200});
    Engine::InputScript::PointerMove({120, 210});
    Engine::InputScript::Wait(1);
    const Step steps[] = {{"down over empty space", true, true}, {"moved", false, true}, {"stationary", false, true}};
    for (const Step& s : steps) {
        scope.RunFrames(1);
        EXPECT_EQ(probe->began, s.began) << s.what;
        EXPECT_EQ(probe->stay, s.stay) << s.what;
        if (s.began) {
            EXPECT_FALSE(probe->hasTarget) << s.what; // nothing under the pointer
            EXPECT_FLOAT_EQ(probe->pos.x, 100);
            EXPECT_FLOAT_EQ(probe->pos.y, 200);
        }
    }
    Engine::InputScript::PointerUp({120, 210});
    // Covers the release frame and one more, so the flags read here come from a frame after the
    // release.
    scope.RunFrames(2);
    EXPECT_FALSE(probe->began);
    EXPECT_FALSE(probe->stay);
}

} // namespace
} // namespace Tamsworth::Game
