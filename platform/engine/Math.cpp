/*
 * Carries out the rotation, matrix and text work of the math value types. Rotations are built from
 * an axis and angle, from Euler angles, or from directions, and input too short to define one
 * gives the identity. Matrix4::TRS turns a rotation into matrix columns through the
 * quaternion-vector product, while matrix products and the inverse copy the floats into glm and
 * back. The functions share no state, so they can be called in any order.
 */
#include "platform/engine/Math.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>

namespace Engine {

std::string Vector2::ToString() const { return fmt::format("({:.2f}, {:.2f})", x, y); }
std::string Vector3::ToString() const { return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z); }
std::string Quaternion::ToString() const { return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", x, y, z, w); }
std::string Color::ToString() const { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a); }
std::string Rect::ToString() const {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height);
}

float Vector3::Angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN, hence
    // the clamp.
    return std::acos(MathF::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * MathF::Rad2Deg;
}

// ---- Quaternion ------------------------------------------------------------

Quaternion Quaternion::operator*(Quaternion o) const {
    // Hamilton product: (a * b) * v equals a * (b * v), so the right operand turns first.
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

// Valid for unit quaternions only; nothing is normalized here, which is why TRS normalizes its
// rotation before calling this.
Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q(x, y, z);
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    // normalized() answers zero for an axis of length 1e-5 or less, so such an axis means no
    // rotation.
    if (n.sqrMagnitude() == 0) return identity();
    float half = deg * MathF::Deg2Rad * 0.5f;
    float s = std::sin(half);
    // 90 degrees about up gives (0, 0.7071, 0, 0.7071), which turns forward into right.
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < 1e-20f) return identity();
    // Dividing the conjugate by the squared length makes this the true inverse for non-unit
    // quaternions too.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-20f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = MathF::Clamp01(t);
    // q and -q are the same rotation; flipping b when the dot is negative makes the blend take the
    // shorter way round.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = MathF::Clamp01(t);
    glm::quat qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
    if (glm::dot(qa, qb) < 0) qb = -qb;
    // glm::mix on quaternions interpolates along the arc but keeps the signs it is given, so the
    // flip above must come first.
    glm::quat r = glm::normalize(glm::mix(qa, qb, t));
    return {r.x, r.y, r.z, r.w};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fmin(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    // Close to 1 the dot is mostly rounding noise, so rotations less than about 0.16 degrees apart
    // report exactly 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * MathF::Rad2Deg;
}

namespace {

// The axes become the matrix columns. They must be unit length, mutually perpendicular and ordered
// so that Cross(x, y) is z, because quat_cast expects a pure rotation.
Quaternion FromBasis(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis) {
    glm::mat3 m(glm::vec3(xAxis.x, xAxis.y, xAxis.z), glm::vec3(yAxis.x, yAxis.y, yAxis.z), glm::vec3(zAxis.x, zAxis.y, zAxis.z));
    glm::quat q = glm::normalize(glm::quat_cast(m));
    return {q.x, q.y, q.z, q.w};
}

} // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking along the up vector: any right axis will do; pick a stable one.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::right() : Vector3::forward(), f);
        // The double cross product leaves the part of the chosen axis that is perpendicular to f.
        // Looking straight up gives r = (1, 0, 0) and, below, u = (0, 0, -1).
        r = Vector3::Cross(f, r);
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 1.0f - 1e-6f) return identity();
    // For opposite directions the cross product vanishes and 1 + d is near zero, so a half turn
    // about an axis perpendicular to a is used; up replaces right when a lies along right.
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), whose ratio is the
    // tangent of the half angle. Right to up gives (0, 0, 1, 1), normalized to 90 degrees about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix of this quaternion; rotation order is z, x, y, so
    // R = Ry * Rx * Rz and m12 = -sin(x).
    Quaternion q = normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float m00 = 1 - 2 * (yy + zz);
    float m02 = 2 * (xz + wy);
    float m10 = 2 * (xy + wz);
    float m11 = 1 - 2 * (xx + zz);
    float m12 = 2 * (yz - wx);
    float m20 = 2 * (xz - wy);
    float m22 = 1 - 2 * (xx + yy);
    float ex, ey, ez;
    float sx = MathF::Clamp(-m12, -1.0f, 1.0f);
    // Within about 0.26 degrees of looking straight up or down, y and z turn about the same axis
    // and can't be told apart. The other branch then snaps x to 90 or -90 and puts the whole turn
    // into y.
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ex = sx > 0 ? MathF::PI / 2 : -MathF::PI / 2;
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    auto wrap = [](float rad) {
        float d = std::fmod(rad * MathF::Rad2Deg, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle such as -0.00001 would otherwise read as almost 360; -30 still
        // becomes 330.
        if (d >= 359.9999f) d = 0;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

// ---- Matrix4 -------------------------------------------------------------

namespace {

// A plain copy is enough because both sides store sixteen floats column by column; changing the
// layout of m would break this and FromGlm.
glm::mat4 ToGlm(const Matrix4& a) {
    glm::mat4 g;
    std::memcpy(glm::value_ptr(g), a.m, sizeof a.m);
    return g;
}

Matrix4 FromGlm(const glm::mat4& g) {
    Matrix4 a;
    std::memcpy(a.m, glm::value_ptr(g), sizeof a.m);
    return a;
}

} // namespace

// Each column is a scaled axis after rotation, so a point is scaled, then rotated, then moved.
// With position (5, 0, 0), 90 degrees about up and scale 2, the point (0, 0, 1) lands on (7, 0,
// 0).
Matrix4 Matrix4::TRS(Vector3 pos, Quaternion rot, Vector3 scale) {
    Quaternion q = rot.normalized();
    Vector3 cx = q * Vector3(scale.x, 0, 0);
    Vector3 cy = q * Vector3(0, scale.y, 0);
    Vector3 cz = q * Vector3(0, 0, scale.z);
    Matrix4 r;
    r.m[0] = cx.x; r.m[1] = cx.y; r.m[2] = cx.z; r.m[3] = 0;
    r.m[4] = cy.x; r.m[5] = cy.y; r.m[6] = cy.z; r.m[7] = 0;
    r.m[8] = cz.x; r.m[9] = cz.y; r.m[10] = cz.z; r.m[11] = 0;
    r.m[12] = pos.x; r.m[13] = pos.y; r.m[14] = pos.z; r.m[15] = 1;
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const { return FromGlm(ToGlm(*this) * ToGlm(o)); }

Vector4 Matrix4::operator*(Vector4 v) const {
    glm::vec4 r = ToGlm(*this) * glm::vec4(v.x, v.y, v.z, v.w);
    return {r.x, r.y, r.z, r.w};
}

// The matrix must be invertible: a zero scale on one axis makes the determinant 0, and
// glm::inverse divides by it.
Matrix4 Matrix4::inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p.x, p.y, p.z, 1);
    // The divide is skipped when w is already 1, as for TRS matrices, and when w is too near zero
    // to divide by.
    if (std::fabs(r.w) > 1e-20f && r.w != 1.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
    Vector4 r = *this * Vector4(p.x, p.y, p.z, 1);
    return {r.x, r.y, r.z};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    // With w = 0 the translation column contributes nothing.
    Vector4 r = *this * Vector4(v.x, v.y, v.z, 0);
    return {r.x, r.y, r.z};
}

bool Matrix4::operator==(const Matrix4& o) const {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(m[i] - o.m[i]) > 1e-5f) return false;
    }
    return true;
}

} // namespace Engine
