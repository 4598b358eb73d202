// The components that fill the platform's mesh filter, mesh renderer and
// sprite renderer (platform/graphics) by resource name (MeshUpdater,
// AsyncSpriteRenderer), plus the debug counter of vertices and triangles.
#pragma once

#include <memory>
#include <string>

#include "framework/resources/ResDefine.h"
#include "framework/resources/SpritesData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/SpriteRenderer.h"

namespace Ostrel {

class ResLoader;

// The holders are the platform's world renderers (drawn under the cameras).
using MeshFilter = Engine::MeshFilter;
using MeshRenderer = Engine::MeshRenderer;
using SpriteRenderer = Engine::SpriteRenderer;

// Shows a mesh, by name, from a mesh holder loaded by resource name; the old
// mesh stays on screen until the new holder has arrived.
class MeshUpdater : public Engine::Component {
public:
    MeshUpdater() = default;
    MeshUpdater(const MeshUpdater& other);

    void mesh(const std::shared_ptr<Engine::Mesh>& value);
    MeshFilter* meshFilter();
    void renderer(MeshRenderer* value) { m_Render = value; }
    void asyncLoad(bool value) { m_AsyncLoad = value; }

    void SetMesh(const std::string& holderName, const std::string& meshName);
    // Loads the material through a loader "Temp" that is never released (the
    // material stays loaded for the run) and puts it on the renderer.
    void SetMaterial(const std::string& materialName);

    const std::shared_ptr<MeshHolder>& meshHolder() const { return m_MeshHolder; }

protected:
    void OnDestroy() override;

private:
    void LoadMeshHolder();
    void OnMeshHolderLoaded(bool result, IRes* res);
    static void RecycleLoader(ResLoader*& loader);

    Engine::Handle<MeshFilter> m_MeshFilter;
    Engine::Handle<MeshRenderer> m_Render;
    bool m_AsyncLoad = false;
    ResLoader* m_Loader = nullptr;
    std::shared_ptr<MeshHolder> m_MeshHolder;
    std::string m_MeshName;
    std::string m_MeshHolderName;
    ResLoader* m_PreLoader = nullptr;
};

// Shows a sprite loaded by resource name in its sprite renderer.
class AsyncSpriteRenderer : public Engine::Component {
public:
    AsyncSpriteRenderer() = default;
    AsyncSpriteRenderer(const AsyncSpriteRenderer& other);

    void spriteName(std::string value) { m_SpriteName = std::move(value); }
    void isAsync(bool value) { m_IsAsync = value; }
    void Load(const std::string& sprite);
    ResLoader* loader() const { return m_Loader; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSpriteLoaded(bool result, IRes* res);

    Engine::Handle<SpriteRenderer> m_SpriteRenderer;
    std::string m_SpriteName;
    bool m_IsAsync = false;
    ResLoader* m_Loader = nullptr;
};

// Counts the vertices and triangles of the meshes in the scene every half
// second of real time. A mesh is counted once for its own object and once
// more for each of its ancestors, as the walk visits every object's tree.
// The counts show on the debug overlay ("1,234 verts" above "412 tris", white,
// size 36) at the bottom of the screen, 200 pixels from the left.
class CalculateVertsAndTris : public Engine::Component {
public:
    static constexpr const char* kVertsKey = "Verts";
    static constexpr const char* kTrisKey = "Tris";
    static constexpr int kFontSize = 36;
    static inline int verts = 0;
    static inline int tris = 0;
    static std::string vertsLabel();
    static std::string trisLabel();

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    float f_UpdateInterval = 0.5f;
    double f_LastInterval = 0;
};

} // namespace Ostrel
