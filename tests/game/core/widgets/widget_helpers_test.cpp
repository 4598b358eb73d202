/*
 * Checks small widget and rendering helpers against results that can be worked out by hand. Each
 * test builds its own little scene inside a GameStartScope, runs a frame where a component has to
 * start, and then reads the public state back. Screen size, camera and pixel values are chosen so
 * that the expected positions and sizes come out as simple numbers. The scope has to exist before
 * any scene object is made.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/core/widgets/LayoutHelpers.h"
#include "game/core/widgets/PolygonButton.h"
#include "game/core/widgets/RenderHelpers.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIEventSystem.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameStartScope;

// Tagged MainCamera so that the helpers can find it without being handed it. Both projections are
// set up at once: orthographic size 5 shows 10 units of height, and the field of view of 60
// degrees matters only when ortho is false.
Engine::Camera* MainCamera(bool ortho, Engine::Vector3 at = {0, 0, -10}) {
    auto* go = Engine::SceneObject::Create("Main Camera");
    go->tag("MainCamera");
    go->transform()->position(at);
    auto* cam = go->AddComponent<Engine::Camera>();
    cam->orthographic(ortho);
    cam->orthographicSize(5);
    cam->fieldOfView(60);
    return cam;
}

// ---- PolygonButton ----------------------------------------------------------------------------

TEST(PolygonButton, OnlyOpaquePixelsClickAndAPressGreysTheImage) {
    GameStartScope scope;
    Engine::Screen::SetResolution(200, 200);
    Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::UIEventSystem>();
    Engine::RectTransform* root = Engine::RectTransform::Create("Canvas");
    root->sceneObject()->AddComponent<Engine::Canvas>();
    root->sceneObject()->AddComponent<Engine::GraphicRaycaster>();
    Engine::RectTransform* btn = Engine::RectTransform::Create("Btn", root);
    // Centred on a 200 by 200 screen, the button spans x 50 to 150. The opaque texel therefore
    // covers 50 to 100 and the clear one 100 to 150, which puts the presses at 75 and 125 in the
    // middle of each half.
    btn->sizeDelta({100, 100});
    // The left half opaque, the right half clear.
    auto tex = std::make_shared<Engine::Texture2D>(2, 1);
    tex->SetPixel32(0, 0, {255, 255, 255, 255});
    tex->SetPixel32(1, 0, {255, 255, 255, 0});
    // Point filtering keeps the two texels apart; blending would give the middle of the image
    // alphas between 0 and 255.
    tex->filterMode(Engine::FilterMode::Point);
    auto* image = btn->sceneObject()->AddComponent<Engine::Image>();
    image->sprite(Engine::Sprite::Create(tex, Engine::Rect(0, 0, 2, 1)));
    auto* button = btn->sceneObject()->AddComponent<PolygonButton>();
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    // The button sets the image's alpha threshold when it starts, so a frame has to pass before
    // the first press.
    scope.RunFrames(1);
    EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold(), PolygonButton::kAlphaThreshold);

    Engine::InputScript::PointerDown({75, 100}); // opaque
    scope.RunFrames(1);
    // The grey is checked while the pointer is still down, since the release brings the full
    // colour back.
    EXPECT_FLOAT_EQ(image->color().r, 0.5f);
    Engine::InputScript::PointerUp({75, 100});
    scope.RunFrames(2);
    EXPECT_FLOAT_EQ(image->color().r, 1.0f);
    EXPECT_EQ(clicks, 1);

    Engine::InputScript::TapScreen({125, 100}); // clear: not a hit
    // Runs until the scripted tap is used up, and one frame more for its effects to show.
    scope.RunFrames(Engine::InputScript::pendingFrames() + 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(image->color().r, 1.0f);
}

// ---- GameContentSizeFitter --------------------------------------------------------------------

TEST(GameContentSizeFitter, HeightRunsFromTheTopChildToTheBottomChildPlusTheOffset) {
    GameStartScope scope;
    struct Child {
        // The pivot decides where the child lies around y: its top is y + (1 - pivotY) * height
        // and its bottom is y - pivotY * height.
        float y, height, pivotY;
        bool active;
    };
    struct Case {
        std::vector<Child> children;
        float offset;
        float height;
    };
    // With no children the height is the offset alone. The last row has its bottom at -50 and its
    // top at -30, so the height is 20: the top is taken from the child and does not start at zero.
    const Case cases[] = {
        {{}, 12, 12},
        {{{0, 100, 0.5f, true}}, 0, 100},
        {{{0, 100, 0.5f, true}, {-120, 40, 1.0f, true}}, 10, 50 + 160 + 10}, // top 50, bottom -160
        {{{0, 100, 0.5f, true}, {-500, 40, 1.0f, false}}, 0, 100},           // inactive ones do not count
        {{{-50, 20, 0, true}}, 0, 20},                                       // one child below zero
    };
    for (const Case& c : cases) {
        Engine::RectTransform* list = Engine::RectTransform::Create("List");
        for (const Child& ch : c.children) {
            Engine::RectTransform* r = Engine::RectTransform::Create("Item", list);
            r->sizeDelta({50, ch.height});
            r->pivot({0.5f, ch.pivotY});
            r->anchoredPosition({0, ch.y});
            // Switched off after it is placed, so an inactive child still has a rect that would
            // stretch the list to 520 if it were counted.
            r->sceneObject()->SetActive(ch.active);
        }
        auto* fitter = list->sceneObject()->AddComponent<GameContentSizeFitter>();
        fitter->offset = c.offset;
        // Called directly, so the result does not depend on a frame having run.
        fitter->BuildRect();
        EXPECT_FLOAT_EQ(list->rect().height, c.height) << c.children.size() << " " << c.offset;
    }
}

// ---- AdapterBg ----------------------------------------------------------------------------------

TEST(AdapterBg, FitsThePlaneToTheCameraViewAtItsDistance) {
    for (bool ortho : {true, false}) {
        GameStartScope scope;
        Engine::Screen::SetResolution(1080, 1920);
        // The camera stands off the origin so that a plane which ignored its x and y would fail.
        // At distance 40 from z -10 the plane belongs at z 30.
        Engine::Camera* cam = MainCamera(ortho, {1, 2, -10});
        auto* bg = Engine::SceneObject::Create("Bg")->AddComponent<AdapterBg>();
        bg->IsOrthographic = ortho;
        bg->BgDistance = 40;
        scope.RunFrames(1);
        Engine::Vector3 p = bg->transform()->position();
        EXPECT_NEAR(p.x, 1, 1e-4);
        EXPECT_NEAR(p.y, 2, 1e-4);
        EXPECT_NEAR(p.z, 30, 1e-4);
        // Height of the view at the plane. Orthographic: twice the size 5, whatever the distance.
        // Perspective: 2 * 40 * tan(30 degrees), about 46.19, where 30 is half the field of view
        // and 0.017453292 turns degrees into radians.
        float h = ortho ? 10.0f : 2 * 40 * std::tan(30 * 0.017453292f);
        Engine::Vector3 s = bg->transform()->localScale();
        EXPECT_NEAR(s.y, h, 1e-3) << ortho;
        // The width follows from the height and the aspect: 10 * 0.5625 gives 5.625 in the
        // orthographic pass.
        EXPECT_NEAR(s.x, h * cam->aspect(), 1e-3) << ortho;
        EXPECT_NEAR(s.x / s.y, 1080.0f / 1920.0f, 1e-4);
    }
}

// ---- PosTools -----------------------------------------------------------------------------------

TEST(PosTools, AWorldPointBecomesALocalPointOfTheCanvas) {
    GameStartScope scope;
    Engine::Screen::SetResolution(400, 800);
    MainCamera(true);
    Engine::RectTransform* root = Engine::RectTransform::Create("Canvas");
    auto* canvas = root->sceneObject()->AddComponent<Engine::Canvas>();
    scope.RunFrames(1);
    // The camera's centre is the canvas's centre; its orthographic size 5
    // is half of 800 pixels.
    Engine::Vector2 centre = PosTools::S().ConvertWorldToUIPos({0, 0, 0}, canvas);
    EXPECT_NEAR(centre.x, 0, 0.5f);
    EXPECT_NEAR(centre.y, 0, 0.5f);
    // Ten units fill 800 pixels, so one unit is 80 pixels: (1, 2.5) lands at (80, 200) from the
    // centre.
    Engine::Vector2 up = PosTools::S().ConvertWorldToUIPos({1, 2.5f, 0}, canvas);
    EXPECT_NEAR(up.x, 80, 0.5f);
    EXPECT_NEAR(up.y, 200, 0.5f);
    // A null canvas is accepted and gives 0 instead of a crash.
    EXPECT_EQ(PosTools::S().ConvertWorldToUIPos({1, 1, 0}, nullptr).x, 0);
}

// ---- CombineMesh ------------------------------------------------------------------------------

std::shared_ptr<Engine::Mesh> Cube() {
    auto mesh = std::make_shared<Engine::Mesh>("cube");
    std::vector<Engine::Vector3> v;
    // The low three bits of i pick the sign of x, y and z, so corner 5 (bits 1 and 4) is (0.5,
    // -0.5, 0.5). The triangle list below depends on this order.
    for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    mesh->vertices(v);
    mesh->triangles(
        {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
    return mesh;
}

// Two cubes of 8 vertices and 36 indices each must give 16 and 72. If the root's own cube were
// taken in as well, there would be 24 vertices.
TEST(CombineMesh, TwoCubesBecomeOneMeshRelativeToItsObjectAndTheInputsGoOff) {
    GameStartScope scope;
    auto* root = Engine::SceneObject::Create("Combined");
    root->transform()->position(Engine::Vector3(10, 0, 0));
    auto* ownFilter = root->AddComponent<Engine::MeshFilter>();
    ownFilter->sharedMesh(Cube()); // its own mesh is not an input
    auto* ownRenderer = root->AddComponent<Engine::MeshRenderer>();
    auto red = std::make_shared<Engine::Material>(Engine::Shader::Find("Unlit/Color"), "red");
    auto blue = std::make_shared<Engine::Material>(Engine::Shader::Find("Unlit/Color"), "blue");
    std::vector<Engine::SceneObject*> cubes;
    for (int i = 0; i < 2; ++i) {
        auto* cube = Engine::SceneObject::Create(i == 0 ? "A" : "B");
        // The world position is not kept, so the cubes stand at -2 and 2 beside the root, which is
        // at 8 and 12 in the world.
        cube->transform()->SetParent(root->transform(), false);
        cube->transform()->localPosition(Engine::Vector3(i == 0 ? -2.0f : 2.0f, 0, 0));
        cube->AddComponent<Engine::MeshFilter>()->sharedMesh(Cube());
        cube->AddComponent<Engine::MeshRenderer>()->sharedMaterial(i == 0 ? red : blue);
        cubes.push_back(cube);
    }
    // Added last, when both cubes already have their mesh and material, because it combines them
    // in its first frame.
    auto* combine = root->AddComponent<CombineMesh>();
    scope.RunFrames(1);
    const auto& mesh = ownFilter->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 16);
    EXPECT_EQ(mesh->indexCount(), 72);
    ASSERT_EQ(combine->subMeshes().size(), 2u);
    // Each input keeps its own range of indices: the first cube has 0 to 35 and the second starts
    // at 36.
    EXPECT_EQ(combine->subMeshes()[1].indexStart, 36);
    EXPECT_EQ(combine->subMeshes()[1].indexCount, 36);
    // Relative to the object, not the world (the object stands at x 10).
    float minX = 1e9f, maxX = -1e9f;
    for (const Engine::Vector3& p : mesh->vertices()) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // The cube at -2 reaches half a unit further, to -2.5. In world space the range would have
    // been 7.5 to 12.5.
    EXPECT_FLOAT_EQ(minX, -2.5f);
    // Indices have to be shifted by the number of vertices before them. Without that shift the
    // second cube would draw the first one's 8 vertices again.
    EXPECT_FLOAT_EQ(maxX, 2.5f);
    // The second cube's triangles point at its own vertices.
    EXPECT_GE(mesh->triangles()[36], 8u);
    // The inputs are switched off so that they are not drawn a second time on top of the combined
    // mesh. The root has to stay active because it draws the result.
    for (auto* cube : cubes) EXPECT_FALSE(cube->activeOwn());
    EXPECT_TRUE(root->activeOwn());
    ASSERT_EQ(combine->materials().size(), 2u);
    EXPECT_EQ(combine->materials()[0], red);
    // The root's renderer takes the first input's material.
    EXPECT_EQ(ownRenderer->sharedMaterial(), red);
}

// ---- DepthTextureRender, RenderCamMgr ------------------------------------------------------

TEST(RenderHelpers, DepthTextureRenderAndTheRenderCameraTexture) {
    GameStartScope scope;
    Engine::Camera* main = MainCamera(true);
    Engine::SceneObject::Create("Depth")->AddComponent<DepthTextureRender>();
    scope.RunFrames(1);
    EXPECT_EQ(main->depthTextureMode(), Engine::DepthTextureMode::Depth);

    RenderCamMgr* mgr = RenderCamMgr::S();
    ASSERT_NE(mgr, nullptr);
    // Until a camera is assigned, both getters answer null and do not fail.
    EXPECT_EQ(mgr->GetTexture(), nullptr);
    EXPECT_EQ(mgr->GetRenderSprite(), nullptr);
    auto* camGo = Engine::SceneObject::Create("Render Camera");
    auto* cam = camGo->AddComponent<Engine::Camera>();
    auto rt = std::make_shared<Engine::RenderTexture>(8, 4);
    // A pixel off the diagonal, with three different channels, shows up swapped axes or colours in
    // the copy.
    rt->SetPixel32(1, 2, {10, 20, 30, 255});
    cam->targetTexture(rt);
    mgr->renderCam = cam;
    // The texture getter hands out the camera's own target, while the sprite below holds pixels of
    // its own.
    EXPECT_EQ(mgr->GetTexture(), rt);
    auto sprite = mgr->GetRenderSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect().width, 8);
    EXPECT_EQ(sprite->pivot().x, 0.5f);
    EXPECT_EQ(sprite->texture()->GetPixel32(1, 2).b, 30);
    EXPECT_EQ(sprite->texture()->format(), Engine::TextureFormat::ARGB32);
    // Changes the source after the sprite was made; the sprite has to keep the old 30.
    rt->SetPixel32(1, 2, {0, 0, 0, 255});
    EXPECT_EQ(sprite->texture()->GetPixel32(1, 2).b, 30); // a copy
}

} // namespace
} // namespace Corbell::Game
