/*
 * Turns a material's hole properties into an opening in a flat graphic, with coverage of either 0
 * or 1 and no soft edge. HoleProgramOf chooses the program by the shader's program name, the
 * HoleSampler constructor copies what that program needs, and Sample places u and v on the
 * viewport and the canvas for Cover to test. The values are copied once, so a later change to the
 * material needs a new sampler.
 */
#include "platform/render/HolePrograms.h"

#include <algorithm>
#include <cmath>

namespace Engine {

HoleProgram HoleProgramOf(const Material* material) {
    if (material == nullptr || !material->shader()) return HoleProgram::None;
    const std::string& name = material->shader()->program();
    if (name == "mask hole") return HoleProgram::MaskHole;
    if (name == "circle hole") return HoleProgram::CircleHole;
    if (name == "clip hole") return HoleProgram::ClipHole;
    return HoleProgram::None;
}

HoleSampler::HoleSampler(const Material& m, HoleProgram program, HolePlacement placement)
    : m_Program(program), m_At(placement) {
    switch (program) {
    case HoleProgram::MaskHole:
        m_CenterX = m.GetFloat("_CenterX");
        m_CenterY = m.GetFloat("_CenterY");
        m_Width = std::max(0.0f, m.GetFloat("_Width"));
        m_Height = std::max(0.0f, m.GetFloat("_Height"));
        // Cover divides by this ratio, so a missing, zero or negative value becomes 1.
        m_Radio = m.HasProperty("_Radio") && m.GetFloat("_Radio") > 0 ? m.GetFloat("_Radio") : 1.0f;
        // The shape is stored as a float; rounding makes 1.9999 count as 2 where a plain cast
        // would give 1.
        m_Shape = static_cast<int>(std::lround(m.GetFloat("_Shape")));
        m_Radium = std::max(0.0f, m.GetFloat("_Radium"));
        m_CheckEdge = m.GetFloat("_CheckEdge") > 0;
        m_Edge = m.GetVector("_Edge");
        break;
    case HoleProgram::CircleHole: {
        Vector4 c = m.GetVector("_Center");
        m_Center = {c.x, c.y};
        m_Radius = m.GetFloat("_Slider");
        break;
    }
    case HoleProgram::ClipHole: {
        Vector4 c = m.GetVector("_Center"), o = m.GetVector("_Offset");
        m_Center = {c.x + o.x, c.y + o.y};
        m_Radius = m.GetFloat("_Silder");
        break;
    }
    case HoleProgram::None: break;
    }
}

float HoleSampler::Cover(Vector2 viewport, Vector2 canvas) const {
    if (m_Program == HoleProgram::CircleHole || m_Program == HoleProgram::ClipHole) {
        float dx = canvas.x - m_Center.x, dy = canvas.y - m_Center.y;
        // Comparing squares saves the root. A point exactly on the circle still shows the graphic.
        return dx * dx + dy * dy < m_Radius * m_Radius ? 0.0f : 1.0f;
    }
    if (m_Program != HoleProgram::MaskHole) return 1.0f;
    if (m_CheckEdge &&
        (viewport.x < m_Edge.x || viewport.y < m_Edge.y || viewport.x > m_Edge.z || viewport.y > m_Edge.w))
        return 1.0f;
    // Measured in heights of the screen, so that the x extent is 1 / _Radio times longer.
    const float px = std::fabs(viewport.x - m_CenterX) / m_Radio, py = std::fabs(viewport.y - m_CenterY);
    const float hx = m_Width / m_Radio, hy = m_Height;
    bool inside = false;
    switch (m_Shape) {
    case 1: inside = px <= hx && py <= hy; break;
    // The radius is the half diagonal: half extents 0.3 and 0.4 give a circle of radius 0.5.
    case 2: inside = px * px + py * py <= hx * hx + hy * hy; break;
    case 3: {
        // The radius can't exceed the smaller half extent. qx and qy are measured from the corner
        // arc's centre, and the arc decides only where both are positive: with hx 0.4, hy 0.3 and
        // r 0.1, the point (0.38, 0.28) gives 0.0064 + 0.0064 > 0.01 and stays covered.
        const float r = std::min({m_Radium, hx, hy});
        const float qx = px - (hx - r), qy = py - (hy - r);
        inside = (px <= hx && py <= hy) && (qx <= 0 || qy <= 0 || qx * qx + qy * qy <= r * r);
        break;
    }
    default: break; // no opening
    }
    return inside ? 0.0f : 1.0f;
}

Color HoleSampler::Sample(float u, float v) const {
    auto lerp = [](Vector2 a, Vector2 b, float s, float t) {
        return Vector2(a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * t);
    };
    const float c = Cover(lerp(m_At.viewportMin, m_At.viewportMax, u, v), lerp(m_At.canvasMin, m_At.canvasMax, u, v));
    return {c, c, c, c}; // premultiplied white, gone inside the opening
}

} // namespace Engine
