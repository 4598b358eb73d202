// MeshFilter holds the mesh of its object; MeshRenderer draws it with its
// material: the mesh's vertex colours (white without) times the material's
// "_Color" and "_MainTex", lit by one fixed light from the upper left front
// when the mesh has normals.
#pragma once

#include "platform/assets/Mesh.h"
#include "platform/graphics/WorldRenderer.h"

#include <memory>

namespace Engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter&) = default;
    const std::shared_ptr<Mesh>& sharedMesh() const { return m_Mesh; }
    void sharedMesh(std::shared_ptr<Mesh> mesh) { m_Mesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> m_Mesh;
};

class MeshRenderer : public WorldRenderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;
};

} // namespace Engine
