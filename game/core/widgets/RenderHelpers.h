// Render helpers that scenes place:
//
//   CombineMesh         at its start merges the meshes of the mesh filters
//                       below its object into its own filter's mesh, with
//                       matrices relative to its own object (its own filter
//                       is not an input), one sub-mesh (a triangle range)
//                       per input; the inputs' objects are switched off and
//                       the collected materials go to its own renderer
//   DepthTextureRender  at its start makes the main camera render depth
//   RenderCamMgr        the camera that renders into a texture, set in the
//                       scene: its texture, or a sprite over a copy of it
#pragma once

#include <memory>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "platform/assets/Material.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {
class Camera;
class Mesh;
class RenderTexture;
class Sprite;
class Transform;
} // namespace Engine

namespace Ostrel {
class ResLoader;
}

namespace Corbell::Game {

class CombineMesh : public Engine::Component {
public:
    struct SubMesh {
        int indexStart = 0;
        int indexCount = 0;
    };
    // The triangle ranges of the combined mesh, one per input, in input order.
    const std::vector<SubMesh>& subMeshes() const { return m_SubMeshes; }
    // The materials collected for the own renderer (it draws with the first).
    const std::vector<std::shared_ptr<Engine::Material>>& materials() const { return m_Materials; }

    void Combine();

protected:
    void Start() override { Combine(); }

private:
    std::vector<SubMesh> m_SubMeshes;
    std::vector<std::shared_ptr<Engine::Material>> m_Materials;
};

class DepthTextureRender : public Engine::Component {
protected:
    void Start() override;
};

class RenderCamMgr : public Ostrel::TMonoSingleton<RenderCamMgr> {
public:
    static void DeclareFields(Engine::FieldList<RenderCamMgr>& f);

    // The render camera's target texture; null without a render camera.
    std::shared_ptr<Engine::RenderTexture> GetTexture() const;
    // A sprite (centred pivot) over a new 32-bit texture holding what the
    // render camera's texture holds now; null without a render camera or
    // texture.
    std::shared_ptr<Engine::Sprite> GetRenderSprite() const;

    Engine::Handle<Engine::Camera> renderCam;
    Engine::Handle<Engine::Transform> transRoot;
    Ostrel::ResLoader* m_ResLoader = nullptr;
};

} // namespace Corbell::Game
