/*
 * Loads meshes, materials and sprites by name through ResLoader, puts them on renderers, and
 * counts the vertices and triangles of the loaded scenes. In both loading components a request
 * queues one resource with a listener and starts the loader, asynchronously or not by a flag; the
 * listener then hands the result to the renderer. The loaders they keep in members go back in
 * OnDestroy. A mesh change holds two loaders for a while, whereas the sprite component reuses one.
 * The counter works apart from them: Update refreshes static totals and LateUpdate shows them.
 */
#include "framework/resources/RenderComponents.h"

#include "framework/foundation/kit/DebugOverlay.h"
#include "framework/foundation/util/CompositeFormat.h"
#include "platform/ui/Screen.h"

#include "framework/resources/ResLoader.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace Ostrel {

// ---- MeshUpdater ------------------------------------------------------------------------------------------

// A copy starts without loaders or holder of its own.
MeshUpdater::MeshUpdater(const MeshUpdater& other)
    : Engine::Component(other), m_MeshFilter(other.m_MeshFilter), m_Render(other.m_Render),
      m_AsyncLoad(other.m_AsyncLoad) {}

// The filter is looked up on first use and kept; when the object has none, the next call looks
// again.
MeshFilter* MeshUpdater::meshFilter() {
    if (!m_MeshFilter) m_MeshFilter = sceneObject()->GetComponent<MeshFilter>();
    return m_MeshFilter.Get();
}

void MeshUpdater::mesh(const std::shared_ptr<Engine::Mesh>& value) {
    if (MeshFilter* filter = meshFilter()) filter->sharedMesh(value);
}

// The pointer comes by reference so that the member itself is cleared; a second call on it does
// nothing.
void MeshUpdater::RecycleLoader(ResLoader*& loader) {
    if (loader != nullptr) loader->Recycle2Cache();
    loader = nullptr;
}

// A known holder name starts no new load. While its load is still running only m_MeshName changes,
// and OnMeshHolderLoaded looks up the latest name: asking for "a" and then "b" of one holder ends
// with "b".
void MeshUpdater::SetMesh(const std::string& holderName, const std::string& meshName) {
    if (holderName != m_MeshHolderName) {
        m_MeshHolderName = holderName;
        m_MeshName = meshName;
        LoadMeshHolder();
        return;
    }
    m_MeshName = meshName;
    if (m_MeshHolder) mesh(m_MeshHolder->Find(meshName));
}

void MeshUpdater::LoadMeshHolder() {
    m_MeshHolder.reset();
    ResLoader* loader = ResLoader::Allocate("MeshUpdater", nullptr);
    if (loader == nullptr) return;
    loader->Add2Load(m_MeshHolderName, ResListener(this, &MeshUpdater::OnMeshHolderLoaded), true);
    // The loader behind the mesh on screen moves to m_PreLoader and is kept until the new load
    // reports. An older loader still in that slot must be recycled first, or its pointer would be
    // lost.
    RecycleLoader(m_PreLoader);
    m_PreLoader = m_Loader;
    m_Loader = loader;
    // Both members are set by now because a synchronous load may call OnMeshHolderLoaded, which
    // recycles m_PreLoader, before it returns.
    if (m_AsyncLoad)
        loader->LoadAsync();
    else
        loader->LoadSync();
}

void MeshUpdater::OnMeshHolderLoaded(bool result, IRes* res) {
    if (result && res != nullptr) {
        if (auto holder = Engine::AssetCast<MeshHolder>(res->asset())) {
            m_MeshHolder = holder;
            mesh(holder->Find(m_MeshName));
        }
    }
    RecycleLoader(m_PreLoader);
}

void MeshUpdater::SetMaterial(const std::string& materialName) {
    ResLoader* loader = ResLoader::Allocate("Temp", nullptr);
    if (loader == nullptr) return;
    auto material = Engine::AssetCast<Engine::Material>(loader->LoadSync(materialName));
    // m_Render is not looked up on the object as the mesh filter is; until renderer() has set it,
    // the material is loaded but put nowhere.
    if (MeshRenderer* r = m_Render.Get()) r->material(material);
}

void MeshUpdater::OnDestroy() {
    RecycleLoader(m_Loader);
    RecycleLoader(m_PreLoader);
}

// ---- AsyncSpriteRenderer ---------------------------------------------------------------------------------------

AsyncSpriteRenderer::AsyncSpriteRenderer(const AsyncSpriteRenderer& other)
    : Engine::Component(other), m_SpriteRenderer(other.m_SpriteRenderer), m_SpriteName(other.m_SpriteName),
      m_IsAsync(other.m_IsAsync) {}

void AsyncSpriteRenderer::Awake() {
    if (!m_SpriteRenderer) m_SpriteRenderer = sceneObject()->GetComponent<SpriteRenderer>();
    if (m_SpriteRenderer) Load(m_SpriteName);
}

// Without a renderer the call returns before the name is stored, so a name meant for Awake has to
// be set through spriteName().
void AsyncSpriteRenderer::Load(const std::string& sprite) {
    if (!m_SpriteRenderer || sprite.empty()) return;
    // The one loader lets go of the earlier sprite's resources before it takes the new name.
    if (m_Loader != nullptr)
        m_Loader->ReleaseAllRes();
    else
        m_Loader = ResLoader::Allocate("AsyncSpriteRenderer", nullptr);
    if (m_Loader == nullptr) return;
    m_SpriteName = sprite;
    m_Loader->Add2Load(sprite, ResListener(this, &AsyncSpriteRenderer::OnSpriteLoaded), true);
    if (m_IsAsync)
        m_Loader->LoadAsync();
    else
        m_Loader->LoadSync();
}

void AsyncSpriteRenderer::OnSpriteLoaded(bool result, IRes* res) {
    // After a failed load the renderer keeps the sprite it had.
    if (!result || res == nullptr) return;
    if (SpriteRenderer* r = m_SpriteRenderer.Get()) r->sprite(Engine::AssetCast<Engine::Sprite>(res->asset()));
}

void AsyncSpriteRenderer::OnDestroy() {
    if (m_Loader != nullptr) m_Loader->Recycle2Cache();
    m_Loader = nullptr;
}

// ---- CalculateVertsAndTris ---------------------------------------------------------------------------------------

std::string CalculateVertsAndTris::vertsLabel() { return CompositeFormat::Format("{0:#,##0} verts", MakeArgs(verts)); }
std::string CalculateVertsAndTris::trisLabel() { return CompositeFormat::Format("{0:#,##0} tris", MakeArgs(tris)); }

void CalculateVertsAndTris::Start() { f_LastInterval = Engine::Time::realtimeSinceStartup(); }

void CalculateVertsAndTris::LateUpdate() {
    // At x = 200, the vertices above the triangles at the bottom of the screen.
    const float h = static_cast<float>(Engine::Screen::height());
    DebugOverlay* overlay = DebugOverlay::S();
    if (overlay == nullptr) return;
    // The rows are 36 pixels apart, as high as the font size: on a screen 720 high they start at y
    // = 648 and y = 684.
    overlay->SetLabel(kVertsKey, vertsLabel(), {200, h - 72, 200, 200}, Engine::Color::white(), kFontSize);
    overlay->SetLabel(kTrisKey, trisLabel(), {200, h - 36, 200, 200}, Engine::Color::white(), kFontSize);
}

void CalculateVertsAndTris::OnDisable() {
    if (DebugOverlay* overlay = DebugOverlay::Existing()) {
        overlay->RemoveLabel(kVertsKey);
        overlay->RemoveLabel(kTrisKey);
    }
}

void CalculateVertsAndTris::Update() {
    const double now = Engine::Time::realtimeSinceStartup();
    // Until more than f_UpdateInterval has passed, the old totals stay and the costly walk below
    // is skipped.
    if (now - f_LastInterval <= f_UpdateInterval) return;
    f_LastInterval = now;
    verts = 0;
    tris = 0;
    for (Engine::Scene scene : Engine::SceneRegistry::GetLoadedScenes()) {
        for (Engine::SceneObject* root : scene.GetRootObjects()) {
            for (Engine::SceneObject* go : root->CollectTree(false)) {
                // This search covers the whole subtree of an object that the outer loop also
                // walks, so depth multiplies the count: a mesh of 24 vertices two levels below its
                // root adds 72.
                for (MeshFilter* filter : go->GetComponentsInChildren<MeshFilter>(false)) {
                    if (const auto& m = filter->sharedMesh()) {
                        verts += m->vertexCount();
                        // Three indices make one triangle, so 36 indices add 12.
                        tris += m->indexCount() / 3;
                    }
                }
            }
        }
    }
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::MeshUpdater)
ENGINE_REGISTER_COMPONENT(Ostrel::AsyncSpriteRenderer)
ENGINE_REGISTER_COMPONENT(Ostrel::CalculateVertsAndTris)
