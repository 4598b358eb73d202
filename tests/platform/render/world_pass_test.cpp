#include <functional>

#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "platform/anim2d/SkeletonComponents.h"
#include "platform/assets/Resources.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/graphics/EffectParticles.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/WorldPass.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace Engine {
namespace {

constexpr int kModelLayer = 9;
constexpr int kTargetLayer = 12;

std::shared_ptr<Sprite> Solid(Color32 c, int size = 8, float ppu = 8) {
    auto tex = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) tex->SetPixel32(x, y, (x == 0 || y == 0) ? Color32{20, 20, 20, 255} : c);
    tex->filterMode(FilterMode::Point);
    tex->Apply();
    return Sprite::Create(tex, Rect(0, 0, static_cast<float>(size), static_cast<float>(size)), {0.5f, 0.5f}, ppu);
}

SpriteRenderer* SpriteAt(const char* name, Vector3 at, Color32 c, const char* layer, int order) {
    auto* go = SceneObject::Create(name);
    go->transform()->position(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite(Solid(c));
    r->sortingLayerName(layer);
    r->sortingOrder(order);
    return r;
}

Camera* MakeCamera(const char* name, Vector3 at, bool ortho, float depth, int mask) {
    auto* go = SceneObject::Create(name);
    go->transform()->position(at);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic(ortho);
    cam->orthographicSize(5);
    cam->fieldOfView(40);
    cam->depth(depth);
    cam->cullingMask(mask);
    cam->clearFlags(CameraClearFlags::SolidColor);
    return cam;
}

// A unit cube with its own normals per face.
std::shared_ptr<Mesh> Cube() {
    auto mesh = std::make_shared<Mesh>("cube");
    std::vector<Vector3> v, n;
    std::vector<uint32_t> t;
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& a : axes) {
        Vector3 u = std::fabs(a.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 w = Vector3::Cross(a, u);
        uint32_t base = static_cast<uint32_t>(v.size());
        for (auto [su, sw] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            v.push_back(a * 0.5f + u * (0.5f * su) + w * (0.5f * sw));
            n.push_back(a);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) t.push_back(base + i);
    }
    mesh->vertices(v);
    mesh->normals(n);
    mesh->triangles(t);
    return mesh;
}

// The golden world: sprites sorted by layer and order, a line, a perspective
// cube through a second camera, a seeded burst, a camera into a texture shown
// by a raw image, and an overlay canvas on top of it all.
class GoldenWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(240, 320);
        int all = ~((1 << kModelLayer) | (1 << kTargetLayer));
        Camera* main = MakeCamera("Main Camera", {0, 0, -10}, true, 0, all);
        main->sceneObject()->tag("MainCamera");
        main->backgroundColor({0.10f, 0.12f, 0.20f, 1});

        // Later in search order but lower sorting: green under red, blue on
        // the back sorting layer whatever its order.
        red = SpriteAt("Red", {-1.0f, 1.0f, 0}, {220, 40, 40, 255}, "Default", 2);
        green = SpriteAt("Green", {-0.3f, 0.5f, 0}, {40, 200, 60, 255}, "Default", 1);
        blue = SpriteAt("Blue", {-1.6f, 0.3f, 0}, {50, 90, 230, 255}, "Background", 50);
        green->flipX(true);

        auto* lineGo = SceneObject::Create("Line");
        auto* line = lineGo->AddComponent<PolylineRenderer>();
        line->points({{-3.5f, -0.4f, 0}, {0, -1.3f, 0}, {3.5f, -0.4f, 0}});
        line->startWidth(0.15f);
        line->endWidth(0.6f);
        line->startColor({1, 0.9f, 0.1f, 1});
        line->endColor({0.1f, 0.9f, 1, 1});

        auto* fxGo = SceneObject::Create("Burst");
        fxGo->transform()->position(Vector3(1.6f, 2.2f, 0));
        fx = fxGo->AddComponent<EffectParticleSystem>();
        fx->count(30);
        fx->seed(7);
        fx->speed(3);
        fx->lifetime(1.0f);
        fx->duration(1.0f);
        fx->startColor({1, 0.8f, 0.2f, 1});
        fx->endColor({1, 0.3f, 0.1f, 0.2f});
        fxGo->AddComponent<EffectRenderer>()->sortingLayerName("Effect");

        // A perspective camera in the lower right sees the cube alone.
        Camera* persp = MakeCamera("Model Camera", {20, 1.2f, -3}, false, 1, 1 << kModelLayer);
        persp->transform()->LookAt(Vector3(20, 0, 0));
        persp->rect(Rect(0.5f, 0.03f, 0.47f, 0.3f));
        persp->backgroundColor({0.3f, 0.3f, 0.32f, 1});
        auto* cube = SceneObject::Create("Cube");
        cube->layer(kModelLayer);
        cube->transform()->position(Vector3(20, 0, 0));
        cube->transform()->rotation(Quaternion::Euler(20, 35, 0));
        cube->AddComponent<MeshFilter>()->sharedMesh(Cube());
        auto* mr = cube->AddComponent<MeshRenderer>();
        mr->material()->color({1.0f, 0.55f, 0.15f, 1});

        // A camera into a texture sees a purple sprite far away.
        target = std::make_shared<RenderTexture>(32, 32);
        Camera* into = MakeCamera("Target Camera", {100, 0, -10}, true, -1, 1 << kTargetLayer);
        into->orthographicSize(1);
        into->backgroundColor({1, 1, 1, 1});
        into->targetTexture(target);
        SpriteRenderer* far = SpriteAt("Far", {100, 0, 0}, {150, 40, 200, 255}, "Default", 0);
        far->sceneObject()->layer(kTargetLayer);
        far->transform()->localScale(Vector3(1.5f, 1.5f, 1));

        // The overlay: a bar across the top over the sprites and the raw image.
        RectTransform* root = RectTransform::Create("Overlay");
        root->sceneObject()->AddComponent<Canvas>();
        RectTransform* bar = RectTransform::Create("Bar", root);
        bar->SetAnchors({0, 1}, {1, 1});
        bar->sizeDelta({0, 40});
        bar->anchoredPosition({0, -60});
        bar->sceneObject()->AddComponent<Image>()->color({1, 1, 1, 0.7f});
        RectTransform* shown = RectTransform::Create("Shown", root);
        shown->SetAnchors({0, 0}, {0, 0});
        shown->sizeDelta({64, 64});
        shown->anchoredPosition({44, 52});
        shown->sceneObject()->AddComponent<RawImage>()->texture(target);

        fx->Play();
        engine.AdvanceSeconds(0.3);
        frame.Resize(Screen::width(), Screen::height());
        renderer.RenderFrame(frame);
    }
    // A screen point (bottom-left origin) on the frame.
    Color32 At(int x, int y) const { return frame.GetPixel(x, frame.height() - 1 - y); }
    // The screen point of a world point through the main camera.
    Color32 AtWorld(Vector3 p) const {
        Vector3 s = Camera::main()->WorldToScreenPoint(p);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    EngineTestScope engine;
    SoftwareRenderer renderer;
    Surface frame;
    SpriteRenderer* red = nullptr;
    SpriteRenderer* green = nullptr;
    SpriteRenderer* blue = nullptr;
    EffectParticleSystem* fx = nullptr;
    std::shared_ptr<RenderTexture> target;
};

TEST_F(GoldenWorld, MatchesTheStoredPicture) { RenderTest::ExpectMatchesGolden(frame, "golden_world.png"); }

TEST_F(GoldenWorld, SpritesSortByLayerThenOrder) {
    // Red (order 2) over green (order 1) where they overlap; blue (back layer) under both.
    Color32 overlap = AtWorld({-0.6f, 0.7f, 0});
    EXPECT_GT(overlap.r, 200);
    Color32 blueUnderRed = AtWorld({-1.2f, 0.7f, 0});
    EXPECT_GT(blueUnderRed.r, 200);
    Color32 blueAlone = AtWorld({-1.8f, 0.1f, 0});
    EXPECT_GT(blueAlone.b, 200);
    // Green is flipped: its dark border runs down its right side.
    Color32 greenAlone = AtWorld({0.0f, 0.2f, 0});
    EXPECT_GT(greenAlone.g, 180);
    Color32 greenBorder = AtWorld({0.15f, 0.5f, 0});
    EXPECT_LT(greenBorder.g, 40);
}

TEST_F(GoldenWorld, TheLineRunsThroughItsPointsAndWidens) {
    Color32 mid = AtWorld({0, -1.3f, 0});
    EXPECT_GT(mid.r + mid.g, 250);
    Color32 below = AtWorld({0, -1.6f, 0});
    EXPECT_LT(below.g, 60); // beyond half the width there
    Color32 wideEnd = AtWorld({3.3f, -0.65f, 0});
    EXPECT_GT(wideEnd.b, 200); // cyan, wide, near the end
    Color32 narrowEnd = AtWorld({-3.3f, -0.65f, 0});
    EXPECT_LT(narrowEnd.g, 60); // the same offset misses the narrow end
}

TEST_F(GoldenWorld, TheCameraTextureHoldsItsViewAndTheRawImageShowsIt) {
    EXPECT_EQ(target->renderCount(), 1);
    Color32 centre = target->GetPixel32(16, 16);
    EXPECT_EQ(centre.r, 150);
    EXPECT_EQ(centre.b, 200);
    Color32 corner = target->GetPixel32(0, 0);
    EXPECT_EQ(corner.r, 255); // the camera's white background
    Color32 shown = At(44, 52);
    EXPECT_EQ(shown.r, 150);
    // The far sprite appears nowhere else on the screen: the main camera's mask leaves it out.
    EXPECT_LT(AtWorld({0, 0, 0}).b, 200);
}

// A camera's texture is drawn when something on the screen shows it, once a
// frame; one nobody shows keeps its last picture and costs nothing.
TEST_F(GoldenWorld, ACameraTextureIsDrawnOnlyWhileSomethingShowsIt) {
    RawImage* shown = SceneObject::Find("Shown")->GetComponent<RawImage>();
    const Color32 drawn = target->GetPixel32(16, 16);
    struct Case {
        const char* what;
        std::function<void()> set;
        int renders; // by the next frame
    };
    const Case cases[] = {
        {"shown", [] {}, 1},
        {"a second image of it",
         [&] {
             RectTransform* again = RectTransform::Create("Again", shown->transform()->parent());
             again->sizeDelta({30, 30});
             again->sceneObject()->AddComponent<RawImage>()->texture(target);
         },
         1},
        {"hidden",
         [&] {
             shown->enabled(false);
             SceneObject::Find("Again")->GetComponent<RawImage>()->enabled(false);
         },
         0},
        {"off the screen",
         [&] {
             shown->enabled(true);
             SceneObject::Find("Again")->SetActive(false);
             shown->rectTransform()->anchoredPosition({-500, -500});
         },
         0},
        {"back on the screen",
         [&] {
             shown->rectTransform()->anchoredPosition({44, 52});
         },
         1},
    };
    for (const Case& c : cases) {
        c.set();
        const int before = target->renderCount();
        renderer.RenderFrame(frame);
        EXPECT_EQ(target->renderCount() - before, c.renders) << c.what;
        EXPECT_EQ(target->GetPixel32(16, 16), drawn) << c.what;
    }
}

// A screen camera leaves out the sprites wholly under an opaque cover drawn
// after its world (its covered rect), and only those: the picture stays the same.
TEST_F(GoldenWorld, SpritesWhollyUnderAnOpaqueCoverAreNotDrawnAndThePictureStaysTheSame) {
    Camera* main = Camera::main();
    // An opaque card over red (a unit square at (-1, 1)), reaching over parts of green and blue.
    const Vector3 a = main->WorldToScreenPoint({-1.6f, 0.4f, 0}), b = main->WorldToScreenPoint({-0.4f, 1.6f, 0});
    RectTransform* card = RectTransform::Create("Card", SceneObject::Find("Overlay")->GetComponent<RectTransform>());
    card->SetAnchors({0, 0}, {0, 0});
    card->sizeDelta({b.x - a.x, b.y - a.y});
    card->anchoredPosition({(a.x + b.x) / 2, (a.y + b.y) / 2});
    card->sceneObject()->AddComponent<Image>()->color({0.9f, 0.9f, 0.8f, 1});
    renderer.RenderFrame(frame);
    const Surface open = frame;
    Surface world(Screen::width(), Screen::height());
    const std::size_t everything = WorldPass::Draw(*main, world, 1, 1, true);

    main->coveredRect(Rect::MinMaxRect(a.x, a.y, b.x, b.y));
    renderer.RenderFrame(frame);
    int differing = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) differing += frame.GetPixel(x, y) == open.GetPixel(x, y) ? 0 : 1;
    EXPECT_EQ(differing, 0);
    const std::size_t left = everything - WorldPass::Draw(*main, world, 1, 1, true);
    EXPECT_GE(left, 30u * 30u) << "red's pixels";
    EXPECT_LE(left, 34u * 34u) << "red's pixels only";

    // A cover on a camera into a texture is ignored.
    Camera* into = SceneObject::Find("Target Camera")->GetComponent<Camera>();
    Surface texture(32, 32);
    const std::size_t all = WorldPass::Draw(*into, texture, 1, 1, true);
    into->coveredRect(Rect(0, 0, 32, 32));
    EXPECT_EQ(WorldPass::Draw(*into, texture, 1, 1, true), all);
}

// A camera that keeps what its texture held adds to it every frame, shown or not.
TEST_F(GoldenWorld, ACameraThatKeepsItsTextureDrawsEveryFrame) {
    SceneObject::Find("Shown")->GetComponent<RawImage>()->enabled(false);
    Camera* into = SceneObject::Find("Target Camera")->GetComponent<Camera>();
    for (CameraClearFlags flags : {CameraClearFlags::Depth, CameraClearFlags::Nothing}) {
        into->clearFlags(flags);
        const int before = target->renderCount();
        renderer.RenderFrame(frame);
        EXPECT_EQ(target->renderCount() - before, 1);
    }
}

TEST_F(GoldenWorld, OverlayIsOnTopAndPerspectiveCubeIsLit) {
    Color32 bar = At(120, 260);
    EXPECT_GT(bar.r, 150);
    EXPECT_GT(bar.b, 150);
    // The cube in the lower-right viewport: orange faces of different light.
    Camera* persp = SceneObject::Find("Model Camera")->GetComponent<Camera>();
    Vector3 c = persp->WorldToScreenPoint(Vector3(20, 0, 0));
    Color32 face = At(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_GT(face.r, face.b + 60);
    Color32 background = At(static_cast<int>(c.x) + 50, static_cast<int>(c.y) + 40);
    EXPECT_NEAR(background.r, 77, 3);
}

TEST_F(GoldenWorld, TheBurstIsTheSameEveryRunAndGoneWhenStopped) {
    Surface again(frame.width(), frame.height());
    renderer.RenderFrame(again);
    EXPECT_EQ(CompareSurfaces(frame, again, 0).pixelsOverTolerance, 0u);
    Color32 before = AtWorld(fx->Particles()[0].position);
    EXPECT_GT(before.r, 150);
    fx->Stop();
    renderer.RenderFrame(frame);
    Color32 after = AtWorld(fx->ParticlesAt(0.3f)[0].position);
    EXPECT_LT(after.r, 100);
}

// ---- meshes ---------------------------------------------------------------------------------

// A quad across x -1..1, y -1..1, from depth zLeft at the left to zRight at the right.
void SlantedQuad(const char* name, float zLeft, float zRight, Color color) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->vertices({{-1, -1, zLeft}, {1, -1, zRight}, {1, 1, zRight}, {-1, 1, zLeft}});
    mesh->triangles({0, 1, 2, 0, 2, 3});
    auto* go = SceneObject::Create(name);
    go->AddComponent<MeshFilter>()->sharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->material()->color(color);
}

TEST(WorldPass, CrossingMeshesMeetThroughTheDepthBuffer) {
    for (bool ortho : {true, false}) {
        EngineTestScope engine;
        Screen::SetResolution(40, 40);
        Camera* main = MakeCamera("Main Camera", {0, 0, -5}, ortho, 0, -1);
        main->sceneObject()->tag("MainCamera");
        main->orthographicSize(1.2f);
        main->fieldOfView(30);
        SlantedQuad("A", 0, 2, Color::red());  // near on the left
        SlantedQuad("B", 2, 0, Color::blue()); // near on the right
        SoftwareRenderer renderer;
        Surface frame(40, 40);
        renderer.RenderFrame(frame);
        EXPECT_GT(frame.GetPixel(12, 20).r, 200) << ortho;
        EXPECT_LT(frame.GetPixel(12, 20).b, 50) << ortho;
        EXPECT_GT(frame.GetPixel(28, 20).b, 200) << ortho;
        EXPECT_LT(frame.GetPixel(28, 20).r, 50) << ortho;
    }
}

// ---- programs ---------------------------------------------------------------------------------

TEST(WorldPass, BrightnessAndGreyProgramAndUnknownProgramsDrawAsDefault) {
    EngineTestScope engine;
    Screen::SetResolution(40, 40);
    Camera* main = MakeCamera("Main Camera", {0, 0, -10}, true, 0, -1);
    main->sceneObject()->tag("MainCamera");
    main->orthographicSize(2);
    main->backgroundColor({0, 0, 0, 1});
    auto shader = std::make_shared<Shader>("Test/BrightGrey", std::vector<ShaderProperty>{});
    shader->program("brightness and grey");
    shader->MapInput("brightness", "_liangdu");
    auto material = std::make_shared<Material>(shader);
    SpriteRenderer* r = SpriteAt("S", {0, 0, 0}, {200, 0, 0, 255}, "Default", 0);
    r->transform()->localScale(Vector3(4, 4, 1));
    r->sharedMaterial(material);
    SoftwareRenderer renderer;
    Surface frame(40, 40);

    struct Case {
        float brightness, grey;
        int r, g;
    };
    const Case cases[] = {{1, 0, 200, 0}, {0.5f, 0, 100, 0}, {1, 1, 60, 60}};
    for (const Case& c : cases) {
        r->material()->SetFloat("_liangdu", c.brightness);
        r->material()->SetFloat("_huidu", c.grey);
        renderer.RenderFrame(frame);
        Color32 px = frame.GetPixel(20, 20);
        EXPECT_NEAR(px.r, c.r, 2) << c.brightness << " " << c.grey;
        EXPECT_NEAR(px.g, c.g, 2) << c.brightness << " " << c.grey;
    }

    int warnings = 0;
    int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind) {
        if (m.find("unknown pixel program \"water\"") != std::string::npos) ++warnings;
    });
    shader->program("water");
    renderer.RenderFrame(frame);
    renderer.RenderFrame(frame);
    LogSink::RemoveListener(id);
    EXPECT_EQ(warnings, 1);
    EXPECT_NEAR(frame.GetPixel(20, 20).r, 200, 2);
}

// ---- skeletons --------------------------------------------------------------------------------

// Two birds of the sample skeleton: one at rest in the default skin, one in
// the autumn skin, turned and scaled, holding its food, with a sprite in
// front of its body by sorting order.
class SkeletonWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(400, 240);
        Camera* main = MakeCamera("Main Camera", {0, 0, -10}, true, 0, -1);
        main->sceneObject()->tag("MainCamera");
        main->orthographicSize(1.5f);
        main->backgroundColor({0.93f, 0.93f, 0.88f, 1});
        auto def = Resources::Default().Load<SkeletonDefinition>("Skeletons/Corbie");
        ASSERT_TRUE(def);
        plain = Bird("Plain", def, {-1.3f, -0.9f, 0});
        autumn = Bird("Autumn", def, {1.2f, -0.8f, 0});
        autumn->pose()->SetSkin("autumn");
        autumn->transform()->rotation(Quaternion::Euler(0, 0, -15));
        autumn->transform()->localScale(Vector3(1.2f, 1.2f, 1));
        autumn->sortingOrder(1);
        // In front of the plain bird's body (order 1), behind the autumn bird (order 1, nearer).
        SpriteRenderer* card = SpriteAt("Card", {-1.3f, -0.4f, 1}, {40, 170, 90, 255}, "Default", 1);
        card->transform()->localScale(Vector3(0.6f, 0.6f, 1));
        renderer.RenderFrame(frame);
    }
    SceneSkeleton* Bird(const char* name, const std::shared_ptr<SkeletonDefinition>& def, Vector3 at) {
        auto* go = SceneObject::Create(name);
        go->transform()->position(at);
        auto* s = go->AddComponent<SceneSkeleton>();
        s->definition(def);
        s->Reload(true);
        return s;
    }
    Color32 AtWorld(Vector3 p) const {
        Vector3 s = Camera::main()->WorldToScreenPoint(p);
        return frame.GetPixel(static_cast<int>(s.x), frame.height() - 1 - static_cast<int>(s.y));
    }
    // A slot's rest position in the world.
    Vector3 SlotAt(SceneSkeleton* s, const char* slot) const {
        const SlotDefinition& d = s->pose()->definition().slots()[static_cast<size_t>(s->pose()->SlotIndexOf(slot))];
        float ppu = s->pose()->definition().pixelsPerUnit();
        return s->transform()->TransformPoint(Vector3(d.position.x / ppu, d.position.y / ppu, 0));
    }

    EngineTestScope engine;
    SoftwareRenderer renderer;
    Surface frame{400, 240};
    SceneSkeleton* plain = nullptr;
    SceneSkeleton* autumn = nullptr;
};

TEST_F(SkeletonWorld, MatchesTheStoredPicture) { RenderTest::ExpectMatchesGolden(frame, "golden_skeleton.png"); }

TEST_F(SkeletonWorld, EachSlotShowsItsPictureAtItsPlaceInItsSkin) {
    Color32 blueHead = AtWorld(SlotAt(plain, "head") + Vector3(-0.1f, 0.1f, 0));
    EXPECT_GT(blueHead.b, 150);
    EXPECT_LT(blueHead.r, 90);
    Color32 orangeBody = AtWorld(SlotAt(autumn, "body") + Vector3(0.45f, 0.1f, 0));
    EXPECT_GT(orangeBody.r, 150);
    EXPECT_LT(orangeBody.b, 100);
    // The plain bird wears only the default skin: no food in its hand; the
    // autumn skin has one.
    Color32 emptyHand = AtWorld(SlotAt(plain, "hand"));
    EXPECT_GT(emptyHand.g, 200); // the background
    Color32 food = AtWorld(SlotAt(autumn, "hand"));
    EXPECT_GT(food.r, 170);
    EXPECT_LT(food.g, 90);
    // The card (order 1) is over the plain bird's body (order 0).
    Color32 card = AtWorld({-1.3f, -0.4f, 0});
    EXPECT_GT(card.g, 150);
    EXPECT_LT(card.r, 80);
}

TEST_F(SkeletonWorld, HiddenSlotsAndAnOverrideTextureChangeThePicture) {
    int eye = plain->pose()->SlotIndexOf("eye");
    Vector3 eyeAt = SlotAt(plain, "eye");
    EXPECT_GT(AtWorld(eyeAt + Vector3(-0.03f, 0, 0)).r, 200); // the white of the eye
    plain->pose()->ShowPicture(eye, "");
    // An override texture: every picture's region is read from it instead.
    auto black = std::make_shared<Texture2D>(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) black->SetPixel32(x, y, {10, 10, 10, 255});
    autumn->atlasOverride(black);
    renderer.RenderFrame(frame);
    Color32 noEye = AtWorld(eyeAt + Vector3(-0.03f, 0, 0));
    EXPECT_LT(noEye.r, 120); // the head shows through
    EXPECT_GT(noEye.b, 120);
    Color32 dark = AtWorld(SlotAt(autumn, "body") + Vector3(0.45f, 0.1f, 0));
    EXPECT_LT(dark.r, 30);
}

} // namespace
} // namespace Engine
