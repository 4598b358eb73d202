// The cases of the screen-shape tables: each mini-game on the tallest to
// the widest screen shapes, named "<Game>_<W>x<H>", and where on such a
// screen the panel's header ends and the banner's place begins.
#pragma once

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/integration/minigame_fixture.h"
#include "tests/integration/screen_checks.h"

namespace Corbell::Game::testing {

struct Shape {
    const char* game;
    int width, height;
};

inline std::string CaseName(const Shape& s) {
    return std::string(s.game) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

inline void PrintTo(const Shape& s, std::ostream* os) { *os << s.game << " at " << s.width << " x " << s.height; }

// Every game at 9:16, 3:4 and a larger 3:4.
template <std::size_t N>
std::vector<Shape> Shapes(const std::array<const char*, N>& games) {
    std::vector<Shape> out;
    for (const char* game : games)
        for (const auto [w, h] :
             {std::array<int, 2>{540, 960}, std::array<int, 2>{768, 1024}, std::array<int, 2>{960, 1280}})
            out.push_back(Shape{game, w, h});
    return out;
}

// The top of the banner's place: 50 dp of a 320 dp wide screen.
inline float BannerTop(int screenWidth) { return static_cast<float>(screenWidth) * 50.0f / 320.0f; }

inline std::string PathOf(const Engine::SceneObject* go) {
    std::string path = go->name();
    for (const Engine::Transform* t = go->transform()->parent(); t != nullptr; t = t->parent())
        path = t->sceneObject()->name() + "/" + path;
    return path;
}

// A table's fixture: the game opened on the screen shape of the case, and
// the room between the header and the banner's place (screen pixels, y up).
class MiniGameShapeTest : public MiniGamePlayTest, public ::testing::WithParamInterface<Shape> {
protected:
    // The panel opened on the case's game at its shape, once the mask lifted;
    // answers the game's scene (invalid when it did not open).
    Engine::Scene OpenAtShape(const Shape& c) {
        Engine::Screen::SetResolution(c.width, c.height);
        if (OpenGame(c.game, std::string("SmallGame_") + c.game) == nullptr) return {};
        scope.engine().AdvanceSeconds(0.6); // the mask lifts
        const Engine::SceneObject* top = Engine::SceneObject::Find("SmallGamePanel(Clone)/Top");
        if (top == nullptr) return {};
        headerBottom = ScreenRect(top->GetComponent<Engine::RectTransform>()).y;
        bannerTop = BannerTop(c.width);
        return Engine::SceneRegistry::GetSceneByName(c.game);
    }
    float headerBottom = 0, bannerTop = 0;
};

} // namespace Corbell::Game::testing
