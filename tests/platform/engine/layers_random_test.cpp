/*
 * Checks the lookup between layer names and numbers, the table of layer pairs that collide, and
 * the seeded random generator. Layer state is shared by the whole process, so the layer tests open
 * an engine scope and one resets the world to get the defaults back. The generator tests need no
 * engine, only a seed.
 */
#include "platform/engine/Layers.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Random.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Engine;

TEST(Layers, NamesFromTheEngineSettings) {
    EngineTestScope engine;
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {{"Default", 0}, {"UI", 5}, {"Line", 8}, {"Stick", 11}, {"Target", 12},
                          {"WoodenGround", 13}, {"WoodenBlock", 14}, {"NoSuchLayer", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(Layers::LayerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(40), "");
    // Each known name sets the bit of its layer, here 256 + 4096 = 4352. The unknown name adds no
    // bit, though its lookup gives -1.
    EXPECT_EQ(Layers::GetMask({"Line", "Target", "Nope"}), (1 << 8) | (1 << 12));
    EXPECT_LT(Layers::SortingLayerValue("Background"), Layers::SortingLayerValue("Default"));
    EXPECT_LT(Layers::SortingLayerValue("Default"), Layers::SortingLayerValue("Effect"));
    EXPECT_EQ(Layers::SortingLayerValue("Nope"), -1);
}

TEST(Layers, AnUnknownNameIsWarnedOnce) {
    EngineTestScope engine;
    int warnings = 0;
    int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind) {
        if (m.find("unknown layer \"Ghost\"") != std::string::npos) ++warnings;
    });
    EXPECT_EQ(Layers::NameToLayer("Ghost"), -1);
    EXPECT_EQ(Layers::NameToLayer("Ghost"), -1);
    // GetMask looks names up too, and this third miss must stay as silent as the second.
    EXPECT_EQ(Layers::GetMask({"Ghost"}), 0);
    LogSink::RemoveListener(id);
    EXPECT_EQ(warnings, 1);
}

TEST(Layers, TheLayerMatrixIsSymmetricAndResets) {
    EngineTestScope engine;
    EXPECT_TRUE(Layers::Collides2D(8, 13));
    Layers::SetCollision2D(8, 13, false);
    // Set as (8, 13) but read as (13, 8), so one call must cover both directions.
    EXPECT_FALSE(Layers::Collides2D(13, 8));
    EXPECT_TRUE(Layers::Collides2D(8, 8));
    World::Reset();
    EXPECT_TRUE(Layers::Collides2D(13, 8));
}

TEST(EngineRandom, SeededSequencesRepeatAndRangesHold) {
    EngineRandom::Seed(7);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(EngineRandom::Range(0, 10));
    EngineRandom::Seed(7);
    std::vector<int> b;
    for (int i = 0; i < 20; ++i) b.push_back(EngineRandom::Range(0, 10));
    EXPECT_EQ(a, b);
    for (int v : a) {
        // The integer range excludes its upper bound, so 0 to 9 can occur; the float range below
        // may include it.
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 10);
    }
    EXPECT_EQ(EngineRandom::Range(5, 5), 5);  // empty range: the lower bound
    EXPECT_EQ(EngineRandom::Range(5, 2), 5);
    EXPECT_EQ(EngineRandom::Range(3.0f, 1.0f), 3.0f);
    for (int i = 0; i < 200; ++i) {
        float f = EngineRandom::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // The width of this range, 4294967295, does not fit a signed 32-bit integer.
    EXPECT_EQ(EngineRandom::Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
    EXPECT_EQ(EngineRandom::seed(), 7u);
}

} // namespace
