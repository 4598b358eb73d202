// Every mini-game on a tall phone and on the widest screen shapes: the whole
// layout of its own canvases (its cue line, its board, its counters) lies
// between the panel's header and the banner's place and between the screen's
// sides, and a picture of each at the shape is written for a person to look
// at.
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/integration/minigame_shape_cases.h"
#include "tests/integration/screen_checks.h"

namespace Corbell::Game {
namespace {

using testing::CaseName;
using testing::PathOf;
using testing::Shape;

using MiniGameShapes = testing::MiniGameShapeTest;

TEST_P(MiniGameShapes, EverythingDrawnOnTheGamesCanvasLiesBetweenTheHeaderAndTheBannersPlace) {
    const Shape c = GetParam();
    const Engine::Scene scene = OpenAtShape(c);
    ASSERT_TRUE(scene.IsValid());
    int measured = 0;
    for (Engine::SceneObject* root : scene.GetRootObjects()) {
        for (const Engine::Graphic* g : root->GetComponentsInChildren<Engine::Graphic>()) {
            if (!g->enabled() || !g->sceneObject()->activeInTree() || g->color().a < 0.05f) continue;
            if (g->GetComponentInParent<Engine::Canvas>() == nullptr) continue;
            const Engine::Rect r = testing::ScreenRect(g->rectTransform());
            if (IsBackdrop(c, r.xMin(), r.xMax(), r.height)) continue;
            ++measured;
            const std::string path = PathOf(g->sceneObject());
            ExpectBetweenHeaderAndBanner(path, r.yMin(), r.yMax());
            ExpectBetweenTheSides(c, path, r.xMin(), r.xMax());
        }
    }
    ExpectMeasuredAndSavePicture(c, measured, "shape_");
}

INSTANTIATE_TEST_SUITE_P(TallPhoneToThreeByFour, MiniGameShapes,
                         ::testing::ValuesIn(testing::Shapes(testing::kMiniGames)),
                         [](const ::testing::TestParamInfo<Shape>& info) { return CaseName(info.param); });

} // namespace
} // namespace Corbell::Game
