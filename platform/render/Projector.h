// Projector: the local points of one object to surface pixels, through the
// camera of its canvas (none for overlay canvases) and the surface's scale.
// The software renderer and the text renderer place everything through it.
#pragma once

#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"

#include <cmath>

namespace Engine {

class Projector {
public:
    Projector(const Transform* t, const Camera* cam, float scaleX, float scaleY, int height)
        : m_Matrix(t->localToWorldMatrix()), m_Camera(cam), m_ScaleX(scaleX), m_ScaleY(scaleY),
          m_Height(static_cast<float>(height)) {}

    // False when the point lies behind the camera.
    bool ToSurface(Vector3 local, float& x, float& y) const { return WorldToSurface(m_Matrix.MultiplyPoint3x4(local), x, y); }

    bool WorldToSurface(Vector3 world, float& x, float& y) const {
        Vector3 screen = world;
        if (m_Camera) {
            screen = m_Camera->WorldToScreenPoint(world);
            if (!m_Camera->orthographic() && screen.z <= 0) return false;
        }
        x = screen.x * m_ScaleX;
        y = m_Height - screen.y * m_ScaleY;
        return std::isfinite(x) && std::isfinite(y);
    }

    // Surface pixels per local unit along local x and y.
    float PixelsPerUnitX() const { return Length({1, 0, 0}); }
    float PixelsPerUnitY() const { return Length({0, 1, 0}); }

private:
    float Length(Vector3 axis) const {
        float x0, y0, x1, y1;
        if (!ToSurface(Vector3::zero(), x0, y0) || !ToSurface(axis, x1, y1)) return 0;
        return std::hypot(x1 - x0, y1 - y0);
    }
    Matrix4 m_Matrix;
    const Camera* m_Camera;
    float m_ScaleX, m_ScaleY, m_Height;
};

} // namespace Engine
