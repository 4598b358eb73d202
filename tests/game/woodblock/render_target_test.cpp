#include <functional>

#include <gtest/gtest.h>

#include "game/woodblock/WoodRenderTarget.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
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

// A render camera over a sprite far from the screen camera, its texture
// shown by a raw image on the screen; each frame runs, then is drawn.
class WoodRenderTargetDrawing : public ::testing::Test {
protected:
    static constexpr int kLayer = 12;
    void SetUp() override {
        Engine::Screen::SetResolution(120, 120);
        Engine::Camera* screen = MakeCamera("Screen", {0, 0, -10}, ~(1 << kLayer));
        screen->backgroundColor({0, 0, 0, 1});
        Engine::SceneObject* go = Engine::SceneObject::Create("Render");
        go->SetActive(false);
        camera = MakeCamera("RenderCamera", {100, 0, -10}, 1 << kLayer, go);
        camera->backgroundColor({1, 1, 1, 1});
        target = go->AddComponent<WoodRenderTarget>();
        target->width = target->height = 32;
        go->SetActive(true);
        ASSERT_NE(target->texture(), nullptr);
        sprite = SpriteAt("Board", {100, 0, 0});
        far = SpriteAt("Far", {200, 0, 0}); // seen by nobody: beside the render camera's view
        Engine::RectTransform* root = Engine::RectTransform::Create("Overlay");
        root->sceneObject()->AddComponent<Engine::Canvas>();
        Engine::RectTransform* shown = Engine::RectTransform::Create("Shown", root);
        shown->sizeDelta({64, 64});
        image = shown->sceneObject()->AddComponent<Engine::RawImage>();
        image->texture(target->texture());
    }
    static Engine::Camera* MakeCamera(const char* name, Engine::Vector3 at, int mask,
                                      Engine::SceneObject* go = nullptr) {
        if (!go) go = Engine::SceneObject::Create(name);
        go->transform()->position(at);
        auto* cam = go->AddComponent<Engine::Camera>();
        cam->orthographic(true);
        cam->orthographicSize(1);
        cam->cullingMask(mask);
        cam->clearFlags(Engine::CameraClearFlags::SolidColor);
        return cam;
    }
    Engine::SpriteRenderer* SpriteAt(const char* name, Engine::Vector3 at) {
        auto tex = std::make_shared<Engine::Texture2D>(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) tex->SetPixel32(x, y, {200, 120, 40, 255});
        tex->Apply();
        Engine::SceneObject* go = Engine::SceneObject::Create(name);
        go->layer(kLayer);
        go->transform()->position(at);
        auto* r = go->AddComponent<Engine::SpriteRenderer>();
        r->sprite(Engine::Sprite::Create(tex, Engine::Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4));
        return r;
    }
    // One frame run and drawn: how many times the texture was drawn.
    int Frame() {
        scope.RunFrames(1);
        const int before = target->texture()->renderCount();
        renderer.RenderFrame(frame);
        return target->texture()->renderCount() - before;
    }
    Engine::Color32 Centre() const { return target->texture()->GetPixel32(16, 16); }

    testing::GameStartScope scope;
    Engine::SoftwareRenderer renderer;
    Engine::Surface frame{120, 120};
    Engine::Camera* camera = nullptr;
    WoodRenderTarget* target = nullptr;
    Engine::SpriteRenderer* sprite = nullptr;
    Engine::SpriteRenderer* far = nullptr;
    Engine::RawImage* image = nullptr;
};

// Shown and still, the texture is drawn once and then keeps its picture;
// a change of anything the camera sees draws it again the next frame, once.
TEST_F(WoodRenderTargetDrawing, AStillViewIsDrawnOnceAndAgainOnlyWhenWhatItShowsChanges) {
    EXPECT_GE(Frame(), 1);
    Frame();
    EXPECT_EQ(Frame(), 0) << "still";
    EXPECT_EQ(Frame(), 0) << "still";
    const Engine::Color32 board = Centre();
    EXPECT_EQ(board.r, 200);
    struct Case {
        const char* what;
        std::function<void()> change;
        int draws; // in the frame after the change
    };
    const Case cases[] = {
        {"moved",
         [&] {
             sprite->transform()->position({100.5f, 0, 0});
         },
         1},
        {"turned", [&] { sprite->transform()->rotation(Engine::Quaternion::Euler(0, 0, 30)); }, 1},
        {"tinted",
         [&] {
             sprite->color({1, 0.5f, 0.5f, 1});
         },
         1},
        {"a material value", [&] { sprite->material()->SetFloat("_huidu", 0.5f); }, 1},
        {"another picture", [&] { sprite->sprite(far->sprite()); }, 1},
        {"its order", [&] { sprite->sortingOrder(3); }, 1},
        {"hidden", [&] { sprite->enabled(false); }, 1},
        {"shown again", [&] { sprite->enabled(true); }, 1},
        {"the camera moved",
         [&] {
             camera->transform()->position({100, 0.25f, -10});
         },
         1},
        {"the camera's background",
         [&] {
             camera->backgroundColor({0, 0, 1, 1});
         },
         1},
        {"a sprite beside the view moved",
         [&] {
             far->transform()->position({200, 1, 0});
         },
         0},
        {"a sprite beside the view came in",
         [&] {
             far->transform()->position({100, 0.9f, 0});
         },
         1},
        {"nothing", [] {}, 0},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Frame(), c.draws) << c.what;
        EXPECT_EQ(Frame(), 0) << c.what << ", then still";
    }
    // What it keeps is what a drawing now gives.
    const Engine::Color32 kept = Centre();
    camera->backgroundColor({0, 0, 0.9f, 1});
    Frame();
    camera->backgroundColor({0, 0, 1, 1});
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(Centre(), kept);
}

// Not shown, the camera stays free to draw and is drawn the first frame it
// is shown again, with what it sees then.
TEST_F(WoodRenderTargetDrawing, ATextureShownAgainIsDrawnAtOnceWithWhatItSeesThen) {
    Frame();
    Frame();
    EXPECT_EQ(Frame(), 0);
    image->enabled(false);
    EXPECT_EQ(Frame(), 0);
    sprite->transform()->position({100, 5, 0}); // out of the view: the background shows
    EXPECT_EQ(Frame(), 0);
    EXPECT_TRUE(camera->enabled());
    image->enabled(true);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(Centre(), (Engine::Color32{255, 255, 255, 255}));
}

// What sprites alone cannot describe is drawn every frame while shown: a
// line in the view, or a camera that adds each picture to the last.
TEST_F(WoodRenderTargetDrawing, ALineInTheViewOrAKeptTextureDrawsEveryFrame) {
    Frame();
    Frame();
    EXPECT_EQ(Frame(), 0);
    Engine::SceneObject* go = Engine::SceneObject::Create("Line");
    go->layer(kLayer);
    auto* line = go->AddComponent<Engine::PolylineRenderer>();
    line->points({{99.5f, -0.5f, 0}, {100.5f, 0.5f, 0}});
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Frame(), 1) << "with a line " << k;
    Engine::Object::DestroyImmediate(go);
    Frame();
    EXPECT_EQ(Frame(), 0);
    camera->clearFlags(Engine::CameraClearFlags::Depth);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Frame(), 1) << "kept " << k;
}

} // namespace
} // namespace Corbell::Game
