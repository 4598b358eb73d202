// Meshes: vertex positions with optional uvs, colours and normals, and a
// triangle index list.
#pragma once

#include "platform/assets/Asset.h"

#include "platform/engine/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Mesh : public Asset {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : Asset(std::move(name)) {}

    const std::vector<Vector3>& vertices() const { return m_Vertices; }
    // Replaces the vertices; the other per-vertex lists are cleared when
    // their length no longer matches, and so are indices that point past the
    // new end.
    void vertices(std::vector<Vector3> value);
    const std::vector<Vector2>& uv() const { return m_Uv; }
    bool uv(std::vector<Vector2> value);           // false unless one per vertex (or empty)
    const std::vector<Color>& colors() const { return m_Colors; }
    bool colors(std::vector<Color> value);       // the same
    const std::vector<Vector3>& normals() const { return m_Normals; }
    bool normals(std::vector<Vector3> value);      // the same
    const std::vector<std::uint32_t>& triangles() const { return m_Triangles; }
    // False (nothing changed) unless a multiple of 3 indices all below
    // vertexCount().
    bool triangles(std::vector<std::uint32_t> value);

    int vertexCount() const { return static_cast<int>(m_Vertices.size()); }
    int indexCount() const { return static_cast<int>(m_Triangles.size()); }
    void Clear();

private:
    std::vector<Vector3> m_Vertices;
    std::vector<Vector2> m_Uv;
    std::vector<Color> m_Colors;
    std::vector<Vector3> m_Normals;
    std::vector<std::uint32_t> m_Triangles;
};

} // namespace Engine
