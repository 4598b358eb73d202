// World renderers: components that show something of the world under the
// cameras (drawn by platform/render; headless runs and tests read them
// back). Each carries a material, its own instance of it made on first use,
// a sorting layer and an order:
//
//   SpriteRenderer     a sprite at its object (SpriteRenderer.h)
//   PolylineRenderer   a line through points, widths and colours at both ends
//   MeshFilter, MeshRenderer   a mesh with a material, lit by one fixed light
//   EffectRenderer, EffectParticleSystem   a particle stand-in: a seeded
//                      burst of small quads (EffectParticles.h)
//
// Sorting: sprites, lines and particles draw back to front by sorting layer
// (Layers::SortingLayerValue), then order, then distance from the camera.
// Main thread only.
#pragma once

#include "platform/assets/Material.h"
#include "platform/engine/Component.h"

#include <memory>
#include <string>

namespace Engine {

class WorldRenderer : public Component {
public:
    // The material shared with other renderers (null: the default look).
    const std::shared_ptr<Material>& sharedMaterial() const { return m_SharedMaterial; }
    // Also drops this renderer's own instance.
    void sharedMaterial(std::shared_ptr<Material> value);
    // This renderer's own instance of its material, made on first use (a
    // copy of the shared one, else a default material) and freed with the
    // renderer; changes to it show on this renderer only.
    Material* material();
    void material(std::shared_ptr<Material> value) { sharedMaterial(std::move(value)); }
    bool hasOwnMaterial() const { return m_OwnMaterial != nullptr; }
    // What is drawn: the own instance, else the shared material (or null).
    const Material* drawnMaterial() const;

    const std::string& sortingLayerName() const { return m_SortingLayerName; }
    void sortingLayerName(std::string value) { m_SortingLayerName = std::move(value); }
    int sortingOrder() const { return m_SortingOrder; }
    void sortingOrder(int value) { m_SortingOrder = value; }

protected:
    WorldRenderer() = default;
    // A clone shares the material, never the instance made for this one.
    WorldRenderer(const WorldRenderer& other);

private:
    std::shared_ptr<Material> m_SharedMaterial;
    std::unique_ptr<Material> m_OwnMaterial;
    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;
};

} // namespace Engine
