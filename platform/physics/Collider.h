// Colliders of the 3D physics (Physics.h): spheres and boxes with a centre
// in the object's local space, scaled by the object's world scale (a sphere
// by the largest axis).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <memory>

namespace Engine {

class Rigidbody;

namespace detail {
struct ColliderBody;
}

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return m_IsTrigger; }
    void isTrigger(bool value);
    Vector3 center() const { return m_Center; }
    void center(Vector3 value);
    // The rigid body on this object, or null.
    Rigidbody* attachedRigidbody() const;

    // Physics internals.
    detail::ColliderBody* body() const { return m_Body.get(); }
    long long worldOrder() const { return m_WorldOrder; }

protected:
    Collider();
    Collider(const Collider& other);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Shape settings changed: rebuild while in the world.
    void Changed();

private:
    friend struct detail::ColliderBody;
    friend class PhysicsWorld;
    bool m_IsTrigger = false;
    Vector3 m_Center;
    std::unique_ptr<detail::ColliderBody> m_Body;
    long long m_WorldOrder = 0;
};

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(const SphereCollider&) = default;
    float radius() const { return m_Radius; }
    void radius(float value);

private:
    float m_Radius = 0.5f;
};

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;
    Vector3 size() const { return m_Size; }
    void size(Vector3 value);

private:
    Vector3 m_Size{1, 1, 1};
};

} // namespace Engine
