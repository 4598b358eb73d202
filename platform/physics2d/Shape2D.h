// Shapes of the 2D physics (Space2D.h): box, circle, edge (an open
// polyline) and convex polygon, in the object's local space (x, y) plus an
// offset, scaled by the object's world scale (a circle by its larger axis).
//
// A shape takes part while it is enabled on an object active in the
// hierarchy. It belongs to the nearest enabled Body2D on its object or
// above it; without one it is static and follows its transform (also under
// a canvas). A trigger shape reports overlaps (trigger hooks) and pushes
// nothing. Changing a setting rebuilds the shape at once.
//
// Bad input: non-finite values are refused (logged, the old value stays);
// a zero box, a zero radius or an edge of fewer than two distinct points
// makes no shape (logged once); a polygon that is not convex or has more
// than 8 or fewer than 3 points is refused (logged).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <vector>

namespace Engine {

class Body2D;

class Shape2D : public Component {
public:
    ~Shape2D() override;

    bool isTrigger() const { return m_IsTrigger; }
    void isTrigger(bool value);
    Vector2 offset() const { return m_Offset; }
    void offset(Vector2 value);
    float friction() const { return m_Friction; }
    void friction(float value);
    float bounciness() const { return m_Bounciness; }
    void bounciness(float value);

    // The body this shape moves with, or null (static).
    Body2D* attachedBody() const;
    // Whether the world point lies inside (or on the border of) the shape.
    bool OverlapPoint(Vector2 point) const;

    // Physics internals: the outline in the object's local space, before
    // scaling; false when the settings make no shape.
    virtual bool Outline(std::vector<Vector2>& points, float& radius) const = 0;
    long long entryOrder() const { return m_EntryOrder; }
    // Logs once (until the next change) that its settings make no shape.
    void WarnNoShape(const char* why) const;
    bool inWorld() const { return m_InWorld; }

protected:
    Shape2D() = default;
    Shape2D(const Shape2D& other);

    void OnEnable() override;
    void OnDisable() override;
    // A setting changed: rebuild while in the world.
    void Changed();
    // Refuses non-finite values (logged); true when usable.
    static bool Finite(float v, const char* what);
    static bool Finite(Vector2 v, const char* what);

private:
    friend class World2D;
    bool m_IsTrigger = false;
    Vector2 m_Offset;
    float m_Friction = 0.4f;
    float m_Bounciness = 0.0f;
    bool m_InWorld = false;
    long long m_EntryOrder = 0;
    mutable bool m_Warned = false;
};

class BoxShape2D : public Shape2D {
public:
    BoxShape2D() = default;
    BoxShape2D(const BoxShape2D&) = default;
    Vector2 size() const { return m_Size; }
    void size(Vector2 value);
    bool Outline(std::vector<Vector2>& points, float& radius) const override;

private:
    Vector2 m_Size{1, 1};
};

class CircleShape2D : public Shape2D {
public:
    CircleShape2D() = default;
    CircleShape2D(const CircleShape2D&) = default;
    float radius() const { return m_Radius; }
    void radius(float value);
    bool Outline(std::vector<Vector2>& points, float& radius) const override;

private:
    float m_Radius = 0.5f;
};

// An open polyline: one two-sided segment between each pair of neighbours.
class EdgeShape2D : public Shape2D {
public:
    EdgeShape2D() = default;
    EdgeShape2D(const EdgeShape2D&) = default;
    const std::vector<Vector2>& points() const { return m_Points; }
    void points(std::vector<Vector2> value);
    int pointCount() const { return static_cast<int>(m_Points.size()); }
    bool Outline(std::vector<Vector2>& points, float& radius) const override;

private:
    std::vector<Vector2> m_Points{{-0.5f, 0}, {0.5f, 0}};
};

class PolygonShape2D : public Shape2D {
public:
    static constexpr int kMaxPoints = 8;
    PolygonShape2D() = default;
    PolygonShape2D(const PolygonShape2D&) = default;
    const std::vector<Vector2>& points() const { return m_Points; }
    // False (logged, the old points stay) for a concave, degenerate or
    // over-long outline.
    bool points(std::vector<Vector2> value);
    bool Outline(std::vector<Vector2>& points, float& radius) const override;

private:
    std::vector<Vector2> m_Points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

} // namespace Engine
