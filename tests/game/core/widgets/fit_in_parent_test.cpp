#include <algorithm>

#include <gtest/gtest.h>

#include "game/core/widgets/FitInParent.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameStartScope;

// A 1000 x 1300 board in parents of several shapes, 240 kept clear at the
// top and 200 at the bottom.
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
        Engine::RectTransform* parent = Engine::RectTransform::Create("Parent");
        parent->sizeDelta({c.width, c.height});
        Engine::RectTransform* board = Engine::RectTransform::Create("Board", parent);
        board->sizeDelta({1000, 1300});
        auto* fit = board->sceneObject()->AddComponent<FitInParent>();
        fit->m_Top = 240;
        fit->m_Bottom = 200;
        scope.RunFrames(1);
        EXPECT_NEAR(board->transform()->localScale().x, c.scale, 1e-5f);
        EXPECT_NEAR(board->transform()->localScale().y, c.scale, 1e-5f);
        // Centred between the margins: 20 below the parent's centre.
        EXPECT_NEAR(board->anchoredPosition().y, -20.0f, 1e-4f);
        // The parent changes shape: the next frame follows.
        parent->sizeDelta({c.width, c.height + 2000});
        scope.RunFrames(1);
        EXPECT_NEAR(board->transform()->localScale().x, std::min(1.0f, c.width / 1000.0f), 1e-5f);
    }
}

} // namespace
} // namespace Corbell::Game
