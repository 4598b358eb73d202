// Effect and rendering widgets, read back headless.
#include <gtest/gtest.h>

#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/effects/EffectWidgets.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/ui/RectTransform.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel::testing {
namespace {

// A parse error is recorded as a test failure with the parser's message, and null is returned.
// EXPECT is used because gtest's ASSERT macros cannot return from a function that has a result.
// Callers use the pointer unchecked.
Engine::SceneObject* Build(const std::string& json) {
    Engine::SerializeError error;
    auto tree = Engine::ObjectTree::Parse(json, "test.prefab.json", &error);
    EXPECT_NE(tree, nullptr) << error.message;
    return tree ? tree->Instantiate() : nullptr;
}

// Members are built in order and destroyed in reverse, so the log capture starts before the engine
// scope and outlives it.
class EffectsTest : public ::testing::Test {
protected:
    LogCapture m_Log;
    Engine::EngineTestScope m_Engine;
};

TEST_F(EffectsTest, AlphaGradientFadesEarlierSiblingsDownToAFloor) {
    struct Case {
        int siblings;
        std::vector<float> alphas;
    };
    // The last sibling sits one step below full alpha and each earlier one a step lower, held at
    // 0.2. The step is 0.2 for two and five siblings and 0.1 for ten. With five, index 1 comes to
    // 0.2 and index 0 would come to 0, so both read 0.2.
    for (const Case& c : {Case{5, {0.2f, 0.2f, 0.4f, 0.6f, 0.8f}}, Case{2, {0.6f, 0.8f}}, Case{10, {0.2f, 0.2f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}}}) {
        SCOPED_TRACE(c.siblings);
        Engine::SceneObject* list = Engine::SceneObject::Create("List");
        std::vector<Engine::Image*> images;
        for (int i = 0; i < c.siblings; ++i) {
            Engine::SceneObject* item = Engine::SceneObject::Create("Item", list->transform());
            images.push_back(item->AddComponent<Engine::Image>());
            item->AddComponent<AlphaGradient>();
        }
        // The frame runs only after the last item was added, so the alphas are checked against the
        // complete list.
        m_Engine.RunFrames(1);
        for (int i = 0; i < c.siblings; ++i) EXPECT_NEAR(images[i]->color().a, c.alphas[static_cast<size_t>(i)], 1e-5f) << i;
    }
}

TEST_F(EffectsTest, MeshModifyRedrawsTheQuadOverFourPointsOnly) {
    Engine::SceneObject* go = Engine::SceneObject::Create("Img");
    go->AddComponent<Engine::RectTransform>()->sizeDelta({100, 100});
    auto* image = go->AddComponent<Engine::Image>();
    image->color({1, 0, 0, 1});
    auto* modify = go->AddComponent<UIMeshModify>();
    // Three points are too few: the mesh stays the plain quad, whose first corner is at -50, -50
    // for a centred 100 by 100 rectangle.
    modify->bindPos({{0, 0, 0}, {0, 10, 0}, {30, 10, 0}});
    Engine::VertexHelper three = image->BuildMesh();
    ASSERT_EQ(three.currentVertCount(), 4);
    EXPECT_EQ(three.GetUIVertex(0).position, (Engine::Vector3{-50, -50, 0}));

    // With four points, vertex i takes point i. The shape is deliberately not a rectangle, so a
    // mesh built from the bounds would not match.
    modify->bindPos({{0, 0, 0}, {0, 10, 0}, {30, 20, 0}, {40, -5, 0}});
    Engine::VertexHelper four = image->BuildMesh();
    ASSERT_EQ(four.currentVertCount(), 4);
    EXPECT_EQ(four.GetUIVertex(2).position, (Engine::Vector3{30, 20, 0}));
    // The redrawn vertices are white although the image is red. Texture coordinates stay those of
    // the plain quad, so the picture is stretched over the new shape by the triangles 0-1-2 and
    // 0-2-3.
    EXPECT_EQ(four.GetUIVertex(3).color, Engine::Color::white());
    EXPECT_EQ(four.GetUIVertex(0).uv0, three.GetUIVertex(0).uv0);
    EXPECT_EQ(four.GetUIVertex(2).uv0, three.GetUIVertex(2).uv0);
    EXPECT_EQ(four.indices(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST_F(EffectsTest, RaycastAreaDrawsNothingButIsHit) {
    Engine::SceneObject* go = Build(R"({"objects": [{"name": "Canvas", "components": [
        {"class": "RectTransform"}, {"class": "Canvas"}, {"class": "GraphicRaycaster"}],
      "children": [{"name": "Area", "layer": 5, "components": [
        {"class": "RectTransform", "fields": {"sizeDelta": [200, 200]}}, {"class": "RaycastArea"}]}]}]})");
    m_Engine.RunFrames(1);
    auto* area = go->transform()->Find("Area")->sceneObject()->GetComponent<RaycastArea>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->mesh().currentVertCount(), 0);
    // The template puts the object on layer 5; the widget is expected to have moved it to 10.
    EXPECT_EQ(area->sceneObject()->layer(), 10);
    // The 200 by 200 area is centred on 540, 960 and so covers x 440 to 640 and y 860 to 1060. The
    // first point is its centre, the second lies outside.
    EXPECT_TRUE(area->Raycast({540, 960}, nullptr));
    EXPECT_FALSE(area->Raycast({100, 100}, nullptr));
}

TEST_F(EffectsTest, SetEffectOrderPutsActiveRenderersAboveTheCanvas) {
    Engine::SceneObject* canvasObject = Engine::SceneObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
    canvas->sortingOrder(30);
    Engine::SceneObject* fx = Engine::SceneObject::Create("Fx");
    auto* order = fx->AddComponent<SetEffectOrder>();
    auto* on = Engine::SceneObject::Create("On", fx->transform())->AddComponent<EffectRenderer>();
    Engine::SceneObject* offObject = Engine::SceneObject::Create("Off", fx->transform());
    auto* off = offObject->AddComponent<EffectRenderer>();
    // Switched off before any refresh, so this renderer must keep order 0 while its active sibling
    // gets the canvas order plus the offset, 30 + 2 = 32.
    offObject->SetActive(false);
    order->offset = 2;
    order->RefreshSortingOrder();  // no canvas yet: nothing
    EXPECT_EQ(on->sortingOrder(), 0);
    order->parentCanvas = canvas;
    order->RefreshSortingOrder();
    EXPECT_EQ(on->sortingOrder(), 32);
    EXPECT_EQ(off->sortingOrder(), 0);
}

TEST_F(EffectsTest, BlinkWaitsItsDelaySweepsAndRestartsTheDelayWhenEnabledAgain) {
    Engine::SceneObject* go = Engine::SceneObject::Create("Shine");
    auto* image = go->AddComponent<Engine::Image>();
    auto* blink = go->AddComponent<UIBlinkImage>();
    // The component makes its material as soon as it is added and puts it on the image, with the
    // offset starting at -1.
    ASSERT_NE(blink->material(), nullptr);
    EXPECT_EQ(image->material().get(), blink->material());
    EXPECT_FLOAT_EQ(blink->material()->GetFloat("_CurrentOffset"), -1.0f);

    m_Engine.AdvanceSeconds(0.9);
    EXPECT_FALSE(blink->isBlinking());
    // Switching off and on restarts the wait. Had the first 0.9 s counted, the total of 1.8 s
    // after the next advance would already have started a sweep; instead it starts between 0.9 s
    // and 1.1 s after the restart.
    blink->enabled(false);
    blink->enabled(true);
    m_Engine.AdvanceSeconds(0.9);
    EXPECT_FALSE(blink->isBlinking());
    m_Engine.AdvanceSeconds(0.2);
    EXPECT_TRUE(blink->isBlinking());
    m_Engine.AdvanceSeconds(0.5);
    // The shader value runs 1 above the component's own offset, so the two are compared with that
    // shift.
    EXPECT_NEAR(blink->material()->GetFloat("_CurrentOffset"), 1.0f + blink->currentOffset(), 1e-5f);
    EXPECT_GT(blink->currentOffset(), 0.3f);
    // Counted from the restart this is 2.3 s, with the sweep over. The checks below fall at 4.9 s,
    // still waiting, and 5.2 s, sweeping again, which fits a sweep that ended near 2 s plus the 3
    // s pause.
    m_Engine.AdvanceSeconds(0.7);
    EXPECT_FALSE(blink->isBlinking());
    m_Engine.AdvanceSeconds(2.6);  // the next sweep comes 3 s after this one ended
    EXPECT_FALSE(blink->isBlinking());
    m_Engine.AdvanceSeconds(0.3);
    EXPECT_TRUE(blink->isBlinking());
}

TEST_F(EffectsTest, BlinkMaterialGoesWithItsComponent) {
    Engine::SceneObject* go = Engine::SceneObject::Create("Shine");
    auto* image = go->AddComponent<Engine::Image>();
    const auto before = image->material();
    auto* blink = go->AddComponent<UIBlinkImage>();
    // A weak reference, so the test does not itself keep the material alive and can see it freed.
    std::weak_ptr<Engine::Material> made = blink->materialRef();
    ASSERT_FALSE(made.expired());
    Engine::Object::Destroy(blink);
    // Destruction is checked after a frame has run. By then the made material must be gone and the
    // image must have its earlier one back.
    m_Engine.RunFrames(1);
    EXPECT_TRUE(made.expired());
    EXPECT_EQ(image->material(), before);
}

TEST_F(EffectsTest, OwnRendererMaterialIsACopyForThatRendererOnly) {
    auto shared = std::make_shared<Engine::Material>(Engine::Shader::Find("UI/Default"));
    shared->SetFloat("_MinX", 7);
    Engine::SceneObject* go = Engine::SceneObject::Create("R");
    auto* renderer = go->AddComponent<EffectRenderer>();
    renderer->sharedMaterial(shared);
    // Writing through material() changes the renderer's own copy to 1, while the shared material
    // keeps 7.
    renderer->material()->SetFloat("_MinX", 1);
    EXPECT_FLOAT_EQ(shared->GetFloat("_MinX"), 7.0f);
    auto* clone = Engine::Object::Instantiate(renderer);
    // The clone must not inherit the original's private copy. This is asked before material() is
    // called on the clone, since that call hands out an own copy. The value 7 shows the clone
    // starts from the shared material again, not from the 1 written above.
    EXPECT_FALSE(clone->hasOwnMaterial());
    EXPECT_FLOAT_EQ(clone->material()->GetFloat("_MinX"), 7.0f);
}

// Adds the UI root that the mask test needs. The base fixture is constructed first, so the engine
// scope already exists when these objects are created.
class EffectMaskTest : public EffectsTest {
protected:
    EffectMaskTest() {
        Engine::SceneObject* rootObject = Engine::SceneObject::Create("UIRoot");
        Engine::SceneObject* panels = Engine::SceneObject::Create("PanelRoot", rootObject->transform());
        Engine::SceneObject* hidden = Engine::SceneObject::Create("HideRoot", rootObject->transform());
        hidden->SetActive(false);
        Engine::SceneObject* canvasObject = Engine::SceneObject::Create("Canvas", rootObject->transform());
        canvasObject->AddComponent<Engine::RectTransform>();
        auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
        rootObject->AddComponent<UIRoot>()->Setup(panels->transform(), hidden->transform(), nullptr, canvas);
        // The result is not used; the manager is first asked for here, after the root has its
        // panel parents and canvas.
        UIMgr::S();
        m_Engine.RunFrames(1);
    }
};

TEST_F(EffectMaskTest, ClipsActiveParticleSystemsToItsRectangle) {
    Engine::SceneObject* maskObject = Engine::SceneObject::Create("Mask");
    maskObject->AddComponent<Engine::RectTransform>()->sizeDelta({200, 100});
    maskObject->transform()->position({640, 1060, 0});  // 100 right of and above the screen centre
    auto* mask = maskObject->AddComponent<EffectMask>();
    Engine::SceneObject* fx = Engine::SceneObject::Create("Fx", maskObject->transform());
    fx->AddComponent<EffectParticleSystem>();
    auto* renderer = fx->AddComponent<EffectRenderer>();
    Engine::SceneObject* idle = Engine::SceneObject::Create("Idle", maskObject->transform());
    idle->AddComponent<EffectParticleSystem>();
    auto* idleRenderer = idle->AddComponent<EffectRenderer>();
    idle->SetActive(false);

    m_Engine.RunFrames(1);
    // The bounds are relative to the screen centre at 540, 960. The mask centre is 100, 100 from
    // it and the half size is 100 by 50, giving x 0 to 200 and y 50 to 150.
    EXPECT_NEAR(mask->minX, 0.0f, 0.01f);
    EXPECT_NEAR(mask->minY, 50.0f, 0.01f);
    EXPECT_NEAR(mask->maxX, 200.0f, 0.01f);
    EXPECT_NEAR(mask->maxY, 150.0f, 0.01f);
    // The material receives the bounds divided by 100: 200 becomes 2.0 and 50 becomes 0.5.
    EXPECT_NEAR(renderer->material()->GetFloat("_MaxX"), 2.0f, 1e-4f);
    EXPECT_NEAR(renderer->material()->GetFloat("_MinY"), 0.5f, 1e-4f);
    // The particle system under the inactive object is passed over, so no material copy was made
    // for its renderer.
    EXPECT_FALSE(idleRenderer->hasOwnMaterial());
}

TEST_F(EffectsTest, ModelViewsSitApartAndGiveTheirTexturesBack) {
    // Taken as a baseline, so the later checks measure only the textures of these two views.
    const int inUse = Engine::RenderTexture::temporaryInUseCount();
    auto make = [](const std::string& name) {
        // The name is spliced into the object name and into both reference paths, so each view is
        // bound to its own image and camera, for example First and First/Cam.
        return Build(R"({"objects": [{"name": ")" + name + R"(", "components": [
            {"class": "RawImage"},
            {"class": "ModelShow3D", "fields": {
              "m_Image": {"object": ")" + name + R"(", "component": "RawImage"},
              "m_Camera": {"object": ")" + name + R"(/Cam", "component": "Camera"},
              "m_Config": {"m_Size": [128, 64], "m_Depth": 16, "m_FilterMode": "Point"}}}],
          "children": [{"name": "Cam", "components": [{"class": "Camera"}]}]}]})");
    };
    Engine::SceneObject* first = make("First");
    Engine::SceneObject* second = make("Second");
    auto* a = first->GetComponent<ModelShow3D>();
    auto* b = second->GetComponent<ModelShow3D>();
    // Each view gets its own place 100 units further along x, which keeps the models out of each
    // other's cameras.
    EXPECT_EQ(a->cameraRoot()->localPosition(), (Engine::Vector3{100, 0, 0}));
    EXPECT_EQ(b->cameraRoot()->localPosition(), (Engine::Vector3{200, 0, 0}));
    // The camera root hangs under the shared manager and not under the view, so destroying the
    // view's object does not by itself take it along.
    EXPECT_EQ(a->cameraRoot()->parent(), ModelShow3DMgr::S()->transform());
    EXPECT_EQ(a->cameraRoot()->sceneObject()->layer(), 9);
    ASSERT_NE(a->renderTexture(), nullptr);
    EXPECT_EQ(a->renderTexture()->width(), 128);
    EXPECT_EQ(a->renderTexture()->filterMode(), Engine::FilterMode::Point);
    // One texture links the chain: the camera draws into it and the RawImage shows it.
    EXPECT_EQ(a->camera()->targetTexture(), a->renderTexture());
    EXPECT_EQ(first->GetComponent<Engine::RawImage>()->texture(), a->renderTexture());
    EXPECT_EQ(Engine::RenderTexture::temporaryInUseCount(), inUse + 2);

    // A handle can be asked whether the camera still exists; the raw pointer could not be used
    // after the destruction.
    Engine::Handle<Engine::Camera> cam(a->camera());
    Engine::Object::Destroy(first);
    Engine::Object::Destroy(second);
    m_Engine.RunFrames(2);
    EXPECT_EQ(Engine::RenderTexture::temporaryInUseCount(), inUse);
    EXPECT_FALSE(cam.IsValid());
}

} // namespace
} // namespace Ostrel::testing
