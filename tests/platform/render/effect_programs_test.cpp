// The effect programs: a shine sweeping over an image, a graphic faded but
// for a circle, particles clipped to a rectangle. Each picture is written
// under test-output/render/ to look at.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/Material.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/graphics/EffectParticles.h"
#include "platform/render/EffectPrograms.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace Engine {
namespace {

void WritePicture(const Surface& frame, const std::string& name) {
    std::filesystem::create_directories("test-output/render");
    std::string error;
    EXPECT_TRUE(frame.WritePng("test-output/render/" + name + ".png", &error)) << error;
}

std::shared_ptr<Material> MaterialOf(const char* shaderName) {
    auto shader = Shader::Find(shaderName); // shipped under Resources/Shaders/
    EXPECT_NE(shader, nullptr) << shaderName;
    return shader ? std::make_shared<Material>(shader) : nullptr;
}

RectTransform* Overlay() {
    RectTransform* root = RectTransform::Create("Canvas");
    root->sceneObject()->AddComponent<Canvas>();
    return root;
}

RectTransform* Box(RectTransform* parent, const char* name, Vector2 at, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->sizeDelta(size);
    rt->anchoredPosition(at);
    return rt;
}

// A button face: blue, with its corners cut away (transparent).
std::shared_ptr<Sprite> Button() {
    auto tex = std::make_shared<Texture2D>(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool corner = (x == 0 || x == 15) && (y == 0 || y == 7);
            tex->SetPixel32(x, y, corner ? Color32{0, 0, 0, 0} : Color32{40, 80, 200, 255});
        }
    tex->filterMode(FilterMode::Point);
    tex->Apply();
    return Sprite::Create(tex, Rect(0, 0, 16, 8));
}

// Surface pixel of a point given from the screen's bottom-left.
Color32 At(const Surface& f, int x, int y) { return f.GetPixel(x, f.height() - 1 - y); }

TEST(EffectPrograms, TheBlinkSweepCrossesTheImageWhileItsOffsetFallsFromTwoToOne) {
    EngineTestScope engine;
    Screen::SetResolution(320, 200);
    RectTransform* root = Overlay();
    Box(root, "Back", {160, 100}, {320, 200})->sceneObject()->AddComponent<Image>()->color({0.1f, 0.1f, 0.1f, 1});
    // Top row: the built-in band at four moments of a sweep; bottom row: a
    // red shine texture half the image wide.
    const float offsets[] = {-1, 1.65f, 1.5f, 1.35f};
    auto stripe = std::make_shared<Texture2D>(4, 1);
    for (int x = 0; x < 4; ++x) stripe->SetPixel32(x, 0, {255, 60, 60, 255});
    stripe->Apply();
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i) {
            auto* image = Box(root, "Button", {40.0f + 80 * i, 150.0f - 100 * row}, {64, 32})
                              ->sceneObject()
                              ->AddComponent<Image>();
            image->sprite(Button());
            auto m = MaterialOf("UIBlinkImage");
            ASSERT_TRUE(m);
            m->SetFloat("_CurrentOffset", offsets[i]); // as UIBlinkImage sets it
            if (row == 1) {
                m->SetTexture("_BlinkTexture", stripe);
                m->SetTextureScale("_BlinkTexture", {2, 1});
            }
            image->material(m);
        }
    SoftwareRenderer renderer;
    Surface frame(320, 200);
    renderer.RenderFrame(frame);
    WritePicture(frame, "blink_sweep");

    const Color32 plain = At(frame, 40, 150); // offset -1: no shine
    EXPECT_EQ(plain.b, 200);
    EXPECT_EQ(plain.r, 40);
    // The band's centre runs left to right: u 0.2, 0.5, 0.8 of each image.
    const struct {
        int image;
        float u;
        bool lit;
    } cases[] = {{1, 0.2f, true},   {1, 0.8f, false}, {2, 0.5f, true},
                 {2, 0.05f, false}, {3, 0.8f, true},  {3, 0.2f, false}};
    for (const auto& c : cases) {
        const int x = static_cast<int>(8 + 80 * c.image + 64 * c.u);
        SCOPED_TRACE(::testing::Message() << "image " << c.image << " at u " << c.u);
        const Color32 p = At(frame, x, 150);
        EXPECT_EQ(p.r > plain.r + 60, c.lit) << int(p.r);
    }
    // The shine keeps to the sprite: a cut corner stays the background.
    EXPECT_EQ(At(frame, 80 + 8, 150 + 15).r, At(frame, 80 + 4, 190).r);
    // The texture shine: half as wide, red, over u 0.25..0.75 at offset 1.5.
    const Color32 red = At(frame, 200, 50), left = At(frame, 200 - 28, 50);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.b, 120);
    EXPECT_EQ(left.r, plain.r);
}

TEST(EffectPrograms, TheFadeRadiusShowsTheGraphicButForACircle) {
    EngineTestScope engine;
    Screen::SetResolution(360, 200);
    RectTransform* root = Overlay();
    Box(root, "Back", {180, 100}, {360, 200})->sceneObject()->AddComponent<Image>()->color({0.95f, 0.9f, 0.6f, 1});
    // As SwitchAnimShaderEffect drives it: 0.46 nearly open, 0.25 half way,
    // -0.1 closed; the middle one shows a checker texture.
    const float radii[] = {0.46f, 0.25f, -0.1f};
    auto checker = std::make_shared<Texture2D>(2, 2);
    checker->SetPixel32(0, 0, {20, 20, 60, 255});
    checker->SetPixel32(1, 1, {20, 20, 60, 255});
    checker->SetPixel32(1, 0, {60, 20, 20, 255});
    checker->SetPixel32(0, 1, {60, 20, 20, 255});
    checker->filterMode(FilterMode::Point);
    checker->wrapMode(TextureWrapMode::Repeat);
    checker->Apply();
    for (int i = 0; i < 3; ++i) {
        auto* raw = Box(root, "Fade", {60.0f + 120 * i, 100}, {100, 160})->sceneObject()->AddComponent<RawImage>();
        raw->color(Color::black());
        if (i == 1) {
            raw->color(Color::white());
            raw->texture(checker);
            raw->uvRect(Rect(0, 0, 5, 8));
        }
        auto m = MaterialOf("UI/ShaderFade");
        ASSERT_TRUE(m);
        m->SetFloat("_Radium", radii[i]);
        raw->material(m);
    }
    SoftwareRenderer renderer;
    Surface frame(360, 200);
    renderer.RenderFrame(frame);
    WritePicture(frame, "fade_radius");

    const Color32 back = At(frame, 2, 2);
    const struct {
        int x, y;
        bool covered;
    } cases[] = {
        {60, 100, false},  {60, 170, false},  {11, 21, true}, // nearly open: the very corner stays covered
        {180, 100, false}, {180, 140, false}, {140, 100, false}, {180, 160, true}, {133, 25, true}, // a round circle
        {300, 100, true},  {255, 25, true},                                                         // closed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(At(frame, c.x, c.y) == back, !c.covered);
    }
    const Color32 cell = At(frame, 180, 170); // the checker shows where covered
    EXPECT_TRUE((cell.r == 20 && cell.b == 60) || (cell.r == 60 && cell.b == 20)) << int(cell.r) << "," << int(cell.b);
    // A circle of 0.25 diagonals: 0.25 x hypot(100, 160) = 47 units from the centre.
    auto quarter = MaterialOf("UI/ShaderFade");
    quarter->SetFloat("_Radium", 0.25f);
    FadeRadiusSampler fade(*quarter, nullptr, Rect(0, 0, 1, 1), 100, 160);
    EXPECT_EQ(fade.Cover(0.5f, 0.5f + 46.0f / 160), 0.0f);
    EXPECT_EQ(fade.Cover(0.5f, 0.5f + 52.0f / 160), 1.0f);
    EXPECT_EQ(fade.Cover(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(fade.Cover(0.0f, 0.0f), 1.0f);
}

TEST(EffectPrograms, ClippedParticlesStayInsideTheirRectangle) {
    EngineTestScope engine;
    Screen::SetResolution(320, 200);
    auto* camGo = SceneObject::Create("Main Camera");
    camGo->tag("MainCamera");
    camGo->transform()->position(Vector3(0, 0, -10));
    auto* camera = camGo->AddComponent<Camera>();
    camera->orthographic(true);
    camera->orthographicSize(5);
    camera->clearFlags(CameraClearFlags::SolidColor);
    camera->backgroundColor({0.08f, 0.1f, 0.18f, 1});
    // Two equal bursts; the right one clipped to a 3 x 3 square around it,
    // as EffectMask sets the material.
    EffectParticleSystem* bursts[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* go = SceneObject::Create(i == 0 ? "Free" : "Clipped");
        go->transform()->position(Vector3(i == 0 ? -4.0f : 4.0f, 0, 0));
        auto* fx = go->AddComponent<EffectParticleSystem>();
        fx->count(120);
        fx->seed(11);
        fx->speed(6);
        fx->size(0.5f);
        fx->lifetime(2);
        fx->duration(2);
        fx->startColor({1, 0.85f, 0.3f, 1});
        fx->endColor({1, 0.4f, 0.2f, 1});
        auto* renderer = go->AddComponent<EffectRenderer>();
        if (i == 1) {
            auto m = MaterialOf("UI/ParticleClip");
            ASSERT_TRUE(m);
            renderer->sharedMaterial(m);
            Material* own = renderer->material();
            own->SetFloat("_MinX", 2.5f);
            own->SetFloat("_MinY", -1.5f);
            own->SetFloat("_MaxX", 5.5f);
            own->SetFloat("_MaxY", 1.5f);
        }
        fx->Play();
        bursts[i] = fx;
    }
    engine.AdvanceSeconds(0.3);
    SoftwareRenderer renderer;
    Surface frame(320, 200);
    renderer.RenderFrame(frame);
    WritePicture(frame, "particle_clip");

    const Color32 back = At(frame, 160, 5);
    // 20 pixels a unit: the square, world x 2.5..5.5 and y -1.5..1.5, is
    // screen x 210..270 and y 70..130; the free burst's own square is x 50..110.
    int freeOutside = 0, clippedOutside = 0, clippedInside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (At(frame, x, y) == back) continue;
            const bool right = x >= 160;
            const bool inSquare = x >= 210 && x < 270 && y >= 70 && y < 130;
            if (!right && (x < 50 || x >= 110 || y < 70 || y >= 130)) ++freeOutside;
            if (right && !inSquare) ++clippedOutside;
            if (right && inSquare) ++clippedInside;
        }
    EXPECT_GT(freeOutside, 200) << "the free burst spreads beyond the square";
    EXPECT_EQ(clippedOutside, 0);
    EXPECT_GT(clippedInside, 200);
    ASSERT_FALSE(bursts[1]->Particles().empty());
}

} // namespace
} // namespace Engine
