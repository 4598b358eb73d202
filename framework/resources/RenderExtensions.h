// Helpers over the drawable components of the resource layer (mesh filter,
// mesh renderer, sprite renderer) and sprite lookups through a loader.
//
//   auto sprite = RenderExtensions::FindSprite(loader, "Resources/UI/Common", "star");
//   Engine::Vector3 size = RenderExtensions::GetMeshSize(box);      // world-space bounds
//   Engine::Vector3 centre = RenderExtensions::GetMeshCenter(board);
//
// A renderer's bounds are the world-space box around what it draws: the
// mesh of the mesh filter next to a mesh renderer, or the rect of a sprite
// renderer's sprite (pixels over pixels per unit, around its pivot), put
// through the object's transform.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/resources/RenderComponents.h"
#include "framework/resources/SpritesData.h"
#include "platform/engine/Math.h"

namespace Engine {
class SceneObject;
class Material;
class Mesh;
class Sprite;
} // namespace Engine

namespace Ostrel {

class ResLoader;

struct RenderBounds {
    Engine::Vector3 min;
    Engine::Vector3 max;
    Engine::Vector3 size() const { return max - min; }
    Engine::Vector3 center() const { return (min + max) * 0.5f; }
};

class RenderExtensions {
public:
    static std::shared_ptr<Engine::Material> GetMaterial(const MeshRenderer* render);
    static std::shared_ptr<Engine::Mesh> GetMesh(const MeshFilter* filter);

    // The world-space bounds of the renderer on `object` itself; none when it
    // has no renderer or the renderer draws nothing.
    static std::optional<RenderBounds> GetRendererBounds(Engine::SceneObject* object);
    // The size of the bounds of the renderer on `objRoot` itself; zero when
    // it has none.
    static Engine::Vector3 GetMeshSize(Engine::SceneObject* objRoot);
    // The mean of the bounds centres of the renderers on the object and its
    // active descendants; zero (with an error) when there is none.
    static Engine::Vector3 GetMeshCenter(Engine::SceneObject* objRoot);

    // `spriteName` loaded through `loader` when that is a sprite; else
    // `assetName` loaded, and when it is a sprite set it becomes the only set
    // of the shared handler, which is asked for `spriteName`; else null.
    static std::shared_ptr<Engine::Sprite> FindSprite(ResLoader* loader, const std::string& assetName,
                                                      const std::string& spriteName);
    // The shared handler FindSprite fills.
    static SpritesHandler& globalSprHandler();
};

} // namespace Ostrel
