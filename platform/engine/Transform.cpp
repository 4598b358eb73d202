// Transform placement: world values computed through the parent chain.
// (The hierarchy half of Transform lives in World.cpp.)
#include "platform/engine/Transform.h"

namespace Engine {

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = Matrix4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_Parent ? m_Parent->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    return m_Parent ? m_Parent->localToWorldMatrix().MultiplyPoint3x4(m_LocalPosition) : m_LocalPosition;
}

void Transform::position(Vector3 v) {
    m_LocalPosition = m_Parent ? m_Parent->localToWorldMatrix().inverse().MultiplyPoint3x4(v) : v;
}

Quaternion Transform::rotation() const {
    return m_Parent ? (m_Parent->rotation() * m_LocalRotation).normalized() : m_LocalRotation;
}

void Transform::rotation(Quaternion q) {
    m_LocalRotation = m_Parent ? (Quaternion::Inverse(m_Parent->rotation()) * q).normalized() : q.normalized();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = m_LocalScale;
    for (const Transform* p = m_Parent; p; p = p->m_Parent) s = Vector3::Scale(s, p->m_LocalScale);
    return s;
}

void Transform::Translate(Vector3 d, Relative relativeTo) {
    if (relativeTo == Relative::World) {
        position(position() + d);
    } else {
        position(position() + TransformDirection(d));
    }
}

void Transform::Rotate(Vector3 eulerDeg, Relative relativeTo) {
    Quaternion r = Quaternion::Euler(eulerDeg);
    if (relativeTo == Relative::Self) {
        localRotation(m_LocalRotation * r);
    } else {
        rotation(r * rotation());
    }
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    rotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

} // namespace Engine
