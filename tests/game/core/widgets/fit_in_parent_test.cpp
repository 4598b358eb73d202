#include <algorithm>

#include <gtest/gtest.h>

#include "game/core/widgets/FitInParent.h"
#include "game/core/widgets/KeepInRoom.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameStartScope;

// A 1000 x 1300 board laid out at (30, 60) in a parent of the size given,
// 240 kept clear at the top and 200 at the bottom.
template <class Fit>
Engine::RectTransform* PlaceBoard(float width, float height) {
    Engine::RectTransform* parent = Engine::RectTransform::Create("Parent");
    parent->sizeDelta({width, height});
    Engine::RectTransform* board = Engine::RectTransform::Create("Board", parent);
    board->sizeDelta({1000, 1300});
    board->anchoredPosition({30, 60});
    auto* fit = board->sceneObject()->AddComponent<Fit>();
    fit->m_Top = 240;
    fit->m_Bottom = 200;
    return board;
}

TEST(FitInParent, ScalesToTheRoomLeftAndSitsCentredInIt) {
    struct Case {
        float width, height;
        float scale;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f},                   // room enough: design size
        {1080, 2520, 1.0f},                   // a tall screen: never larger
        {1080, 1440, (1440 - 440) / 1300.0f}, // a short wide one: the height decides
        {800, 2520, 0.8f},                    // a narrow one: the width decides
        {1080, 300, 1 / 1300.0f},             // no room at all: still a positive scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        GameStartScope scope;
        Engine::RectTransform* board = PlaceBoard<FitInParent>(c.width, c.height);
        scope.RunFrames(1);
        EXPECT_NEAR(board->transform()->localScale().x, c.scale, 1e-5f);
        EXPECT_NEAR(board->transform()->localScale().y, c.scale, 1e-5f);
        // Centred between the margins: 20 below the parent's centre.
        EXPECT_NEAR(board->anchoredPosition().y, -20.0f, 1e-4f);
        // The parent changes shape: the next frame follows.
        board->parentRect()->sizeDelta({c.width, c.height + 2000});
        scope.RunFrames(1);
        EXPECT_NEAR(board->transform()->localScale().x, std::min(1.0f, c.width / 1000.0f), 1e-5f);
    }
}

TEST(KeepInRoom, StaysWhereItWasLaidOutWhenItFitsAndElseMovesOrShrinksTheLeast) {
    struct Case {
        float width, height;
        float scale, y;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f, 60.0f},                    // room enough: as laid out
        {1080, 2520, 1.0f, 60.0f},                    // a tall screen: never larger, never moved
        {1080, 1760, 1.0f, 1760 / 2.0f - 240 - 650},  // a little short: moved down under the top margin
        {1080, 1440, (1440 - 440) / 1300.0f, -20.0f}, // a short wide one: shrunk, centred in the room
        {800, 2520, 0.8f, 60.0f},                     // a narrow one: the width decides
        {1080, 300, 1 / 1300.0f, -20.0f},             // no room at all: still a positive scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        GameStartScope scope;
        Engine::RectTransform* board = PlaceBoard<KeepInRoom>(c.width, c.height);
        scope.RunFrames(1);
        EXPECT_NEAR(board->transform()->localScale().x, c.scale, 1e-5f);
        EXPECT_NEAR(board->transform()->localScale().y, c.scale, 1e-5f);
        EXPECT_NEAR(board->anchoredPosition().y, c.y, 1e-3f);
        EXPECT_NEAR(board->anchoredPosition().x, 30.0f, 1e-4f);
        // The parent grows tall: the next frame puts it back where it was laid out.
        board->parentRect()->sizeDelta({c.width, c.height + 2000});
        scope.RunFrames(1);
        EXPECT_NEAR(board->anchoredPosition().y, 60.0f, 1e-3f);
    }
}

} // namespace
} // namespace Corbell::Game
