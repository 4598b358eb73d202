/*
 * Keeps the optional per-vertex lists and the triangle indices in step with the vertex list. Set
 * the vertices first, because the other setters check their input against the current vertex
 * count. New vertices discard whatever no longer fits them, while the other setters refuse bad
 * input and leave the mesh as it was.
 */
#include "platform/assets/Mesh.h"

#include <algorithm>

namespace Engine {

void Mesh::vertices(std::vector<Vector3> value) {
    m_Vertices = std::move(value);
    if (m_Uv.size() != m_Vertices.size())
        m_Uv.clear();
    if (m_Colors.size() != m_Vertices.size())
        m_Colors.clear();
    if (m_Normals.size() != m_Vertices.size())
        m_Normals.clear();
    const auto n = m_Vertices.size();
    // One index out of range drops the whole list: going from 4 vertices to 3 with indices 0 1 2 0
    // 2 3 leaves no triangles, since 3 >= 3.
    if (std::any_of(m_Triangles.begin(), m_Triangles.end(), [n](std::uint32_t i) { return i >= n; }))
        m_Triangles.clear();
}

bool Mesh::uv(std::vector<Vector2> value) {
    if (!value.empty() && value.size() != m_Vertices.size())
        return false;
    m_Uv = std::move(value);
    return true;
}

bool Mesh::colors(std::vector<Color> value) {
    if (!value.empty() && value.size() != m_Vertices.size())
        return false;
    m_Colors = std::move(value);
    return true;
}

bool Mesh::normals(std::vector<Vector3> value) {
    if (!value.empty() && value.size() != m_Vertices.size())
        return false;
    m_Normals = std::move(value);
    return true;
}

bool Mesh::triangles(std::vector<std::uint32_t> value) {
    if (value.size() % 3 != 0)
        return false;
    const auto n = m_Vertices.size();
    if (std::any_of(value.begin(), value.end(), [n](std::uint32_t i) { return i >= n; }))
        return false;
    m_Triangles = std::move(value);
    return true;
}

void Mesh::Clear() {
    m_Vertices.clear();
    m_Uv.clear();
    m_Colors.clear();
    m_Normals.clear();
    m_Triangles.clear();
}

} // namespace Engine
