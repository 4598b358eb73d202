/*
 * Keeps the settings of a 2D body in members and mirrors them into a Box2D body while one exists.
 * Enabling and disabling hand the component to World2D, and m_Native tells which side holds the
 * truth: when it is null, motion is read from the members and pose from the transform; otherwise
 * both come from Box2D. Setters check and store the value first, then push it, so a change made
 * outside the world is not lost. Pose changes go the other way round, through the transform and
 * then a sync. Angles are degrees here and radians in Box2D.
 */
#include "platform/physics2d/Body2D.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Transform.h"
#include "platform/physics2d/World2D.h"
#include "platform/physics2d/detail/Finite.h"

#include <box2d/box2d.h>
#include <fmt/format.h>

#include <cmath>

namespace Engine {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

bool Finite(float v, const char* what) { return detail::Finite2D(v, "2D body", what); }
bool Finite(Vector2 v, const char* what) { return detail::Finite2D(v, "2D body", what); }

} // namespace

// Reads the other body's motion through its getters, because its stored velocities may be out of
// date while Box2D moves it. m_Native is not copied and stays null, so two components never share
// one native body.
Body2D::Body2D(const Body2D& other)
    : Component(other), m_Kind(other.m_Kind), m_Simulated(other.m_Simulated), m_FixedRotation(other.m_FixedRotation),
      m_GravityScale(other.m_GravityScale), m_LinearDrag(other.m_LinearDrag), m_AngularDrag(other.m_AngularDrag),
      m_Mass(other.m_Mass), m_Velocity(other.velocity()), m_AngularVelocity(other.angularVelocity()) {}

Body2D::~Body2D() {
    if (m_Native != nullptr) World2D::Get().RemoveBody(this);
}

void Body2D::OnEnable() { World2D::Get().AddBody(this); }
void Body2D::OnDisable() { World2D::Get().RemoveBody(this); }

void Body2D::Apply() {
    if (m_Native == nullptr) return;
    b2BodyType type = m_Kind == BodyKind2D::Kinematic ? b2_kinematicBody
                      : m_Kind == BodyKind2D::Static  ? b2_staticBody
                                                      : b2_dynamicBody;
    // Changing the type or the fixed rotation makes Box2D recompute the mass from the fixtures,
    // which would overwrite the mass set here. ApplyMass therefore has to stay the last step.
    if (m_Native->GetType() != type) m_Native->SetType(type);
    if (m_Native->IsEnabled() != m_Simulated) m_Native->SetEnabled(m_Simulated);
    m_Native->SetFixedRotation(m_FixedRotation);
    m_Native->SetGravityScale(m_GravityScale);
    m_Native->SetLinearDamping(m_LinearDrag);
    m_Native->SetAngularDamping(m_AngularDrag);
    World2D::Get().ApplyMass(this);
}

void Body2D::kind(BodyKind2D value) {
    m_Kind = value;
    Apply();
}

void Body2D::simulated(bool value) {
    m_Simulated = value;
    Apply();
}

void Body2D::gravityScale(float value) {
    if (!Finite(value, "gravity scale")) return;
    m_GravityScale = value;
    Apply();
}

void Body2D::linearDrag(float value) {
    if (!Finite(value, "linear drag")) return;
    // Negative drag becomes 0, since a negative damping would speed the body up instead of slowing
    // it.
    m_LinearDrag = value < 0 ? 0 : value;
    Apply();
}

void Body2D::angularDrag(float value) {
    if (!Finite(value, "angular drag")) return;
    m_AngularDrag = value < 0 ? 0 : value;
    Apply();
}

void Body2D::mass(float value) {
    if (!Finite(value, "mass")) return;
    // Mass must stay above zero because AddImpulse divides by it. A refused value leaves the old
    // mass in place.
    if (!(value > 0)) {
        LogSink::Error("2D body: mass must be above zero; refused");
        return;
    }
    m_Mass = value;
    Apply();
}

void Body2D::fixedRotation(bool value) {
    m_FixedRotation = value;
    Apply();
}

Vector2 Body2D::velocity() const {
    if (m_Native == nullptr) return m_Velocity;
    b2Vec2 v = m_Native->GetLinearVelocity();
    return {v.x, v.y};
}

void Body2D::velocity(Vector2 value) {
    if (!Finite(value, "velocity")) return;
    m_Velocity = value;
    if (m_Native != nullptr) m_Native->SetLinearVelocity(b2Vec2(value.x, value.y));
}

float Body2D::angularVelocity() const {
    return m_Native == nullptr ? m_AngularVelocity : m_Native->GetAngularVelocity() * kRadToDeg;
}

void Body2D::angularVelocity(float value) {
    if (!Finite(value, "angular velocity")) return;
    m_AngularVelocity = value;
    // Box2D turns in radians: 90 degrees per second is passed as about 1.571, and the getter
    // converts it back.
    if (m_Native != nullptr) m_Native->SetAngularVelocity(value * kDegToRad);
}

Vector2 Body2D::position() const {
    if (m_Native == nullptr) {
        Vector3 p = transform()->position();
        return {p.x, p.y};
    }
    b2Vec2 p = m_Native->GetPosition();
    return {p.x, p.y};
}

void Body2D::position(Vector2 value) {
    if (!Finite(value, "position")) return;
    Vector3 p = transform()->position();
    // Only x and y change; the old z is kept. The sync must follow the move, or position() would
    // still return the native body's old place.
    transform()->position(Vector3(value.x, value.y, p.z));
    World2D::Get().SyncTransforms();
}

float Body2D::rotation() const {
    if (m_Native == nullptr) return transform()->eulerAngles().z;
    // Box2D does not wrap its angle, so a body that has spun twice can report 720 here.
    return m_Native->GetAngle() * kRadToDeg;
}

void Body2D::rotation(float degrees) {
    if (!Finite(degrees, "rotation")) return;
    Vector3 e = transform()->eulerAngles();
    transform()->rotation(Quaternion::Euler(e.x, e.y, degrees));
    World2D::Get().SyncTransforms();
}

void Body2D::AddForce(Vector2 force) {
    // The finite check runs first, so a bad force is logged even outside the world. A good one is
    // dropped there, as there is no step for it to act over.
    if (!Finite(force, "force") || m_Native == nullptr) return;
    m_Native->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Body2D::AddImpulse(Vector2 impulse) {
    if (!Finite(impulse, "impulse")) return;
    if (m_Native == nullptr) {
        // Without a native body the impulse is turned into stored velocity by hand: an impulse of
        // (4, 0) on mass 2 adds 2 to x. Other kinds are skipped, matching Box2D, which applies
        // impulses to dynamic bodies only.
        if (m_Kind == BodyKind2D::Dynamic) m_Velocity = {m_Velocity.x + impulse.x / m_Mass, m_Velocity.y + impulse.y / m_Mass};
        return;
    }
    m_Native->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

void Body2D::AddTorque(float torque) {
    if (!Finite(torque, "torque") || m_Native == nullptr) return;
    m_Native->ApplyTorque(torque, true);
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Body2D)
