// A shake asked for while another runs ends where the object rests, on its
// own or inside a sequence that the owner kills and starts again.
#include <gtest/gtest.h>

#include "game/minigames/RestShake.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameStartScope;

TEST(RestShake, AShakeRestartedWhileItRunsEndsAtRest) {
    struct Case {
        const char* name;
        bool inSequence;
    };
    for (const Case& c : {Case{"alone", false}, Case{"in a sequence", true}}) {
        SCOPED_TRACE(c.name);
        GameStartScope scope;
        Engine::Transform* t = Engine::SceneObject::Create("Shaken")->transform();
        const Engine::Vector3 rest(3, 4, 0);
        t->localPosition(rest);
        RestShake shake;
        Engine::Sequence sequence;
        for (int k = 0; k < 3; ++k) {
            if (c.inSequence) {
                shake.Settle(t);
                sequence.Kill();
                sequence = Engine::TweenManager::Main().NewSequence();
                sequence.Append(shake.Start(t, 0.5f, 10.0f, 20, 90.0f));
                sequence.AppendInterval(2.0f);
            } else {
                shake.Start(t, 0.5f, 10.0f, 20, 90.0f);
            }
            scope.engine().AdvanceSeconds(0.12); // mid-shake: away from rest
            EXPECT_GT((t->localPosition() - rest).magnitude(), 0.01f) << k;
        }
        scope.engine().AdvanceSeconds(1.0);
        EXPECT_NEAR((t->localPosition() - rest).magnitude(), 0, 1e-4);
    }
}

} // namespace
} // namespace Corbell::Game
