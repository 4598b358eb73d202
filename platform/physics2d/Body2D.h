// Body2D: a simulated body of the 2D physics (Space2D.h). The shapes
// (Shape2D.h) on its object and on the objects below it move with it.
//
// Dynamic bodies fall and collide and write their position and z rotation
// back to the transform after each step; kinematic bodies move by their
// velocity or their transform and push dynamic ones; static bodies stay
// where their transform puts them. Moving the transform of any body by hand
// places the body there before the next step (or query).
//
// Drag slows the body by v *= 1 / (1 + drag * dt) each fixed step (angular
// drag likewise). Values set while the body is outside the world (inactive
// object, disabled) are kept and apply when it enters. Non-finite values are
// refused (logged). Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

struct b2Body;

namespace Engine {

enum class BodyKind2D : int { Dynamic = 0, Kinematic = 1, Static = 2 };

class Body2D : public Component {
public:
    Body2D() = default;
    Body2D(const Body2D& other);
    ~Body2D() override;

    BodyKind2D kind() const { return m_Kind; }
    void kind(BodyKind2D value);
    // An unsimulated body takes no part (its shapes neither collide nor answer queries).
    bool simulated() const { return m_Simulated; }
    void simulated(bool value);
    float gravityScale() const { return m_GravityScale; }
    void gravityScale(float value);
    float linearDrag() const { return m_LinearDrag; }
    void linearDrag(float value);
    float angularDrag() const { return m_AngularDrag; }
    void angularDrag(float value);
    float mass() const { return m_Mass; }
    void mass(float value);
    bool fixedRotation() const { return m_FixedRotation; }
    void fixedRotation(bool value);

    Vector2 velocity() const;
    void velocity(Vector2 value);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void angularVelocity(float value);

    // World position and z rotation (degrees) of the body.
    Vector2 position() const;
    void position(Vector2 value);
    float rotation() const;
    void rotation(float degrees);

    // A force acts over the next step; an impulse changes the velocity at once.
    void AddForce(Vector2 force);
    void AddImpulse(Vector2 impulse);
    void AddTorque(float torque);

    // Physics internals.
    b2Body* native() const { return m_Native; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class World2D;
    void Apply(); // pushes the settings into the native body
    BodyKind2D m_Kind = BodyKind2D::Dynamic;
    bool m_Simulated = true;
    bool m_FixedRotation = false;
    float m_GravityScale = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_Mass = 1.0f;
    Vector2 m_Velocity;            // while outside the world
    float m_AngularVelocity = 0.0f; // while outside the world
    b2Body* m_Native = nullptr;
    // The pose last written to or read from the transform.
    Vector3 m_SyncedPosition;
    float m_SyncedAngle = 0.0f;
};

} // namespace Engine
