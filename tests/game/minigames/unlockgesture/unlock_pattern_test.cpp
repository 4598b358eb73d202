// Which pattern a scene variant plays, and a scene without patterns.
#include <gtest/gtest.h>

#include "game/minigames/unlockgesture/UnlockGesture.h"
#include "platform/engine/SceneObject.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

// Lets a test set the inherited variant index from outside before each Init.
class VariantController : public UnlockGestureController {
public:
    void Variant(int v) { m_CurrentShowSceneIndex = v; }
};

TEST(UnlockPatternTest, AVariantBeyondThePatternsPlaysTheFirst) {
    testing::GameStartScope scope;
    testing::GameLogCapture log;
    auto* c = Engine::SceneObject::Create("Lock")->AddComponent<VariantController>();
    c->m_TotalUnlockPathList = {{{0, 3, 6, 7, 8}}, {{2, 4, 6, 7}}};
    // The two patterns have indexes 0 and 1, so 3 lies past the end and -1 before the start. Both
    // fall back to pattern 0.
    struct Case {
        int variant;
        std::vector<int> pattern;
    } cases[] = {{0, {0, 3, 6, 7, 8}}, {1, {2, 4, 6, 7}}, {3, {0, 3, 6, 7, 8}}, {-1, {0, 3, 6, 7, 8}}};
    for (const Case& k : cases) {
        c->Variant(k.variant);
        // Init runs again on the same component, so it must replace the earlier list: after
        // variant 1 left four points, variant 3 expects five.
        c->Init();
        EXPECT_EQ(c->m_CurrentUnlockPathList, k.pattern) << k.variant;
    }
    c->m_TotalUnlockPathList.clear();
    c->Init();
    EXPECT_TRUE(c->m_CurrentUnlockPathList.empty());
    // An empty pattern must not count as solved.
    EXPECT_FALSE(c->JudgeIsSuccess());
    EXPECT_EQ(log.Count("no pattern in the scene"), 1);
}

} // namespace
} // namespace Corbell::Game
