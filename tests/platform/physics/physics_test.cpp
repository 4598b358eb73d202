/*
 * Checks the 3D physics queries and rigid bodies by building small scenes and reading back names,
 * distances, positions and speeds. Sphere and Box make a scene object with one collider, and Names
 * turns a query's answer into a list whose order can be compared too. The query tests ask straight
 * after a change, with no simulation step between, while the body tests let time pass through the
 * engine scope or Physics::Simulate. Bounds on moving bodies are loose because fixed steps only
 * approximate the exact motion.
 */
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include "platform/engine/testing/EngineTestScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Engine;

Collider* Sphere(const std::string& name, Vector3 at, float radius, int layer = 0) {
    auto* go = SceneObject::Create(name);
    go->transform()->position(at);
    go->layer(layer);
    auto* c = go->AddComponent<SphereCollider>();
    c->radius(radius);
    return c;
}

Collider* Box(const std::string& name, Vector3 at, Vector3 size, int layer = 0) {
    auto* go = SceneObject::Create(name);
    go->transform()->position(at);
    go->layer(layer);
    auto* c = go->AddComponent<BoxCollider>();
    c->size(size);
    return c;
}

std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->sceneObject()->name());
    return out;
}

// gtest builds a new fixture for each test, so the engine scope is made before a test body runs
// and torn down after it.
struct PhysicsTest : ::testing::Test {
    EngineTestScope engine;
};

TEST_F(PhysicsTest, OverlapSphereFindsTouchingCollidersInWorldOrder) {
    Sphere("near", {1, 0, 0}, 0.5f);
    Box("box", {0, 0, 2.4f}, {1, 1, 1});   // face at z = 1.9
    Sphere("far", {5, 0, 0}, 0.5f);
    Sphere("edge", {-2.5f, 0, 0}, 0.5f);   // touches at x = -2
    Sphere("masked", {0, 1, 0}, 0.5f, 8);
    // The order is that of creation, not distance: the nearest points lie 0.5, 1.9, 2.0 and 0.5
    // away. At exactly 2.0 the edge sphere only touches, which still counts as an overlap.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.0f)), (std::vector<std::string>{"near", "box", "edge", "masked"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.0f, ~(1 << 8))), (std::vector<std::string>{"near", "box", "edge"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.0f, 1 << 8)), (std::vector<std::string>{"masked"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, -10, 0}, 1.0f).empty());
    // A query wholly inside a large box, and a box wholly inside the query.
    Box("room", {0, 30, 0}, {20, 20, 20});
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 30, 0}, 0.5f)), (std::vector<std::string>{"room"}));
    // Mask 1 is bit 0, so layer 0 alone, and the sphere on layer 8 drops out. The far sphere is
    // about 30.4 away, well inside the radius of 50.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 30, 0}, 50.0f, 1)), (std::vector<std::string>{"near", "box", "far", "edge", "room"}));
}

TEST_F(PhysicsTest, QueriesSeeMovesDisabledCollidersAndScale) {
    Collider* a = Sphere("a", {10, 0, 0}, 0.5f);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty());
    // No step runs after the move, so the query itself has to pick up the new transform.
    a->transform()->position({0.5f, 0, 0});
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), (std::vector<std::string>{"a"}));
    a->enabled(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty());
    a->enabled(true);
    a->sceneObject()->SetActive(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty());
    a->sceneObject()->SetActive(true);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f).size(), 1u);

    // Scale 4 makes the radius 2: the surface reaches x = 8.5 - 2 = 6.5.
    Collider* big = Sphere("big", {8.5f, 0, 0}, 0.5f);
    // Unscaled, the surface starts at x = 8 and this query ends at 6.4. After scaling, the query
    // of radius 0.6 ends at 6.6, just past the surface at 6.5.
    EXPECT_EQ(Physics::OverlapSphere({6, 0, 0}, 0.4f).size(), 0u);
    big->transform()->localScale({4, 4, 4});
    EXPECT_EQ(Names(Physics::OverlapSphere({6, 0, 0}, 0.6f)), (std::vector<std::string>{"big"}));
    Object::DestroyImmediate(big->sceneObject());
    EXPECT_TRUE(Physics::OverlapSphere({6, 0, 0}, 0.6f).empty());
}

TEST_F(PhysicsTest, RaycastHitsTheNearestAndHonoursMasksAndDistance) {
    Box("wall", {0, 0, 10}, {4, 4, 1}, 2);
    Sphere("ball", {0, 0, 5}, 1.0f, 3);
    RaycastHit hit;
    // The wall is created first, but the ball's front is nearer: 5 - 1 = 4. The normal points back
    // towards the ray's origin, so its z is -1.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "ball");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3);
    EXPECT_EQ(hit.transform(), hit.collider->transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);

    // The mask lets the ray pass the ball. The direction has length 2, yet the distance comes in
    // world units, 10 - 0.5 = 9.5, not half of that.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 100.0f, 1 << 2));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "wall");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.9f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}));
    // A direction of zero length hits nothing here, unlike Space2D::CastRay, which answers the
    // shape holding the origin.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));

    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    // Hits are sorted by distance: the ball comes first although the wall was created before it.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->sceneObject()->name(), "ball");
    EXPECT_EQ(all[1].collider->sceneObject()->name(), "wall");
}

TEST_F(PhysicsTest, BodiesFallDragAndKinematic) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Collider* ball = Sphere("ball", {0, 5, 0}, 0.5f);
    auto* body = ball->sceneObject()->AddComponent<Rigidbody>();
    EXPECT_EQ(ball->attachedRigidbody(), body);
    engine.AdvanceSeconds(0.5);
    const float y = ball->transform()->position().y;
    // Free fall for 0.5 s covers about 1.23 m, down to y = 3.77, and ends near -4.9 m/s; the
    // bounds leave room for the step size.
    EXPECT_LT(y, 4.0f);
    EXPECT_LT(body->velocity().y, -3.0f);
    // The query sees the body where the simulation put it.
    auto hits = Physics::OverlapSphere({0, y, 0}, 0.1f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], ball);
    engine.AdvanceSeconds(3.0);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f); // resting on the floor

    // Kinematic: gravity and forces leave it alone.
    body->isKinematic(true);
    ball->transform()->position({0, 8, 0});
    body->AddForce({0, 100, 0}, ForceMode::Impulse);
    engine.AdvanceSeconds(0.5);
    EXPECT_NEAR(ball->transform()->position().y, 8.0f, 1e-4);

    // Drag slows a body with no gravity.
    body->isKinematic(false);
    body->useGravity(false);
    body->velocity({10, 0, 0});
    body->drag(5.0f);
    engine.AdvanceSeconds(1.0);
    // Drag 5 over 1 s leaves roughly 10 * e^-5 = 0.07, so the speed must be small but neither zero
    // nor reversed.
    EXPECT_LT(body->velocity().x, 1.0f);
    EXPECT_GT(body->velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 0.05f);
}

TEST_F(PhysicsTest, BodyWithoutCollidersFallsAsAPointMass) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Collider* block = Box("block", {0, 2, 0}, {1, 1, 1});
    auto* body = block->sceneObject()->AddComponent<Rigidbody>();
    body->isKinematic(true);
    auto* bare = SceneObject::Create("bare");
    bare->transform()->position({5, 2, 0});
    bare->AddComponent<Rigidbody>();
    block->enabled(false); // its only collider, while held
    engine.AdvanceSeconds(0.1);
    body->isKinematic(false); // let go, spinning
    body->AddTorque({3, 5, 7}, ForceMode::VelocityChange);
    // This body was falling for 0.1 s while the block was held, so it goes back to the same height
    // at rest and both can share one expected value.
    bare->transform()->position({5, 2, 0});
    bare->GetComponent<Rigidbody>()->velocity({0, 0, 0});
    engine.AdvanceSeconds(0.5);
    // y = 2 - g t^2 / 2 at t = 0.5 (the fixed steps integrate a little ahead).
    const float expected = 2.0f - 0.5f * 9.81f * 0.25f;
    EXPECT_NEAR(block->transform()->position().y, expected, 0.06f);
    EXPECT_NEAR(bare->transform()->position().y, expected, 0.06f);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 0.05f);
    // It takes no hits: queries miss it and the floor does not stop it.
    auto hits = Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 20.0f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider->sceneObject()->name(), "floor");
    engine.AdvanceSeconds(0.5);
    // After 1 s in all the fall is about 4.9 m, to y = -2.9, which is below the floor's top at 0.
    EXPECT_LT(block->transform()->position().y, -2.5f);
    EXPECT_LT(bare->transform()->position().y, -2.5f);
    // With its collider back it is a solid body again.
    block->transform()->position({0, 2, 0});
    body->velocity({0, 0, 0});
    block->enabled(true);
    engine.AdvanceSeconds(2.0);
    EXPECT_NEAR(block->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ForceModesAndBodyOutsideTheWorld) {
    Physics::gravity({0, 0, 0});
    auto* go = SceneObject::Create("mover");
    auto* body = go->AddComponent<Rigidbody>();
    body->mass(2.0f);
    body->AddForce({4, 0, 0}, ForceMode::Impulse);        // +2 m/s
    body->AddForce({1, 0, 0}, ForceMode::VelocityChange); // +1 m/s
    // 4 / 2 + 1 = 3, read before a step has run: these two modes change the velocity at once,
    // while ForceMode::Force below needs simulated time.
    EXPECT_NEAR(body->velocity().x, 3.0f, 1e-5);
    Physics::autoSimulation(false);
    body->AddForce({0, 0, 2}, ForceMode::Force); // 2 N on 2 kg for 1 s: +1 m/s
    Physics::Simulate(1.0f);
    EXPECT_NEAR(body->velocity().z, 1.0f, 0.06f);
    EXPECT_NEAR(go->transform()->position().x, 3.0f, 0.01f);

    // The body of an inactive object must still accept a velocity, answer it, and bring it along
    // when the object becomes active again.
    go->SetActive(false);
    body->velocity({0, 0.25f, 0});
    EXPECT_EQ(body->velocity(), Vector3(0, 0.25f, 0));
    go->SetActive(true);
    EXPECT_NEAR(body->velocity().y, 0.25f, 1e-6);
}

TEST_F(PhysicsTest, ResetEmptiesTheWorld) {
    Sphere("a", {0, 0, 0}, 1.0f);
    Physics::gravity({0, 1, 0});
    World::Reset();
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 5.0f).empty());
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
}

} // namespace
