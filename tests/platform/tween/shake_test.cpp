/*
 * Runs shake and punch tweens on a manager stepped by hand and judges them by the values their
 * setters receive. The shake tests collect the writes in a path, then check its bounds, its
 * repeatability per seed and its shape jolt by jolt. The punch test keeps only the extremes. In
 * each case the last value has to equal the start bit for bit, so these tweens may not leave any
 * rounding residue behind.
 */
#include "TweenTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using TweenTest::Vec2;
using TweenTest::Vec3;

class ShakeTest : public TweenTest::TweenFixture {
protected:
    // The path holds only what the setter was given, so its last entry is the final write. 120
    // frames are two seconds, well past the 0.5 s the callers ask for; the tween has to be
    // finished by then because its lambdas refer to locals of this method.
    std::vector<Vec3> RunShake(Engine::TweenManager& tweens, Vec3 start, float duration, Vec3 strength, int vibrato,
                               float randomness, bool snapping) {
        Vec3 p = start;
        std::vector<Vec3> path;
        tweens.Shake<Vec3>([&] { return p; }, [&](const Vec3& v) { p = v; path.push_back(v); }, duration, strength,
                           vibrato, randomness, snapping);
        for (int i = 0; i < 120; ++i) {
            tweens.Update(TweenTest::kFrame, TweenTest::kFrame);
        }
        return path;
    }
};

TEST_F(ShakeTest, SameSeedSamePathAndItEndsExactlyOnTheStart) {
    const Vec3 start{3.5f, -1.25f, 0.0f};
    Engine::TweenManager a;
    Engine::TweenManager b;
    a.SetRandomSeed(7);
    b.SetRandomSeed(7);
    const auto pathA = RunShake(a, start, 0.5f, Vec3{0.3f, 0.3f, 0.0f}, 30, 90.0f, false);
    const auto pathB = RunShake(b, start, 0.5f, Vec3{0.3f, 0.3f, 0.0f}, 30, 90.0f, false);
    // Both are assertions, not expectations, because the loop indexes pathB by pathA's size and
    // back() needs an entry.
    ASSERT_EQ(pathA.size(), pathB.size());
    ASSERT_FALSE(pathA.empty());
    bool moved = false;
    for (std::size_t i = 0; i < pathA.size(); ++i) {
        EXPECT_EQ(pathA[i].x, pathB[i].x);
        EXPECT_EQ(pathA[i].y, pathB[i].y);
        // Never further out than the strength.
        EXPECT_LE(std::hypot(pathA[i].x - start.x, pathA[i].y - start.y), 0.3f + 1e-5f);
        EXPECT_EQ(pathA[i].z, 0.0f);
        // Without this a shake that only ever wrote the start value would meet every other check.
        moved = moved || std::fabs(pathA[i].x - start.x) > 0.05f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(pathA.back().x, start.x);
    EXPECT_EQ(pathA.back().y, start.y);

    Engine::TweenManager c;
    c.SetRandomSeed(8);
    const auto pathC = RunShake(c, start, 0.5f, Vec3{0.3f, 0.3f, 0.0f}, 30, 90.0f, false);
    bool differs = false;
    for (std::size_t i = 0; i < std::min(pathA.size(), pathC.size()); ++i) {
        differs = differs || pathA[i].x != pathC[i].x;
    }
    EXPECT_TRUE(differs);
}

TEST_F(ShakeTest, SnappingWritesWholeUnitsOnly) {
    const auto path = RunShake(m_Tweens, Vec3{10.0f, 20.0f, 0.0f}, 0.5f, Vec3{5.0f, 5.0f, 0.0f}, 10, 90.0f, true);
    ASSERT_FALSE(path.empty());
    bool moved = false;
    for (const Vec3& v : path) {
        EXPECT_EQ(v.x, std::round(v.x));
        EXPECT_EQ(v.y, std::round(v.y));
        moved = moved || v.x != 10.0f || v.y != 20.0f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(path.back().x, 10.0f);
    EXPECT_EQ(path.back().y, 20.0f);
}

TEST_F(ShakeTest, WithoutRandomnessEveryJoltTurnsRightAround) {
    // Randomness 0: each jolt points exactly opposite to the one before, so
    // the signed offsets along the first jolt's direction alternate.
    float v = 0.0f;
    std::vector<float> path;
    m_Tweens.Shake<float>([&] { return v; }, [&](float x) { v = x; path.push_back(x); }, 1.0f, 2.0f, 4, 0.0f);
    for (int i = 0; i < 60; ++i) {
        m_Tweens.Update(TweenTest::kFrame, TweenTest::kFrame);
    }
    // The jolts are at 1/5, 2/5, 3/5, 4/5 of the second: frames 12, 24, 36, 48.
    ASSERT_EQ(path.size(), 60u);
    // Frame n writes index n - 1, so the jolt at 1/5 s, frame 12, is path[11].
    const float j1 = path[11], j2 = path[23], j3 = path[35], j4 = path[47];
    // A negative product means that the two offsets have opposite signs.
    EXPECT_LT(j1 * j2, 0.0f);
    EXPECT_LT(j2 * j3, 0.0f);
    EXPECT_LT(j3 * j4, 0.0f);
    // Fading out: each jolt smaller than the last.
    EXPECT_GT(std::fabs(j1), std::fabs(j2));
    EXPECT_GT(std::fabs(j3), std::fabs(j4));
    EXPECT_EQ(path.back(), 0.0f);
}

struct PunchCase {
    float elasticity;
    bool goesBehindStart;
};

TEST_F(ShakeTest, PunchSwingsOutAndComesBackByItsElasticity) {
    const PunchCase cases[] = {{1.0f, true}, {0.0f, false}};
    for (const PunchCase& c : cases) {
        SCOPED_TRACE(c.elasticity);
        Vec2 scale{1.0f, 1.0f};
        float maxX = 1.0f;
        float minX = 1.0f;
        m_Tweens.Punch<Vec2>([&] { return scale; },
                             [&](const Vec2& v) {
                                 scale = v;
                                 maxX = std::max(maxX, v.x);
                                 minX = std::min(minX, v.x);
                             },
                             Vec2{0.2f, 0.0f}, 0.5f, 6, c.elasticity);
        // 40 frames outlast the 0.5 s punch (30 frames), so it is done before the locals it
        // captures by reference go out of scope.
        for (int i = 0; i < 40; ++i) {
            m_Tweens.Update(TweenTest::kFrame, TweenTest::kFrame);
        }
        // The peak is 1 + 0.2 = 1.2. Frames may fall just beside it, hence the loose lower bound,
        // but overshooting it is not allowed.
        EXPECT_NEAR(maxX, 1.2f, 0.02f);
        EXPECT_LE(maxX, 1.2f + 1e-5f);
        EXPECT_EQ(minX < 1.0f - 0.01f, c.goesBehindStart);
        EXPECT_EQ(scale.x, 1.0f);
        EXPECT_EQ(scale.y, 1.0f);
    }
}

} // namespace
