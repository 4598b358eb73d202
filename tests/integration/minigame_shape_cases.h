// The cases of the screen-shape tables: each mini-game on a tall phone
// (9:19.5), at 9:16 and on the widest screen shapes, named "<Game>_<W>x<H>",
// where on such a screen the panel's header ends and the banner's place
// begins, and the checks both tables make of what is drawn there.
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
#include "tests/integration/golden_picture.h"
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

// The mini-games, each opened by its scene's name.
constexpr std::array<const char*, 17> kMiniGames = {
    "AppOrder",   "ClacPrice",    "Classification", "CloseClock",      "CuttingSushi", "DeleteMessage",
    "FlyCutters", "GuessAppName", "LinkLine",       "LoveBall",        "Photo",        "PhotoCharging",
    "PullThePin", "SortingBall",  "UnlockGestures", "WaterSortPuzzle", "WipePhone"};

// Every game on a tall phone (9:19.5), at 9:16, 3:4 and a larger 3:4.
template <std::size_t N>
std::vector<Shape> Shapes(const std::array<const char*, N>& games) {
    std::vector<Shape> out;
    for (const char* game : games)
        for (const auto [w, h] : {std::array<int, 2>{540, 1170}, std::array<int, 2>{540, 960},
                                  std::array<int, 2>{768, 1024}, std::array<int, 2>{960, 1280}})
            out.push_back(Shape{game, w, h});
    return out;
}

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
        headerBottom = HeaderBottom();
        bannerTop = BannerTop(c.width);
        return Engine::SceneRegistry::GetSceneByName(c.game);
    }

    // A backdrop filling the screen (`minX` to `maxX` across, `height` tall,
    // in screen pixels), drawn behind the header on purpose.
    static bool IsBackdrop(const Shape& c, float minX, float maxX, float height) {
        const float W = static_cast<float>(c.width), H = static_cast<float>(c.height);
        return minX <= 0.025f * W && maxX >= 0.975f * W && height >= H * 0.5f;
    }

    // What `path` draws from `minY` to `maxY` up the screen (pixels) lies
    // between the header and the banner's place (a pixel row an edge may
    // round into spared).
    void ExpectBetweenHeaderAndBanner(const std::string& path, float minY, float maxY) const {
        EXPECT_LE(maxY, headerBottom + kSlack)
            << path << " reaches up to " << maxY << ", the header's bottom is " << headerBottom;
        EXPECT_GE(minY, bannerTop - kSlack)
            << path << " reaches down to " << minY << ", the banner's place ends at " << bannerTop;
    }

    // What `path` draws from `minX` to `maxX` across lies between the
    // screen's sides (a pixel an edge may round into spared).
    static void ExpectBetweenTheSides(const Shape& c, const std::string& path, float minX, float maxX) {
        EXPECT_GE(minX, -kSlack) << path << " runs off the screen's left side to " << minX;
        EXPECT_LE(maxX, static_cast<float>(c.width) + kSlack)
            << path << " runs off the screen's right side to " << maxX << " of " << c.width;
    }

    // A case's end: something was measured, and the picture at the shape is
    // written as "<prefix><Game>_<W>x<H>".
    static void ExpectMeasuredAndSavePicture(const Shape& c, int measured, const std::string& prefix) {
        EXPECT_GT(measured, 0);
        SaveGamePicture(prefix + CaseName(c));
    }

    static constexpr float kSlack = 1.0f;
    float headerBottom = 0, bannerTop = 0;
};

} // namespace Corbell::Game::testing
