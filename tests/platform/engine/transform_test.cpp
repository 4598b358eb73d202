// Transforms: world placement through parents, SetParent with and without
// keeping the world placement, Euler angles, LookAt.
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// The tolerance is absolute and applies to each component on its own, which suits the coordinates
// of about ten used here. A failure is reported at these lines rather than at the caller's.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Quaternion, EulerAnglesRoundTripAndFollowTheZXYOrder) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 100, 200}, {80, 270, 5}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(e.ToString());
        Quaternion q = Quaternion::Euler(e);
        // Rotations are compared, not angles, since several triples describe one rotation: -30
        // about x comes back as 330 further down.
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_TRUE(q == back) << q.ToString() << " vs " << back.ToString();
    }
    // Yaw 90 turns forward to right; the order is z, then x, then y.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // In a quaternion product the rightmost factor acts first, so the 30 degree turn about forward
    // stands last. Another order of the factors gives another rotation.
    Quaternion composed = Quaternion::AngleAxis(20, Vector3::up()) * Quaternion::AngleAxis(10, Vector3::right()) *
                          Quaternion::AngleAxis(30, Vector3::forward());
    EXPECT_TRUE(Quaternion::Euler(10, 20, 30) == composed);
    ExpectNear(Quaternion::Euler(0, 0, 90).eulerAngles(), {0, 0, 90});
    // Negative angles come back one full turn higher: -30 + 360 = 330.
    ExpectNear(Quaternion::Euler(-30, 0, 0).eulerAngles(), {330, 0, 0});
}

TEST(Transform, WorldPlacementComposesThroughParents) {
    EngineTestScope engine;
    auto* p = SceneObject::Create("p");
    auto* c = SceneObject::Create("c", p->transform());
    p->transform()->position({10, 0, 0});
    p->transform()->rotation(Quaternion::Euler(0, 90, 0));
    p->transform()->localScale({2, 2, 2});
    c->transform()->localPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved
    // by (10, 0, 0).
    ExpectNear(c->transform()->position(), {12, 0, 0});
    ExpectNear(c->transform()->forward(), Vector3::right());
    ExpectNear(c->transform()->lossyScale(), {2, 2, 2});
    ExpectNear(c->transform()->localToWorldMatrix().MultiplyPoint({0, 0, 0}), {12, 0, 0});
    ExpectNear(c->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 0});
    c->transform()->position({10, 4, 0});
    // Backwards through the parent: (10, 4, 0) less (10, 0, 0) is (0, 4, 0). The yaw leaves y
    // alone, and dividing by the scale of 2 gives (0, 2, 0).
    ExpectNear(c->transform()->localPosition(), {0, 2, 0});
}

TEST(Transform, SetParentKeepsWorldOrLocalPlacement) {
    EngineTestScope engine;
    auto* p = SceneObject::Create("p");
    p->transform()->position({5, 5, 5});
    p->transform()->eulerAngles({0, 0, 90});
    p->transform()->localScale({2, 1, 1});

    auto* keep = SceneObject::Create("keep");
    keep->transform()->position({1, 2, 3});
    keep->transform()->SetParent(p->transform(), true);
    ExpectNear(keep->transform()->position(), {1, 2, 3});
    // The parent is turned 90 about z, so the child's local rotation has to take up the opposite
    // turn for its world rotation to stay identity.
    EXPECT_TRUE(keep->transform()->rotation() == Quaternion::identity());

    auto* local = SceneObject::Create("local");
    local->transform()->localPosition({1, 0, 0});
    local->transform()->SetParent(p->transform(), false);
    ExpectNear(local->transform()->localPosition(), {1, 0, 0});
    // Step by step: (1, 0, 0), then (2, 0, 0), then (0, 2, 0), then plus (5, 5, 5).
    ExpectNear(local->transform()->position(), {5, 7, 5}); // scaled by 2, turned 90 about z
}

TEST(Transform, LookAtTurnsForwardToTheTarget) {
    EngineTestScope engine;
    auto* go = SceneObject::Create("eye");
    go->transform()->position({1, 1, 1});
    go->transform()->LookAt(Vector3{1, 1, 11});
    ExpectNear(go->transform()->forward(), Vector3::forward());
    // From (1, 1, 1) the target lies along (-10, 0, 0), which is left.
    go->transform()->LookAt(Vector3{-9, 1, 1});
    ExpectNear(go->transform()->forward(), Vector3::left());
    ExpectNear(go->transform()->up(), Vector3::up());
    // The direction (0, 10, 0) is parallel to the world's up axis, so up cannot settle the roll;
    // just forward is checked here.
    go->transform()->LookAt(Vector3{1, 11, 1}); // straight up: still a valid rotation
    ExpectNear(go->transform()->forward(), Vector3::up());
    Quaternion before = go->transform()->rotation();
    go->transform()->LookAt(Vector3{1, 1, 1}); // own position: nothing changes
    EXPECT_TRUE(go->transform()->rotation() == before);
}

TEST(Math, RectAndMatrixBasics) {
    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({0, 0}));
    // The left and top or bottom edge at 0 belongs to the rect, the edge at x = 10 does not.
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 3, 3)));
    // Touching along x = 10 is no overlap, while the rect at (9, 4) shares a one by one corner.
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 3, 3)));
    Matrix4 m = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    ExpectNear((m * m.inverse()).MultiplyPoint({4, 5, 6}), {4, 5, 6});
    // A vector is scaled and turned but not moved: (0, 0, 1) becomes (2, 0, 0) without the offset
    // (1, 2, 3).
    ExpectNear(m.MultiplyVector({0, 0, 1}), {2, 0, 0});
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
}

} // namespace
