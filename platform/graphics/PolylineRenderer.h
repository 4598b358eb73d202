// PolylineRenderer: a line through its points, facing the camera, its width
// and colour running from the start values to the end values along its
// length. Points are in world space, or in the object's local space when
// `worldSpace` is off. Fewer than two points draw nothing.
#pragma once

#include "platform/engine/Math.h"
#include "platform/graphics/WorldRenderer.h"

#include <vector>

namespace Engine {

class PolylineRenderer : public WorldRenderer {
public:
    PolylineRenderer() = default;
    PolylineRenderer(const PolylineRenderer&) = default;

    const std::vector<Vector3>& points() const { return m_Points; }
    void points(std::vector<Vector3> value) { m_Points = std::move(value); }
    int pointCount() const { return static_cast<int>(m_Points.size()); }
    // Grows with points at the origin, or cuts the list.
    void pointCount(int count) { m_Points.resize(count < 0 ? 0 : static_cast<size_t>(count)); }
    // Out-of-range indexes are ignored (and answer the origin).
    void SetPoint(int index, Vector3 p) {
        if (index >= 0 && index < pointCount()) m_Points[static_cast<size_t>(index)] = p;
    }
    Vector3 GetPoint(int index) const {
        return index >= 0 && index < pointCount() ? m_Points[static_cast<size_t>(index)] : Vector3{};
    }

    float startWidth() const { return m_StartWidth; }
    void startWidth(float value) { m_StartWidth = value; }
    float endWidth() const { return m_EndWidth; }
    void endWidth(float value) { m_EndWidth = value; }
    Color startColor() const { return m_StartColor; }
    void startColor(Color value) { m_StartColor = value; }
    Color endColor() const { return m_EndColor; }
    void endColor(Color value) { m_EndColor = value; }
    bool worldSpace() const { return m_WorldSpace; }
    void worldSpace(bool value) { m_WorldSpace = value; }

    // The points in world space.
    std::vector<Vector3> WorldPoints() const;

private:
    std::vector<Vector3> m_Points;
    float m_StartWidth = 0.1f;
    float m_EndWidth = 0.1f;
    Color m_StartColor = Color::white();
    Color m_EndColor = Color::white();
    bool m_WorldSpace = true;
};

} // namespace Engine
