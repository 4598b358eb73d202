// An axis-aligned rectangle kept by its centre and size; the bounds are
// recomputed by every setter.
#pragma once

namespace Ostrel {

// Keeps the centre and size as source values and the four edges as values derived from them, so
// edge reads and the point test need no arithmetic. The constructors and setters end in
// UpdateValue, which keeps both groups in step.
class Rect2D {
public:
    Rect2D() { UpdateValue(); }
    Rect2D(float x, float y, float width, float height) : m_X(x), m_Y(y), m_Width(width), m_Height(height) {
        UpdateValue();
    }

    float x() const { return m_X; }
    void x(float v) { m_X = v; UpdateValue(); }
    float y() const { return m_Y; }
    void y(float v) { m_Y = v; UpdateValue(); }
    float width() const { return m_Width; }
    void width(float v) { m_Width = v; UpdateValue(); }
    float height() const { return m_Height; }
    void height(float v) { m_Height = v; UpdateValue(); }

    float xMin() const { return m_MinX; }
    float xMax() const { return m_MaxX; }
    float yMin() const { return m_MinY; }
    float yMax() const { return m_MaxY; }

    // Half the size goes to each side: x 10 with width 4 gives 8 to 12. Width -4 gives 12 to 8,
    // and then no point passes IsInRect.
    void UpdateValue() {
        m_MinX = m_X - m_Width * 0.5f;
        m_MaxX = m_X + m_Width * 0.5f;
        m_MinY = m_Y - m_Height * 0.5f;
        m_MaxY = m_Y + m_Height * 0.5f;
    }

    // Bounds included.
    bool IsInRect(float px, float py) const { return px >= m_MinX && px <= m_MaxX && py >= m_MinY && py <= m_MaxY; }

private:
    float m_X = 0, m_Y = 0, m_Width = 0, m_Height = 0;
    float m_MinX = 0, m_MinY = 0, m_MaxX = 0, m_MaxY = 0;
};

} // namespace Ostrel
