/*
 * Covers integer vectors, a rectangle, Bezier sampling and a handler that turns a transform. The
 * cases share no state, and only the transform case needs a simulated engine.
 */
#include <gtest/gtest.h>

#include "framework/foundation/util/BezierUtils.h"
#include "framework/foundation/util/Rect2D.h"
#include "framework/foundation/kit/TransformHandler.h"
#include "framework/foundation/util/Vector2Int.h"
#include "framework/foundation/util/Vector3Int.h"
#include "platform/engine/testing/EngineTestScope.h"

using namespace Ostrel;

TEST(IntVectors, ArithmeticTruncatesAndIndexerIsBounded) {
    Vector2Int v(7, -7);
    EXPECT_EQ(v / 2, Vector2Int(3, -3));
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(v[1], -7);
    // An index outside the vector reads as 0, and SetAt with such an index changes nothing;
    // neither one throws.
    EXPECT_EQ(v[5], 0);
    v.SetAt(5, 99);
    EXPECT_EQ(v, Vector2Int(7, -7));
    EXPECT_EQ(2 * v - Vector2Int(1, 1), Vector2Int(13, -15));
    EXPECT_EQ(-v, Vector2Int(-7, 7));

    Vector3Int w(1, 2, 3);
    EXPECT_EQ(w[2], 3);
    EXPECT_EQ(w[-1], 0);
    w.SetAt(2, 9);
    EXPECT_EQ(w, Vector3Int(1, 2, 9));
    EXPECT_EQ(Vector3Int(-5, 5, 4) / 2, Vector3Int(-2, 2, 2));
    EXPECT_EQ(Vector3Int::zero() + w * 2, Vector3Int(2, 4, 18));
}

TEST(Rect2D, BoundsFollowEverySetter) {
    // The first two arguments are the centre, so width 2 around x = 0 spans -1 to 1. Points on the
    // edge count as inside.
    Rect2D r(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(r.xMin(), -1);
    EXPECT_FLOAT_EQ(r.xMax(), 1);
    EXPECT_FLOAT_EQ(r.yMin(), -2);
    EXPECT_FLOAT_EQ(r.yMax(), 2);
    EXPECT_TRUE(r.IsInRect(1, 2));
    EXPECT_FALSE(r.IsInRect(1.01f, 0));
    r.width(4);
    EXPECT_FLOAT_EQ(r.xMin(), -2);
    // Moving the centre keeps the height: 10 - 4 / 2 gives 8.
    r.y(10);
    EXPECT_FLOAT_EQ(r.yMin(), 8);
}

TEST(BezierUtils, SamplesLeaveOutTheStartAndEndOnTheEndPoint) {
    Engine::Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{2, 0, 0};
    auto pts = BezierUtils::Get2OrderPoints(p0, p1, p2, 4);
    ASSERT_EQ(pts.size(), 4u);
    // With four samples t advances by 1/4, starting at 1/4 because the start point is left out.
    float ts[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        Engine::Vector3 e = BezierUtils::Calculate2OrderPoint(ts[i], p0, p1, p2);
        EXPECT_NEAR(pts[i].x, e.x, 1e-5f);
        EXPECT_NEAR(pts[i].y, e.y, 1e-5f);
    }
    EXPECT_NEAR(pts[1].y, 1.0f, 1e-5f);
    // Compared exactly, unlike the samples before it: the last point must equal the end point
    // without any rounding error.
    EXPECT_EQ(pts[3].x, p2.x);
    EXPECT_EQ(pts[3].y, p2.y);

    // The size of the caller's vector sets the number of samples.
    std::vector<Engine::Vector3> out(3);
    Engine::Vector3 p3{3, 3, 3};
    BezierUtils::Get3OrderPoints(p0, p1, p2, p3, out);
    EXPECT_EQ(out.back().z, 3.0f);
    Engine::Vector3 mid = BezierUtils::Calculate3OrderPoint(0.5f, p0, p1, p2, p3);
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so x is 0.375 + 0.75 + 0.375 = 1.5.
    EXPECT_NEAR(mid.x, 1.5f, 1e-5f);
}

TEST(TransformHandler, AngleTurnsTheTargetAboutZ) {
    // Declared first so that it exists before the scene object is created and is destroyed after
    // the handler.
    Engine::EngineTestScope engine;
    auto* go = Engine::SceneObject::Create("t");
    TransformHandler h(go->transform());
    h.degreeValue(90);
    EXPECT_FLOAT_EQ(h.degreeValue(), 90);
    Engine::Vector3 e = go->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
    EXPECT_NEAR(e.z, 90, 1e-3f);
}
