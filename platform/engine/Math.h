// Math value types of the engine: Vector2/3/4, Quaternion, Color, Rect,
// Matrix4 and a few scalar helpers (MathF).
//
// Conventions: a left-handed frame with +y up and +z forward; angles in
// degrees at the API; Euler angles apply z, then x, then y (so
// Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward)).
// Matrices are column-major; MultiplyPoint treats the vector as a column.
#pragma once

#include <cmath>
#include <string>

namespace Engine {

struct MathF {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Approximately takes its floor near zero from this.
    static constexpr float Epsilon = 1e-6f;

    // NaN fails both comparisons and is returned unchanged.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    // t outside 0..1 stops at the ends: Lerp(10, 20, 1.5) is 20, while LerpUnclamped gives 25.
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // The equality test avoids dividing by zero. a may be larger than b: InverseLerp(10, 0, 2.5)
    // is 0.75.
    static float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
    // The tolerance is one millionth of the larger magnitude, but at least 8e-6. Near 1000 values
    // may differ by almost 0.001, while below magnitude 8 the fixed floor applies.
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), Epsilon * 8);
    }
    // Repeats t in [0, length).
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    // Returns target itself once it is within reach, so repeated steps end exactly on it: from 9
    // towards 10 by 3 gives 10, not 12. A negative maxDelta moves away from target.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. As with the two functions below,
    // the rounded value must fit in an int.
    static int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
    // floor comes before the cast because a cast alone truncates towards zero: -0.5 gives -1 here,
    // not 0.
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
};

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    // A vector of length 1e-5 or less has no usable direction and gives zero rather than a
    // division by almost nothing.
    Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? Vector2(x / m, y / m) : zero(); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = MathF::Clamp01(t); return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Equal when closer than 1e-5 (as the engine compares positions).
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // Follows the tolerant ==. Equality within a distance is not transitive: a may equal b and b
    // equal c while a differs from c, so don't build hashing or ordering on it.
    bool operator!=(Vector2 o) const { return !(*this == o); }
    std::string ToString() const;
};
// Lets the scalar stand on the left as well.
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Deliberately implicit, so a Vector2 can be passed where a Vector3 is expected, with z = 0.
    // The way back is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    // AngleAxis and LookRotation rely on the exact zero returned for very short vectors to detect
    // a missing direction.
    Vector3 normalized() const { float m = magnitude(); return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero(); }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters, since swapping the operands negates the result. In this frame Cross(up,
    // forward) is right and Cross(right, up) is forward.
    static Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = MathF::Clamp01(t); return a + (b - a) * t; }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current; float m = d.magnitude();
        // The step is the unit direction times maxDelta: from the origin towards (10, 0, 0) by 3
        // gives (3, 0, 0). The test for m == 0 keeps a negative maxDelta from dividing by zero
        // when both points coincide.
        return (m <= maxDelta || m == 0) ? target : current + d / m * maxDelta;
    }
    // Angle in degrees between two directions.
    static float Angle(Vector3 a, Vector3 b);

    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Equal when closer than 1e-5.
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(Vector3 o) const { return !(*this == o); }
    std::string ToString() const;
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

// Under a Matrix4, w = 1 makes this a point that is translated and w = 0 a direction that is not.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Converting a Vector3 implicitly gives w = 0, a direction; pass 1 for a point.
    constexpr Vector4(Vector3 v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}
    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }
    Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    bool operator==(Vector4 o) const {
        Vector4 d = *this - o; return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f;
    }
    bool operator!=(Vector4 o) const { return !(*this == o); }
};

// A rotation stored as x, y, z, w with the identity as default. The constructor does not
// normalize, and rotating a vector or comparing with == expects unit length, so call normalized()
// on hand-made or accumulated values.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    // Takes the layout that eulerAngles() returns, so passing its result back in rebuilds the same
    // rotation, up to rounding.
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion Inverse(Quaternion q);
    // Turns at constant speed along the shorter arc, with t clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // Blends the components and normalizes; it follows the same path as Slerp, but its speed
    // varies when the two rotations are far apart.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // For unit quaternions the absolute value is the cosine of half the angle between the
    // rotations: 90 degrees apart gives 0.7071.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    // Only the directions count, not the lengths. A zero vector on either side gives the identity.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    // Combines rotations right to left: in parent * child the child's rotation is applied first.
    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    // Same rotation (q and -q included), within a small tolerance.
    bool operator==(Quaternion o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }
    bool operator!=(Quaternion o) const { return !(*this == o); }
    std::string ToString() const;
};

// Channels are floats with 1 as full intensity, and the default is opaque black. The arithmetic
// does not clamp, so sums and products may leave 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // These are the byte values 235 and 4 divided by 255.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    // From 0..255 channels.
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    static Color Lerp(Color x, Color y, float t) {
        t = MathF::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Multiplies channel by channel, alpha included, so tinting with white changes nothing.
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too: white times 0.5 is half transparent as well as gray.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // The tolerance is far below one byte step (1/255, about 0.004), so colors from different
    // bytes stay different.
    bool operator==(Color o) const {
        return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f && std::fabs(a - o.a) < 1e-5f;
    }
    bool operator!=(Color o) const { return !(*this == o); }
    std::string ToString() const;
};

// An axis-aligned rectangle: position is the minimum corner.
struct Rect {
    // Width and height may be negative; x and y are then no longer the minimum corner, and xMin()
    // to yMax() sort the edges out.
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr Rect(Vector2 pos, Vector2 size) : x(pos.x), y(pos.y), width(size.x), height(size.y) {}
    // The corners are not swapped if given the wrong way round; the size then comes out negative.
    // (1, 2, 4, 6) gives width 3 and height 4.
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }
    // With x = 10 and width = -4 the edges are 6 and 10, so Contains and Overlaps work for
    // negative sizes too.
    float xMin() const { return std::fmin(x, x + width); }
    float xMax() const { return std::fmax(x, x + width); }
    float yMin() const { return std::fmin(y, y + height); }
    float yMax() const { return std::fmax(y, y + height); }
    // Min edges inclusive, max edges exclusive.
    bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // The comparisons are strict, so rectangles that only share an edge, such as 0..10 and 10..20,
    // do not overlap.
    bool Overlaps(const Rect& o) const { return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax(); }
    // Compares exactly, unlike the vectors: the same area written with a negative width is a
    // different Rect.
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    std::string ToString() const;
};

// A 4x4 transform for column vectors, the identity by default. The axes fill the first three
// columns and the translation the fourth, so (0, 3) is m[12], the x position.
struct Matrix4 {
    // Column-major: m[col * 4 + row].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 identity() { return {}; }
    static Matrix4 TRS(Vector3 pos, Quaternion rot, Vector3 scale);
    // This and the two below are TRS with the other parts neutral; Translate(p) * Rotate(q) *
    // Scale(s) equals TRS(p, q, s).
    static Matrix4 Translate(Vector3 v) { return TRS(v, Quaternion::identity(), Vector3::one()); }
    static Matrix4 Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }
    static Matrix4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }

    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    // The right operand applies first, so a child's world matrix is parent * local.
    Matrix4 operator*(const Matrix4& o) const;
    Vector4 operator*(Vector4 v) const;
    Matrix4 inverse() const;
    Vector3 MultiplyPoint(Vector3 p) const;   // with the projective divide
    // Ignores the resulting w, so it matches MultiplyPoint only when the bottom row is 0, 0, 0, 1,
    // as TRS makes it.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;  // rotation and scale only
    // Reads the translation column that TRS writes.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Each element may differ by up to 1e-5. The limit is absolute, so large translations need to
    // match relatively more closely than small ones.
    bool operator==(const Matrix4& o) const;
};

} // namespace Engine
