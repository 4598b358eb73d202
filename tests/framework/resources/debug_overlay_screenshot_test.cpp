// The debug tools on screen: the frame rate, the vertex and triangle counts
// and the logger's list drawn on the debug overlay, in front of a panel.
// The picture is written to the build folder ("debug-overlay.png").
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/DebugLogger.h"
#include "framework/foundation/kit/DebugOverlay.h"
#include "framework/foundation/kit/DebugTools.h"
#include "framework/resources/RenderComponents.h"
#include "platform/assets/Mesh.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/UI.h"
#include "tests/framework/foundation/log_capture.h"
#include "tests/platform/render/RenderTestUtil.h"

namespace Ostrel {
namespace {

using Engine::Color32;

using Engine::RenderTest::CountPixels;

bool White(Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool Red(Color32 c) { return c.r > 180 && c.g < 90 && c.b < 90; }
bool Panel(Color32 c) { return c.r == 40 && c.g == 60 && c.b == 90; }

TEST(DebugOverlayScreenshot, FrameRateCountersAndLogLinesShowInFrontOfThePanels) {
    Engine::EngineTestScope engine;
    testing::LogCapture quiet;
    Engine::Screen::SetResolution(540, 960);

    // A full-screen panel below, on a high-sorting overlay canvas of its own.
    Engine::RectTransform* panelRoot = Engine::RectTransform::Create("Panel");
    panelRoot->sceneObject()->AddComponent<Engine::Canvas>()->sortingOrder(5000);
    Engine::RectTransform* back = Engine::RectTransform::Create("Back", panelRoot);
    back->SetAnchors({0, 0}, {1, 1});
    back->sizeDelta({0, 0});
    back->sceneObject()->AddComponent<Engine::Image>()->color(Engine::Color(40 / 255.0f, 60 / 255.0f, 90 / 255.0f, 1));

    // Something to count: a quad of 4 vertices and 2 triangles.
    auto quad = std::make_shared<Engine::Mesh>("quad");
    quad->vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    ASSERT_TRUE(quad->triangles({0, 1, 2, 0, 2, 3}));
    Engine::SceneObject::Create("Board")->AddComponent<MeshFilter>()->sharedMesh(quad);

    DebugSetting setting;
    setting.m_DumpToScreen = true;
    setting.m_ShowFPS = true;
    setting.m_ShowVertsAndTris = true;
    DebugSetting::Apply(setting);
    DebugOverlay* overlay = DebugOverlay::Existing();
    ASSERT_NE(overlay, nullptr);
    Log::w("Asset Missing: UI/Shop");
    Log::e("Net Error: HTTP 503");
    engine.AdvanceSeconds(1.0);  // past the first half second: a rate and a count

    ASSERT_NE(overlay->label(ShowFPS::kLabelKey), nullptr);
    const std::string fps = overlay->label(ShowFPS::kLabelKey)->text();
    ASSERT_EQ(fps.rfind("FPS:", 0), 0u) << fps;
    EXPECT_NEAR(std::stof(fps.substr(4)), 60.0f, 3.0f) << fps;
    ASSERT_NE(overlay->label(CalculateVertsAndTris::kVertsKey), nullptr);
    EXPECT_EQ(overlay->label(CalculateVertsAndTris::kVertsKey)->text(), "4 verts");
    EXPECT_EQ(overlay->label(CalculateVertsAndTris::kTrisKey)->text(), "2 tris");
    ASSERT_NE(overlay->lines(), nullptr);
    EXPECT_NE(overlay->lines()->text().find("Net Error: HTTP 503"), std::string::npos);

    Engine::SoftwareRenderer renderer;
    const std::string file = (std::filesystem::current_path() / "debug-overlay.png").string();
    std::string error;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, file, &error)) << error;
    Engine::Surface shot;
    ASSERT_TRUE(shot.ReadPng(file, &error)) << error;
    ASSERT_EQ(shot.width(), 540);

    // The frame rate in the lower right corner: x from width - 200, the last 36 rows.
    EXPECT_GT(CountPixels(shot, 340, 924, 200, 36, White), 40);
    // The counts at x = 200: vertices 72 rows up, triangles in the last 36.
    EXPECT_GT(CountPixels(shot, 200, 888, 140, 36, White), 30);
    EXPECT_GT(CountPixels(shot, 200, 924, 140, 36, White), 30);
    // Nothing white left of them at the bottom.
    EXPECT_EQ(CountPixels(shot, 0, 888, 190, 72, White), 0);
    // The log lines in red from the top left.
    EXPECT_GT(CountPixels(shot, 0, 0, 540, 120, Red), 60);
    EXPECT_EQ(CountPixels(shot, 0, 400, 540, 400, Red), 0);
    // The panel shows everywhere else.
    EXPECT_GT(CountPixels(shot, 0, 300, 540, 400, Panel), 540 * 400 * 99 / 100);

    // Switched off, the labels go.
    overlay->sceneObject()->GetComponent<ShowFPS>()->enabled(false);
    engine.RunFrames(1);
    EXPECT_EQ(overlay->label(ShowFPS::kLabelKey), nullptr);
}

} // namespace
} // namespace Ostrel
