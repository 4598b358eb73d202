/*
 * Works out world-space boxes, sizes and centres of drawn objects, and finds sprites by name.
 * GetRendererBounds is the base of the measuring part: it reduces a mesh or a sprite to a few
 * local corner points, which WorldBox puts through the transform and encloses. GetMeshSize and
 * GetMeshCenter build on it and turn a missing box into a zero vector. FindSprite stands apart and
 * shares one static SpritesHandler among its callers, so each set it finds replaces the one
 * before.
 */
#include "framework/resources/RenderExtensions.h"

#include <algorithm>
#include <array>
#include <vector>

#include "framework/foundation/core/Log.h"
#include "framework/resources/ResLoader.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Ostrel {

namespace {

// The world box around `points` put through the object's transform.
std::optional<RenderBounds> WorldBox(const Engine::Transform* transform, const std::vector<Engine::Vector3>& points) {
    // No points means no box, rather than a box of size zero at the origin.
    if (points.empty()) return std::nullopt;
    RenderBounds box;
    bool first = true;
    for (const Engine::Vector3& local : points) {
        const Engine::Vector3 p = transform != nullptr ? transform->TransformPoint(local) : local;
        // The first point seeds both ends; starting from zero would pull the origin into the box
        // of an object far away from it.
        if (first) {
            box.min = box.max = p;
            first = false;
            continue;
        }
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

// The eight corners of the mesh's own box: the world box of a rotated mesh
// is the box around its local box, as renderers give it.
std::vector<Engine::Vector3> LocalCorners(const std::vector<Engine::Vector3>& vertices) {
    if (vertices.empty()) return {};
    Engine::Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Engine::Vector3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    std::vector<Engine::Vector3> corners;
    // The three low bits of i choose low or high for x, y and z: i = 5 (binary 101) gives hi.x,
    // lo.y, hi.z.
    for (int i = 0; i < 8; ++i)
        corners.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    return corners;
}

} // namespace

std::shared_ptr<Engine::Material> RenderExtensions::GetMaterial(const MeshRenderer* render) {
    return render != nullptr ? render->sharedMaterial() : nullptr;
}

std::shared_ptr<Engine::Mesh> RenderExtensions::GetMesh(const MeshFilter* filter) {
    return filter != nullptr ? filter->sharedMesh() : nullptr;
}

std::optional<RenderBounds> RenderExtensions::GetRendererBounds(Engine::SceneObject* object) {
    if (object == nullptr) return std::nullopt;
    const Engine::Transform* transform = object->transform();
    // The mesh renderer takes precedence: an object that has one but no mesh gives no bounds, even
    // with a sprite renderer beside it.
    if (object->GetComponent<MeshRenderer>() != nullptr) {
        const MeshFilter* filter = object->GetComponent<MeshFilter>();
        const std::shared_ptr<Engine::Mesh> mesh = GetMesh(filter);
        if (!mesh) return std::nullopt;
        return WorldBox(transform, LocalCorners(mesh->vertices()));
    }
    if (const SpriteRenderer* sprites = object->GetComponent<SpriteRenderer>()) {
        const std::shared_ptr<Engine::Sprite>& sprite = sprites->sprite();
        // The check on pixels per unit also guards the divisions below.
        if (!sprite || sprite->pixelsPerUnit() <= 0) return std::nullopt;
        const float ppu = sprite->pixelsPerUnit();
        const Engine::Vector2 pivot = sprite->pivotPixels();
        // The pivot becomes the local origin. A sprite of 100 x 50 pixels with its pivot at (50,
        // 25) and 100 pixels per unit reaches from (-0.5, -0.25) to (0.5, 0.25).
        const float left = -pivot.x / ppu, bottom = -pivot.y / ppu;
        const float right = left + sprite->rect().width / ppu, top = bottom + sprite->rect().height / ppu;
        return WorldBox(transform, {{left, bottom, 0}, {right, bottom, 0}, {left, top, 0}, {right, top, 0}});
    }
    return std::nullopt;
}

// A zero result can also come from a mesh whose points coincide; call GetRendererBounds to tell
// that from a missing renderer.
Engine::Vector3 RenderExtensions::GetMeshSize(Engine::SceneObject* objRoot) {
    const std::optional<RenderBounds> bounds = GetRendererBounds(objRoot);
    return bounds ? bounds->size() : Engine::Vector3{};
}

// Each object weighs the same whatever its size, so this is not the centre of the common box:
// centres at x = 0, 0 and 6 give 2.
Engine::Vector3 RenderExtensions::GetMeshCenter(Engine::SceneObject* objRoot) {
    if (objRoot == nullptr) return {};
    Engine::Vector3 sum{};
    int count = 0;
    std::vector<Engine::SceneObject*> seen;
    auto visit = [&](Engine::SceneObject* object) {
        // An object can turn up more than once, through the direct visit to the root and the two
        // searches; counting it again would shift the mean towards it.
        if (std::find(seen.begin(), seen.end(), object) != seen.end()) return;
        seen.push_back(object);
        if (const std::optional<RenderBounds> bounds = GetRendererBounds(object)) {
            sum = sum + bounds->center();
            ++count;
        }
    };
    visit(objRoot);
    for (const MeshRenderer* r : objRoot->GetComponentsInChildren<MeshRenderer>()) visit(r->sceneObject());
    for (const SpriteRenderer* r : objRoot->GetComponentsInChildren<SpriteRenderer>()) visit(r->sceneObject());
    // Leaving here also keeps the division below from running with a count of zero.
    if (count == 0) {
        Log::e("GetMeshCenter: no renderer on " + objRoot->name());
        return {};
    }
    return sum * (1.0f / static_cast<float>(count));
}

SpritesHandler& RenderExtensions::globalSprHandler() {
    static SpritesHandler handler;
    return handler;
}

std::shared_ptr<Engine::Sprite> RenderExtensions::FindSprite(ResLoader* loader, const std::string& assetName,
                                                            const std::string& spriteName) {
    if (loader == nullptr) return nullptr;
    // The sprite's own name is tried first, so the set is loaded only when that fails.
    if (auto sprite = Engine::AssetCast<Engine::Sprite>(loader->LoadSync(spriteName))) return sprite;
    auto set = Engine::AssetCast<SpritesData>(loader->LoadSync(assetName));
    if (!set) return nullptr;
    // Reached only with a valid set; a failed lookup leaves the shared handler with its earlier
    // one. Code that uses globalSprHandler() directly finds its set replaced after this call.
    globalSprHandler().SetData({set});
    return globalSprHandler().FindSprite(spriteName);
}

} // namespace Ostrel
