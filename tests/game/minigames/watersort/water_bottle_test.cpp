// The water bottle's rules: which pours fit, sorted bottles, heights written
// at Init, and bottles refused for short lists.
#include <gtest/gtest.h>

#include "game/minigames/watersort/WaterSort.h"
#include "platform/engine/SceneObject.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

class WaterBottleTest : public ::testing::Test {
protected:
    // A bottle of `capacity` holding `contents` (bottom first); Init has run.
    WaterBottle* Make(std::vector<int> contents, int capacity = 4) {
        auto* b = Engine::SceneObject::Create("B")->AddComponent<WaterBottle>();
        b->m_WaterMaxCount = capacity;
        b->CurrentCount = static_cast<int>(contents.size());
        contents.resize(static_cast<std::size_t>(capacity), 9);
        b->m_BottleWaterColor = contents;
        b->RotateAngleList.resize(static_cast<std::size_t>(capacity));
        b->ColorList = {Engine::Color::red(), Engine::Color::green(), Engine::Color::blue()};
        b->Init();
        return b;
    }
    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(WaterBottleTest, WhichPoursFit) {
    enum { R, G, B };
    struct Case {
        std::vector<int> source, target;
        int capacity;
        bool fits;
    } cases[] = {
        {{R, G, G, G}, {R}, 4, false},   // room for the run, other colour on top
        {{R, G, G}, {B, B}, 4, false},   // the same
        {{R, G, G}, {}, 2, true},        // an empty bottle of two takes the run of two
        {{G, G, G}, {G, G}, 4, false},   // three do not fit in two free units: no part pour
        {{R, G, G}, {G, G}, 4, true},
        {{R, G}, {R, R, R, G}, 4, false}, // a full bottle
        {{}, {}, 4, false},               // nothing to pour
    };
    for (const Case& c : cases) {
        WaterBottle* s = Make(c.source);
        WaterBottle* t = Make(c.target, c.capacity);
        EXPECT_EQ(t->IsCanAddWater(*s), c.fits) << c.source.size() << " into " << c.target.size();
    }
}

TEST_F(WaterBottleTest, TopRunAndSortedBottles) {
    WaterBottle* b = Make({0, 1, 1, 1});
    ASSERT_TRUE(b->GetBottleTopColorAndCount().has_value());
    EXPECT_EQ(b->GetBottleTopColorAndCount()->WaterColor, 1);
    EXPECT_EQ(b->GetBottleTopColorAndCount()->WaterCount, 3);
    EXPECT_FALSE(Make({})->GetBottleTopColorAndCount().has_value());
    EXPECT_TRUE(Make({})->IsBottleFullAndColorAllSame());
    EXPECT_TRUE(Make({2, 2, 2, 2})->IsBottleFullAndColorAllSame());
    EXPECT_FALSE(Make({2, 2, 2})->IsBottleFullAndColorAllSame());
    EXPECT_FALSE(b->IsBottleFullAndColorAllSame());
}

TEST_F(WaterBottleTest, InitWritesHeightsAndColours) {
    WaterBottle* b = Make({0, 5});
    ASSERT_NE(b->m_Mat, nullptr);
    EXPECT_FLOAT_EQ(b->m_Mat->GetFloat("_BoxHeight1"), 1.4f + 1.2f);
    EXPECT_FLOAT_EQ(b->m_Mat->GetFloat("_BoxHeight2"), 1.4f + 2.4f);
    EXPECT_FLOAT_EQ(b->m_Mat->GetFloat("_BoxHeight3"), -1);
    EXPECT_FLOAT_EQ(b->m_Mat->GetFloat("_BoxHeight4"), -1);
    EXPECT_EQ(b->m_Mat->GetColor("_Box1Color"), Engine::Color::red());
    EXPECT_EQ(b->m_Mat->GetColor("_Box2Color"), Engine::Color::red()); // id 5 is outside the list: the first colour
    EXPECT_TRUE(b->isCanControl);
}

TEST_F(WaterBottleTest, ShortListsAreRefusedAtInit) {
    auto* b = Engine::SceneObject::Create("Short")->AddComponent<WaterBottle>();
    b->m_BottleWaterColor = {0, 0, 1, 1};
    b->RotateAngleList.resize(3);
    b->Init();
    EXPECT_FALSE(b->valid());
    EXPECT_FALSE(b->isCanControl);
    EXPECT_FALSE(b->AddWater(1, 0, nullptr));
    EXPECT_EQ(log.Count("taps on it are ignored"), 1);
}

} // namespace
} // namespace Corbell::Game
