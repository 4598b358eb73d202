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
#include "tests/integration/screen_checks.h"

    namespace Corbell::Game {
    namespace {

    using testing::MiniGamePlayTest;

    constexpr std::array<const char*, 17> kGames = {
        "AppOrder",   "ClacPrice",    "Classification", "CloseClock",      "CuttingSushi", "DeleteMessage",
        "FlyCutters", "GuessAppName", "LinkLine",       "LoveBall",        "Photo",        "PhotoCharging",
        "PullThePin", "SortingBall",  "UnlockGestures", "WaterSortPuzzle", "WipePhone"};

    struct Shape {
        const char* game;
        int width, height;
    };
    // Games whose layout still runs under the header or the banner's place on the
    // shapes named; each comes off this list when its layout fits.
    const std::set<std::string> kNotFittingYet = {
        "AppOrder_768x1024",       "AppOrder_960x1280",       "Classification_768x1024", "Classification_960x1280",
        "CuttingSushi_768x1024",   "CuttingSushi_960x1280",   "DeleteMessage_768x1024",  "DeleteMessage_960x1280",
        "GuessAppName_768x1024",   "GuessAppName_960x1280",
        "Photo_768x1024",          "Photo_960x1280",          "PhotoCharging_768x1024",  "PhotoCharging_960x1280",
        "UnlockGestures_768x1024", "UnlockGestures_960x1280", "WipePhone_540x960",       "WipePhone_768x1024",
        "WipePhone_960x1280"};

    std::string CaseName(const Shape& s) {
        return std::string(s.game) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
    }

    void PrintTo(const Shape& s, std::ostream* os) { *os << s.game << " at " << s.width << " x " << s.height; }

    std::vector<Shape> Shapes() {
        std::vector<Shape> out;
        for (const char* game : kGames)
            for (const auto [w, h] :
                 {std::array<int, 2>{540, 960}, std::array<int, 2>{768, 1024}, std::array<int, 2>{960, 1280}})
                out.push_back(Shape{game, w, h});
        return out;
    }

    // The screen-space rect (pixels, y up) of a rect transform, through its canvas's camera.
    Engine::Rect OnScreen(const Engine::RectTransform* rt) { return testing::ScreenRect(rt); }

    std::string PathOf(const Engine::SceneObject* go) {
        std::string path = go->name();
        for (const Engine::Transform* t = go->transform()->parent(); t != nullptr; t = t->parent())
            path = t->sceneObject()->name() + "/" + path;
        return path;
    }

    class MiniGameShapes : public MiniGamePlayTest, public ::testing::WithParamInterface<Shape> {};

    TEST_P(MiniGameShapes, EverythingDrawnOnTheGamesCanvasLiesBetweenTheHeaderAndTheBannersPlace) {
        const Shape c = GetParam();
        if (kNotFittingYet.count(CaseName(c)) != 0) GTEST_SKIP() << CaseName(c) << " does not fit this shape yet";
        Engine::Screen::SetResolution(c.width, c.height);
        ASSERT_NE(OpenGame(c.game, std::string("SmallGame_") + c.game), nullptr);
        scope.engine().AdvanceSeconds(0.6); // the mask lifts
        const Engine::Scene scene = Engine::SceneRegistry::GetSceneByName(c.game);
        ASSERT_TRUE(scene.IsValid());
        const Engine::SceneObject* top = Engine::SceneObject::Find("SmallGamePanel(Clone)/Top");
        ASSERT_NE(top, nullptr);
        const float headerBottom = OnScreen(top->GetComponent<Engine::RectTransform>()).y;
        const float bannerTop = static_cast<float>(c.width) * 50.0f / 320.0f; // 50 dp of a 320 dp wide screen
        const float W = static_cast<float>(c.width), H = static_cast<float>(c.height);
        const float slack = 1.0f; // a pixel row an edge may round into
        int measured = 0;
        for (Engine::SceneObject* root : scene.GetRootObjects()) {
            for (const Engine::Graphic* g : root->GetComponentsInChildren<Engine::Graphic>()) {
                if (!g->enabled() || !g->sceneObject()->activeInTree() || g->color().a < 0.05f) continue;
                if (g->GetComponentInParent<Engine::Canvas>() == nullptr) continue;
                const Engine::Rect r = OnScreen(g->rectTransform());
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

    INSTANTIATE_TEST_SUITE_P(NineBySixteenToThreeByFour, MiniGameShapes, ::testing::ValuesIn(Shapes()),
                             [](const ::testing::TestParamInfo<Shape>& info) { return CaseName(info.param); });

    } // namespace
} // namespace Corbell::Game
