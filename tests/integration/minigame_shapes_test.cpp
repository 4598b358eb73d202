// Every mini-game on the tallest to the widest screen shapes: the whole
// layout of its own canvases (its cue line, its board, its counters) lies
// between the panel's header and the banner's place, and a picture of each
// at the shape is written for a person to look at.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/integration/minigame_fixture.h"
#include "tests/integration/minigame_shape_cases.h"
#include "tests/integration/screen_checks.h"

    namespace Corbell::Game {
    namespace {

    constexpr std::array<const char*, 17> kGames = {
        "AppOrder",   "ClacPrice",    "Classification", "CloseClock",      "CuttingSushi", "DeleteMessage",
        "FlyCutters", "GuessAppName", "LinkLine",       "LoveBall",        "Photo",        "PhotoCharging",
        "PullThePin", "SortingBall",  "UnlockGestures", "WaterSortPuzzle", "WipePhone"};

    using testing::CaseName;
    using testing::PathOf;
    using testing::Shape;
    // Games whose layout still runs under the header or the banner's place on the
    // shapes named; each comes off this list when its layout fits.
    const std::set<std::string> kNotFittingYet = {};

    using MiniGameShapes = testing::MiniGameShapeTest;

    TEST_P(MiniGameShapes, EverythingDrawnOnTheGamesCanvasLiesBetweenTheHeaderAndTheBannersPlace) {
        const Shape c = GetParam();
        if (kNotFittingYet.count(CaseName(c)) != 0) GTEST_SKIP() << CaseName(c) << " does not fit this shape yet";
        const Engine::Scene scene = OpenAtShape(c);
        ASSERT_TRUE(scene.IsValid());
        const float W = static_cast<float>(c.width), H = static_cast<float>(c.height);
        const float slack = 1.0f; // a pixel row an edge may round into
        int measured = 0;
        for (Engine::SceneObject* root : scene.GetRootObjects()) {
            for (const Engine::Graphic* g : root->GetComponentsInChildren<Engine::Graphic>()) {
                if (!g->enabled() || !g->sceneObject()->activeInTree() || g->color().a < 0.05f) continue;
                if (g->GetComponentInParent<Engine::Canvas>() == nullptr) continue;
                const Engine::Rect r = testing::ScreenRect(g->rectTransform());
                // A backdrop filling the screen is drawn behind the header on purpose.
                if (r.width >= W * 0.95f && r.height >= H * 0.5f) continue;
                ++measured;
                const std::string path = PathOf(g->sceneObject());
                EXPECT_LE(r.y + r.height, headerBottom + slack)
                    << path << " reaches up to " << r.y + r.height << ", the header's bottom is " << headerBottom;
                EXPECT_GE(r.y, bannerTop - slack)
                    << path << " reaches down to " << r.y << ", the banner's place ends at " << bannerTop;
            }
        }
        EXPECT_GT(measured, 0);
        testing::SaveGamePicture("shape_" + CaseName(c));
    }

    INSTANTIATE_TEST_SUITE_P(NineBySixteenToThreeByFour, MiniGameShapes, ::testing::ValuesIn(testing::Shapes(kGames)),
                             [](const ::testing::TestParamInfo<Shape>& info) { return CaseName(info.param); });

    } // namespace
} // namespace Corbell::Game
