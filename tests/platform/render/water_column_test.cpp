// The water-column pixel program: stacked bands up to each unit's surface,
// units at -1 left out, the wave on one unit, bands level under a tilt.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/assets/Material.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"

namespace Engine {
namespace {

// A 40 x 40 screen showing 4 x 4 world units; a white 4 x 4 water sprite over
// all of it, its material on the water program with 4 height units across it.
class WaterColumnTest : public ::testing::Test {
protected:
    WaterColumnTest() {
        Screen::SetResolution(40, 40);
        auto* cam = SceneObject::Create("Main Camera")->AddComponent<Camera>();
        cam->sceneObject()->tag("MainCamera");
        cam->transform()->position({0, 0, -10});
        cam->orthographic(true);
        cam->orthographicSize(2);
        cam->clearFlags(CameraClearFlags::SolidColor);
        cam->backgroundColor({0, 0, 0, 1});
        auto tex = std::make_shared<Texture2D>(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) tex->SetPixel32(x, y, Color32{255, 255, 255, 255});
        tex->filterMode(FilterMode::Point);
        tex->Apply();
        auto* go = SceneObject::Create("Water");
        water = go->AddComponent<SpriteRenderer>();
        water->sprite(Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 1));
        auto shader = std::make_shared<Shader>("Test/Water", std::vector<ShaderProperty>{});
        shader->program("water column");
        mat = std::make_shared<Material>(shader);
        mat->SetFloat("_HeightRange", 4);
        mat->SetVector("_CenterPos", {0, 0, 0, 1});
        Set({-1, -1, -1, -1});
        water->sharedMaterial(mat);
    }
    void Set(std::array<float, 4> h) {
        const Color colors[] = {Color::red(), Color::blue(), Color::green(), Color::white()};
        for (int n = 1; n <= 4; ++n) {
            mat->SetFloat("_BoxHeight" + std::to_string(n), h[static_cast<std::size_t>(n - 1)]);
            mat->SetColor("_Box" + std::to_string(n) + "Color", colors[n - 1]);
        }
    }
    // The colour's initial at height `h` (world units from the bottom) and column x: r, b, g, w or 0.
    char At(float h, int x = 20) {
        Surface frame(40, 40);
        renderer.RenderFrame(frame);
        Color32 p = frame.GetPixel(x, static_cast<int>(40 - h * 10));
        if (p.r > 200 && p.g > 200 && p.b > 200) return 'w';
        if (p.r > 200) return 'r';
        if (p.b > 200) return 'b';
        if (p.g > 200) return 'g';
        return '0';
    }

    EngineTestScope engine;
    SoftwareRenderer renderer;
    SpriteRenderer* water = nullptr;
    std::shared_ptr<Material> mat;
};

TEST_F(WaterColumnTest, BandsRiseToEachSurfaceAndUnitsAtMinusOneAreLeftOut) {
    struct Case {
        std::array<float, 4> heights;
        const char* seen; // at heights 0.55, 1.55, 2.55, 3.55
    } cases[] = {
        {{-1, -1, -1, -1}, "0000"},
        {{1, 2, -1, -1}, "rb00"},
        {{1, -1, 3, -1}, "rgg0"}, // a unit at -1 hands its room to the next
        {{1, 2, 3, 4}, "rbgw"},
        {{-1, -1, -1, 2}, "ww00"},
    };
    for (const Case& c : cases) {
        Set(c.heights);
        std::string seen;
        for (float h : {0.55f, 1.55f, 2.55f, 3.55f}) seen += At(h);
        EXPECT_EQ(seen, c.seen);
    }
}

TEST_F(WaterColumnTest, TheWaveLiftsOnlyItsUnit) {
    Set({1, 2, -1, -1});
    mat->SetFloat("_WaveHeight", 0.4f);
    mat->SetFloat("_WaveColorIndex", 2);
    // Somewhere across the bottle the wave is above the still surface at 2.15.
    int above = 0;
    for (int x = 0; x < 40; ++x) above += At(2.15f, x) == 'b' ? 1 : 0;
    EXPECT_GT(above, 0);
    EXPECT_LT(above, 40);
    EXPECT_EQ(At(0.55f), 'r');
}

TEST_F(WaterColumnTest, BandsStayLevelWhileTheBottleTilts) {
    Set({1, 2, -1, -1});
    water->transform()->localEulerAngles({0, 0, 20});
    mat->SetFloat("_RotRad", (360 - 20) * 0.017453292f);
    for (int x : {14, 20, 26}) {
        EXPECT_EQ(At(0.85f, x), 'r') << x;
        EXPECT_EQ(At(1.15f, x), 'b') << x;
    }
}

} // namespace
} // namespace Engine
