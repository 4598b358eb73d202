/*
 * Combining walks the input filters twice: the first pass settles which vertex attributes all
 * inputs share, the second transforms and appends their data into common arrays. Only then does
 * the object's own filter receive the result. The render camera's texture is handed out directly
 * or copied pixel by pixel on the CPU, so a sprite made from it does not follow later rendering.
 */
#include "game/core/widgets/RenderHelpers.h"

#include "platform/assets/Mesh.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/ui/Camera.h"

namespace Corbell::Game {

// ---- CombineMesh ---------------------------------------------------------------------------

void CombineMesh::Combine() {
    Engine::MeshFilter* own = GetComponent<Engine::MeshFilter>();
    // Both lists are rebuilt on each call, so the results of two runs never mix.
    m_Materials.clear();
    m_SubMeshes.clear();
    // 1. the materials of the renderers on the object and its active descendants
    for (Engine::MeshRenderer* r : GetComponentsInChildren<Engine::MeshRenderer>())
        if (r->sharedMaterial()) m_Materials.push_back(r->sharedMaterial());
    // 2. the filters below, each relative to this object; their objects go off
    Engine::Matrix4 toOwn = transform()->worldToLocalMatrix();
    std::vector<Engine::Vector3> vertices, normals;
    std::vector<Engine::Vector2> uv;
    std::vector<Engine::Color> colors;
    std::vector<std::uint32_t> triangles;
    // An attribute survives only if all inputs have it: one mesh without colours drops colours
    // from the whole result. Otherwise its array would be shorter than the vertex array and its
    // entries would belong to the wrong vertices.
    bool withUv = true, withNormals = true, withColors = true;
    std::vector<Engine::MeshFilter*> inputs;
    for (Engine::MeshFilter* f : GetComponentsInChildren<Engine::MeshFilter>())
        if (f != own && f->sharedMesh()) inputs.push_back(f);
    for (Engine::MeshFilter* f : inputs) {
        const Engine::Mesh& mesh = *f->sharedMesh();
        withUv = withUv && !mesh.uv().empty();
        withNormals = withNormals && !mesh.normals().empty();
        withColors = withColors && !mesh.colors().empty();
    }
    for (Engine::MeshFilter* f : inputs) {
        const Engine::Mesh& mesh = *f->sharedMesh();
        Engine::Matrix4 m = toOwn * f->transform()->localToWorldMatrix();
        // Taken before this input's vertices are appended, so it is the index of its first one.
        // After a first input with 4 vertices, the second input's triangle 0, 1, 2 becomes 4, 5,
        // 6.
        auto base = static_cast<std::uint32_t>(vertices.size());
        for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
            vertices.push_back(m.MultiplyPoint3x4(mesh.vertices()[i]));
            // A direction takes no translation, and scale in the matrix changes its length, hence
            // the normalizing.
            if (withNormals) normals.push_back(m.MultiplyVector(mesh.normals()[i]).normalized());
            if (withUv) uv.push_back(mesh.uv()[i]);
            if (withColors) colors.push_back(mesh.colors()[i]);
        }
        // The start must be read before the indices go in: after a first input with 6 indices, the
        // second range starts at 6.
        SubMesh sub{static_cast<int>(triangles.size()), mesh.indexCount()};
        for (std::uint32_t t : mesh.triangles()) triangles.push_back(base + t);
        m_SubMeshes.push_back(sub);
        if (f->sceneObject() != sceneObject()) f->sceneObject()->SetActive(false);
    }
    // 3. the collected materials to the own renderer
    if (auto* renderer = GetComponent<Engine::MeshRenderer>(); renderer != nullptr && !m_Materials.empty())
        renderer->sharedMaterial(m_Materials.front());
    // 4. the combined mesh into the own filter
    if (own != nullptr) {
        auto combined = std::make_shared<Engine::Mesh>("Combined Mesh");
        combined->vertices(std::move(vertices));
        if (withUv) combined->uv(std::move(uv));
        if (withNormals) combined->normals(std::move(normals));
        if (withColors) combined->colors(std::move(colors));
        combined->triangles(std::move(triangles));
        // The filter gets a newly built mesh; the inputs' shared meshes, which other objects may
        // use, are only read.
        own->sharedMesh(std::move(combined));
    }
    // 5. the object itself on
    sceneObject()->SetActive(true);
}

// ---- DepthTextureRender --------------------------------------------------------------------

void DepthTextureRender::Start() {
    // Without a main camera at this moment nothing is set, and there is no later attempt.
    if (Engine::Camera* camera = Engine::Camera::main()) camera->depthTextureMode(Engine::DepthTextureMode::Depth);
}

// ---- RenderCamMgr ----------------------------------------------------------------------------

void RenderCamMgr::DeclareFields(Engine::FieldList<RenderCamMgr>& f) {
    f.Add("renderCam", &RenderCamMgr::renderCam).Add("transRoot", &RenderCamMgr::transRoot);
}

std::shared_ptr<Engine::RenderTexture> RenderCamMgr::GetTexture() const {
    Engine::Camera* cam = renderCam.Get();
    return cam ? cam->targetTexture() : nullptr;
}

std::shared_ptr<Engine::Sprite> RenderCamMgr::GetRenderSprite() const {
    std::shared_ptr<Engine::RenderTexture> rt = GetTexture();
    // A texture without area gives null as well, so no empty copy is ever built.
    if (!rt || rt->width() <= 0 || rt->height() <= 0) return nullptr;
    auto copy = std::make_shared<Engine::Texture2D>(rt->width(), rt->height(), Engine::TextureFormat::ARGB32, false);
    for (int y = 0; y < rt->height(); ++y)
        for (int x = 0; x < rt->width(); ++x) copy->SetPixel32(x, y, rt->GetPixel32(x, y));
    // Called once after all pixels are written; a 256 x 256 texture already takes 65,536 pixel
    // copies.
    copy->Apply();
    return Engine::Sprite::Create(
        copy, Engine::Rect(0, 0, static_cast<float>(rt->width()), static_cast<float>(rt->height())), {0.5f, 0.5f});
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::CombineMesh)
ENGINE_REGISTER_COMPONENT(Corbell::Game::DepthTextureRender)
ENGINE_REGISTER_COMPONENT(Corbell::Game::RenderCamMgr)
ENGINE_REGISTER_FIELDS(Corbell::Game::RenderCamMgr)
