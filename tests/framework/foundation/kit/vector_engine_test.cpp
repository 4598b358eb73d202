/*
 * Tests ranking samples by their distance to a target. Sorting or querying writes a score into
 * each sample, the weighted sum of squared differences, and a lower score ranks first. The tests
 * read scores and order back from the samples, so they must sort or query first. A last test
 * covers two other scoring functions.
 */
#include "framework/foundation/kit/VectorEngine.h"
#include "framework/foundation/kit/VectorEngineTester.h"

#include "framework/foundation/log_capture.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

namespace {

using namespace Ostrel;

// The cast is unchecked, so the engine must hold VectorDataTester samples. An index out of range
// gives null and so an empty name.
std::string NameAt(VectorEngine& engine, int i) {
    auto* d = static_cast<VectorDataTester*>(engine.GetData(i));
    return d ? d->name() : "";
}

TEST(VectorEngine, RanksTheTestersSamples) {
    Engine::EngineTestScope scope;
    auto* tester = Engine::SceneObject::Create("tester")->AddComponent<VectorEngineTester>();
    VectorEngine& engine = tester->engine();
    ASSERT_EQ(engine.count(), 15);

    VectorDataTester target("Target", 2.2f, 0.1f, 0.0f);
    // The scores expected below fit samples at x = 2, 3 and 1: 0.2² + 0.1² = 0.05 for X2, 0.8² +
    // 0.1² = 0.65 for X3 and 1.2² + 0.1² = 1.45 for X1.
    engine.SortData(target);
    EXPECT_EQ(NameAt(engine, 0), "X2");
    EXPECT_EQ(NameAt(engine, 1), "X3");
    EXPECT_EQ(NameAt(engine, 2), "X1");
    EXPECT_NEAR(engine.GetData(0)->vectorScore(), 0.05f, 1e-5);
    EXPECT_NEAR(engine.GetData(1)->vectorScore(), 0.65f, 1e-5);
    EXPECT_NEAR(engine.GetData(2)->vectorScore(), 1.45f, 1e-5);

    // A tie: X2 and X3 first, in either order.
    VectorDataTester middle("Target", 2.5f, 0.0f, 0.0f);
    engine.SortData(middle);
    // Compared as a set because the order of equal scores is not promised.
    std::set<std::string> firstTwo{NameAt(engine, 0), NameAt(engine, 1)};
    EXPECT_EQ(firstTwo, (std::set<std::string>{"X2", "X3"}));
    EXPECT_FLOAT_EQ(engine.GetData(0)->vectorScore(), 0.25f);
    EXPECT_FLOAT_EQ(engine.GetData(1)->vectorScore(), 0.25f);
    EXPECT_EQ(engine.GetData(-1), nullptr);
    EXPECT_EQ(engine.GetData(15), nullptr);

    Ostrel::testing::LogCapture log;
    tester->m_TargetValue = {0.1f, 3.9f, 0.0f};
    tester->OnValidate(); // not in debug mode: nothing
    EXPECT_TRUE(log.StartingWith("Result:").empty());
    tester->m_Debug = true;
    tester->OnValidate();
    // The flag clears itself, so each setting gives one report of the three nearest samples.
    EXPECT_FALSE(tester->m_Debug);
    EXPECT_EQ(log.StartingWith("Result:"), (std::vector<std::string>{"Result:Y4", "Result:Y3", "Result:Y5"}));
}

TEST(VectorEngine, EmptyQueryAndZeroWeight) {
    VectorEngine empty(2);
    VectorData target;
    EXPECT_EQ(empty.Query(target), nullptr);
    EXPECT_EQ(empty.count(), 0);

    // Weight 0 on x: only y decides.
    VectorEngine engine(2, {0.0f, 1.0f});
    VectorData nearX, nearY;
    nearX[0] = 1.0f; nearX[1] = 9.0f;
    nearY[0] = 100.0f; nearY[1] = 1.0f;
    VectorData* sources[] = {&nearX, &nearY};
    engine.AddSourceData(sources);
    target[0] = 1.0f; target[1] = 1.0f;
    // With x ignored, nearX scores (9 - 1)² = 64 and nearY scores 0, although nearY is 99 away on
    // x.
    EXPECT_EQ(engine.Query(target), &nearY);
    EXPECT_FLOAT_EQ(nearY.vectorScore(), 0.0f);
    // The comparer reads the scores left by the query above, so it means nothing for samples that
    // have not been scored.
    EXPECT_EQ(VectorEngine::VectorDataComparer(&nearX, &nearY), 1);
    EXPECT_EQ(VectorEngine::VectorDataComparer(&nearY, &nearX), -1);
    EXPECT_EQ(VectorEngine::VectorDataComparer(&nearY, &nearY), 0);
}

TEST(VectorEngine, SingleAxisAndSecondDistance) {
    struct Case { float target, source, score; };
    // The score does not rise or fall steadily with the target: against a source of 1 it is 0 at
    // 0.79, 90 at 0.9, 200 at 1.1, 0 at 1.5 and 100 at 3.
    const Case cases[] = {{1, 1, 100}, {0.79f, 1, 0}, {1.1f, 1, 200}, {3, 1, 100}, {0.9f, 1, 90}, {1.5f, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(VectorEngine::CalculateSingleAxis(c.target, c.source), c.score, 1e-3) << c.target;
    }
    VectorEngine engine(2);
    VectorData t, s;
    t[0] = 0.5f; t[1] = 3.0f; // x below 0.8 of the source adds nothing
    s[0] = 1.0f; s[1] = 1.0f;
    // y: d = 3, (3 - 1.5) * -50 + 200 = 125, plus (3 - 1)^2 = 4.
    EXPECT_NEAR(engine.SqrMagnitude2(t, s), 129.0f, 1e-4);
}

} // namespace
