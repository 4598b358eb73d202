/*
 * Holds the settings of the 2D shapes and turns them into local outlines, given as points plus a
 * radius. Setters refuse bad values, store good ones and call Changed, which has World2D rebuild
 * the shape if it is in the world. Outline adds the offset but no scale. Boxes and circles can
 * hold settings that make no shape and report that from Outline, while a polygon is checked in its
 * setter, so its stored points are valid beforehand.
 */
#include "platform/physics2d/Shape2D.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics2d/Body2D.h"
#include "platform/physics2d/World2D.h"
#include "platform/physics2d/detail/Finite.h"

#include <fmt/format.h>

#include <cmath>

namespace Engine {

// World membership, entry order and the warning flag are left at their defaults, so a copy starts
// outside the world and may log its own warning.
Shape2D::Shape2D(const Shape2D& other)
    : Component(other), m_IsTrigger(other.m_IsTrigger), m_Offset(other.m_Offset), m_Friction(other.m_Friction),
      m_Bounciness(other.m_Bounciness) {}

Shape2D::~Shape2D() {
    if (m_InWorld) World2D::Get().RemoveShape(this);
}

void Shape2D::OnEnable() { World2D::Get().AddShape(this); }
void Shape2D::OnDisable() { World2D::Get().RemoveShape(this); }

void Shape2D::Changed() {
    // Cleared before the rebuild, so that a warning raised during it counts for the new settings.
    // Clearing it afterwards would let the same warning be logged again.
    m_Warned = false;
    if (m_InWorld) World2D::Get().RebuildShape(this);
}

bool Shape2D::Finite(float v, const char* what) { return detail::Finite2D(v, "2D shape", what); }
bool Shape2D::Finite(Vector2 v, const char* what) { return detail::Finite2D(v, "2D shape", what); }

void Shape2D::WarnNoShape(const char* why) const {
    if (m_Warned) return;
    m_Warned = true;
    LogSink::Warning(fmt::format("2D shape on \"{}\": {} makes no shape", sceneObject()->name(), why));
}

void Shape2D::isTrigger(bool value) {
    if (value == m_IsTrigger) return;
    m_IsTrigger = value;
    Changed();
}

void Shape2D::offset(Vector2 value) {
    if (!Finite(value, "offset")) return;
    m_Offset = value;
    Changed();
}

void Shape2D::friction(float value) {
    if (!Finite(value, "friction")) return;
    m_Friction = value < 0 ? 0 : value;
    Changed();
}

void Shape2D::bounciness(float value) {
    if (!Finite(value, "bounciness")) return;
    m_Bounciness = value < 0 ? 0 : value;
    Changed();
}

// Climbs from the shape's own object towards the root and returns the first body that has a native
// body. One without is passed over, so a shape below a disabled body can belong to a body further
// up.
Body2D* Shape2D::attachedBody() const {
    for (Transform* t = transform(); t != nullptr; t = t->parent())
        for (Body2D* b : t->sceneObject()->GetComponents<Body2D>())
            if (b->native() != nullptr) return b;
    return nullptr;
}

bool Shape2D::OverlapPoint(Vector2 point) const {
    if (!m_InWorld) return false;
    // Asks for every shape at the point on all layers, because a single answer could be another
    // shape that overlaps this one.
    for (Shape2D* s : World2D::Get().OverlapPoint(point, -1, false))
        if (s == this) return true;
    return false;
}

// ---- the kinds ---------------------------------------------------------------------------------

void BoxShape2D::size(Vector2 value) {
    if (!Finite(value, "box size")) return;
    m_Size = value;
    Changed();
}

bool BoxShape2D::Outline(std::vector<Vector2>& points, float& radius) const {
    radius = 0;
    // The sign of the size is dropped: (-2, 1) gives half sizes 1 and 0.5, and the corners still
    // run counter-clockwise from the lower left.
    float hx = std::fabs(m_Size.x) * 0.5f, hy = std::fabs(m_Size.y) * 0.5f;
    if (!(hx > 0) || !(hy > 0)) {
        WarnNoShape("a zero size");
        return false;
    }
    Vector2 o = offset();
    points = {{o.x - hx, o.y - hy}, {o.x + hx, o.y - hy}, {o.x + hx, o.y + hy}, {o.x - hx, o.y + hy}};
    return true;
}

void CircleShape2D::radius(float value) {
    if (!Finite(value, "radius")) return;
    m_Radius = value;
    Changed();
}

bool CircleShape2D::Outline(std::vector<Vector2>& points, float& radius) const {
    // The setter accepts zero and negative radii; they are turned away here instead.
    if (!(m_Radius > 0)) {
        WarnNoShape("a zero radius");
        return false;
    }
    points = {offset()};
    radius = m_Radius;
    return true;
}

void EdgeShape2D::points(std::vector<Vector2> value) {
    // All points are checked before any is stored, so one bad point leaves the old line whole.
    for (Vector2 p : value)
        if (!Finite(p, "edge point")) return;
    m_Points = std::move(value);
    Changed();
}

bool EdgeShape2D::Outline(std::vector<Vector2>& points, float& radius) const {
    radius = 0;
    Vector2 o = offset();
    points.clear();
    for (Vector2 p : m_Points) points.emplace_back(p.x + o.x, p.y + o.y);
    // Scaling can merge points: (0, 0) and (0, 1) are distinct here but coincide under a y scale
    // of 0.
    return true; // fewer than two distinct points is found once scaled
}

namespace {

// Convex with a turn at every corner, all the same way round.
bool Convex(const std::vector<Vector2>& p) {
    size_t n = p.size();
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        // The cross product of two neighbouring edges is positive for a left turn and negative for
        // a right one. Near zero means a straight corner or a repeated point, which is refused.
        // The limit is absolute, so a square with sides of 0.00003 fails too.
        float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::fabs(cross) < 1e-9f) return false;
        int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    // A star also turns one way at every corner: the turns must add up to one round.
    double total = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        double t1 = std::atan2(b.y - a.y, b.x - a.x), t2 = std::atan2(c.y - b.y, c.x - b.x);
        // Brings each turn into the range from -pi to pi. In a counter-clockwise square the step
        // from heading 180 to -90 degrees is -270, which becomes the true turn of 90.
        double d = std::remainder(t2 - t1, 2 * 3.14159265358979323846);
        total += d;
    }
    // A square's turns add up to 360 degrees and pass; a five-pointed star's add up to 5 * 144 =
    // 720 and fail. The absolute value lets both winding directions through.
    return std::fabs(std::fabs(total) - 2 * 3.14159265358979323846) < 1e-3;
}

} // namespace

bool PolygonShape2D::points(std::vector<Vector2> value) {
    for (Vector2 p : value)
        if (!Finite(p, "polygon point")) return false;
    if (value.size() < 3 || value.size() > static_cast<size_t>(kMaxPoints)) {
        LogSink::Error(fmt::format("2D polygon on \"{}\": {} points refused (3 to {})", sceneObject()->name(),
                                   value.size(), kMaxPoints));
        return false;
    }
    if (!Convex(value)) {
        LogSink::Error(fmt::format("2D polygon on \"{}\": not convex; refused", sceneObject()->name()));
        return false;
    }
    // Reached only with 3 to kMaxPoints finite, convex points. Outline relies on this and checks
    // nothing itself.
    m_Points = std::move(value);
    Changed();
    return true;
}

bool PolygonShape2D::Outline(std::vector<Vector2>& points, float& radius) const {
    radius = 0;
    Vector2 o = offset();
    points.clear();
    for (Vector2 p : m_Points) points.emplace_back(p.x + o.x, p.y + o.y);
    return true;
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::BoxShape2D)
ENGINE_REGISTER_COMPONENT(Engine::CircleShape2D)
ENGINE_REGISTER_COMPONENT(Engine::EdgeShape2D)
ENGINE_REGISTER_COMPONENT(Engine::PolygonShape2D)
