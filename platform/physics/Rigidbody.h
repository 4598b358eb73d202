// Rigidbody: a simulated body of the 3D physics (Physics.h), made of the
// colliders on its own object.
//
// Drag slows the body by v *= 1 / (1 + drag * dt) each fixed step (angular
// drag the same for the turn rate), so any drag >= 0 is valid. A kinematic
// body is moved by its transform only; forces leave it alone. Values set
// while the body is outside the world (inactive object) are kept and apply
// when it enters.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <memory>

namespace Engine {

enum class ForceMode : int { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

namespace detail {
struct RigidbodyState;
}

class Rigidbody : public Component {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return m_Mass; }
    void mass(float value);
    float drag() const { return m_Drag; }
    void drag(float value) { m_Drag = value < 0 ? 0 : value; }
    float angularDrag() const { return m_AngularDrag; }
    void angularDrag(float value) { m_AngularDrag = value < 0 ? 0 : value; }
    bool isKinematic() const { return m_IsKinematic; }
    void isKinematic(bool value);
    bool useGravity() const { return m_UseGravity; }
    void useGravity(bool value);

    Vector3 velocity() const;
    void velocity(Vector3 value);
    Vector3 angularVelocity() const;
    void angularVelocity(Vector3 value);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // Physics internals.
    detail::RigidbodyState* state() const { return m_State.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct detail::RigidbodyState;
    friend class PhysicsWorld;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_IsKinematic = false;
    bool m_UseGravity = true;
    Vector3 m_Velocity;        // while outside the world
    Vector3 m_AngularVelocity; // while outside the world
    std::unique_ptr<detail::RigidbodyState> m_State;
};

} // namespace Engine
