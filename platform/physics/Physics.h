// 3D physics: rigid bodies, colliders, overlap and ray queries, over Bullet.
//
//     auto* ball = Engine::SceneObject::Create("ball");
//     ball->AddComponent<Engine::SphereCollider>()->radius(0.5f);
//     auto* body = ball->AddComponent<Engine::Rigidbody>();
//     body->AddForce({0, 0, 10}, Engine::ForceMode::Impulse);
//
//     for (Engine::Collider* c : Engine::Physics::OverlapSphere(center, 2.0f)) ...
//     Engine::RaycastHit hit;
//     if (Engine::Physics::Raycast(origin, dir, hit, 100.0f, 1 << 8)) hit.collider ...
//
// Rules:
// - A collider takes part while it is enabled on an object active in the
//   hierarchy; a rigid body likewise. A rigid body is made of the enabled
//   colliders on its own object (none: a point mass, falling under gravity
//   and taking no contacts).
// - Queries read the transforms as they are at the call (no step needed):
//   moving an object and querying at once sees the new place.
// - The simulation steps once per frame, before the component updates, by
//   the frame's game time in fixed steps of `fixedDeltaTime` (time scale 0
//   freezes it). `Physics::Simulate(dt)` steps by hand (autoSimulation off).
// - Layer masks: bit n selects layer n (`kAllLayers` by default); trigger
//   colliders are included in queries.
// - Answers come in a fixed order: OverlapSphere in the order the colliders
//   entered the world, RaycastAll nearest first.
// - World::Reset() drops every body, collider and setting.
#pragma once

#include "platform/engine/Math.h"

#include <limits>
#include <vector>

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr int kAllLayers = -1;
    static constexpr int kDefaultRaycastLayers = -1;

    // Colliders overlapping the sphere (touching counts).
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = kAllLayers);
    // The nearest hit along the ray within maxDistance.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo,
                        float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kDefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kDefaultRaycastLayers);
    // Every hit along the ray (one per collider), nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              int layerMask = kDefaultRaycastLayers);

    static Vector3 gravity();
    static void gravity(Vector3 value);
    static float fixedDeltaTime();
    static void fixedDeltaTime(float seconds);
    static bool autoSimulation();
    static void autoSimulation(bool value);

    // Advances the simulation by `seconds` (in fixed steps; the remainder
    // carries over to the next call).
    static void Simulate(float seconds);
    // Pushes every transform into the physics world (queries do it themselves).
    static void SyncTransforms();
};

} // namespace Engine
