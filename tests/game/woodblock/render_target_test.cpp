/*
 * Checks that a component gives the camera beside it a texture of the requested size, or leaves
 * that camera alone and logs when the size is refused or no camera exists. The work happens when
 * the object becomes active, so sizes are set while it is inactive.
 */
#include "game/woodblock/WoodRenderTarget.h"

#include <gtest/gtest.h>

#include "platform/assets/Texture.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Camera.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

TEST(WoodRenderTarget, GivesItsCameraATextureOfItsSizeAndRefusesABadOne) {
    testing::GameStartScope scope;
    testing::GameLogCapture log;
    struct Case {
        int width, height;
        bool made;
    };
    for (Case c : {Case{512, 256, true}, Case{0, 512, false}, Case{512, -1, false}, Case{4096, 512, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Engine::SceneObject* go = Engine::SceneObject::Create("RenderCamera");
        // Adding the component to an active object would start it before width and height are set.
        go->SetActive(false);
        auto* camera = go->AddComponent<Engine::Camera>();
        auto* target = go->AddComponent<WoodRenderTarget>();
        target->width = c.width;
        target->height = c.height;
        // The log keeps the entries of earlier cases, so a refusal is measured as one more than
        // before.
        const int errors = log.Count("WoodRenderTarget: refused size");
        go->SetActive(true);
        if (c.made) {
            ASSERT_NE(target->texture(), nullptr);
            EXPECT_EQ(camera->targetTexture(), target->texture());
            EXPECT_EQ(target->texture()->width(), c.width);
            EXPECT_EQ(target->texture()->height(), c.height);
        } else {
            EXPECT_EQ(target->texture(), nullptr);
            EXPECT_EQ(camera->targetTexture(), nullptr); // it keeps drawing to the screen
            EXPECT_EQ(log.Count("WoodRenderTarget: refused size"), errors + 1);
        }
    }
    // Without a camera there is nothing to give a texture to.
    Engine::SceneObject* bare = Engine::SceneObject::Create("NoCamera");
    // This object is active, so the component looks for its camera as soon as it is added.
    EXPECT_EQ(bare->AddComponent<WoodRenderTarget>()->texture(), nullptr);
    EXPECT_EQ(log.Count("WoodRenderTarget: no camera on NoCamera"), 1);
}

} // namespace
} // namespace Corbell::Game
