// The process-wide physics world behind Physics.h (internal to this folder).
//
// Two Bullet worlds share the collider shapes: a collision world that holds
// one object per collider for queries, and a dynamics world that simulates
// the rigid bodies (one compound body per Rigidbody) against the colliders
// that have no rigid body (static objects).
#pragma once

#include "platform/engine/Math.h"

#include <vector>

namespace Engine {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void RebuildCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void RebuildBody(Rigidbody* b);
    // Out of the worlds without touching other components (destructors).
    void Forget(Collider* c);
    void Forget(Rigidbody* b);

    void SyncTransforms();
    void Simulate(float seconds);
    void Reset();

    const std::vector<Collider*>& colliders() const { return m_Colliders; }

    Vector3 gravity = {0, -9.81f, 0};
    float fixedDeltaTime = 0.02f;
    bool autoSimulation = true;

    struct Impl;
    Impl* impl() const { return m_Impl; }

private:
    PhysicsWorld();
    void SyncCollider(Collider* c);
    void SyncBodyFromTransform(Rigidbody* b);
    Rigidbody* BodyInWorldFor(Collider* c) const;

    Impl* m_Impl;
    std::vector<Collider*> m_Colliders; // in world order
    std::vector<Rigidbody*> m_Bodies;
    long long m_NextOrder = 0;
};

} // namespace Engine
