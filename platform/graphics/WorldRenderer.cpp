/*
 * Keeps a renderer's two materials apart: the shared one, and an own copy that material() makes on
 * first use and drawnMaterial() prefers from then on.
 */
#include "platform/graphics/WorldRenderer.h"

namespace Engine {
namespace {

// The shader of a renderer's default material: the registered "Default",
// else a stand-in of that name.
std::shared_ptr<Shader> DefaultShader() {
    if (auto found = Shader::FindRegistered("Default")) return found;
    auto made = std::make_shared<Shader>("Default", std::vector<ShaderProperty>{{"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}}});
    // Registered so that the next call finds this shader instead of making another.
    Shader::Register(made);
    return made;
}

} // namespace

WorldRenderer::WorldRenderer(const WorldRenderer& other)
    : Component(other), m_SharedMaterial(other.m_SharedMaterial), m_SortingLayerName(other.m_SortingLayerName),
      m_SortingOrder(other.m_SortingOrder) {}

void WorldRenderer::sharedMaterial(std::shared_ptr<Material> value) {
    m_SharedMaterial = std::move(value);
    // An instance left here would hide the new material, as drawnMaterial() prefers it. Pointers
    // handed out by material() end here.
    m_OwnMaterial.reset();
}

Material* WorldRenderer::material() {
    if (!m_OwnMaterial) {
        if (m_SharedMaterial) m_OwnMaterial = std::make_unique<Material>(*m_SharedMaterial);
        else m_OwnMaterial = std::make_unique<Material>(DefaultShader());
    }
    return m_OwnMaterial.get();
}

const Material* WorldRenderer::drawnMaterial() const {
    if (m_OwnMaterial) return m_OwnMaterial.get();
    return m_SharedMaterial.get();
}

} // namespace Engine
