/*
 * Keeps a camera's own texture up to date while drawing it as seldom as it can. Awake makes the
 * texture and hands it to the camera; if that fails, m_Camera stays empty and LateUpdate returns
 * at once. LateUpdate then switches the camera on or off by comparing two lists of numbers from
 * DescribeView: m_Drawn for the picture in the texture and m_Pending for the view now. The
 * texture's render count tells whether a draw has happened since the last look, and a draw turns
 * m_Pending into m_Drawn.
 */
#include "game/woodblock/WoodRenderTarget.h"

#include <bit>
#include <functional>
#include <string>

#include "framework/foundation/core/Log.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/graphics/WorldRenderer.h"
#include "platform/ui/Camera.h"

namespace Corbell::Game {

namespace {
// A picture of the board needs no more; larger ones cost every drawn frame.
constexpr int kMaxSide = 2048;

// Appends values of many types to one flat list of 64-bit numbers. Lists are compared position by
// position, so values must go in with a fixed order. Integers and bools are cast to std::uint64_t
// by the callers, because a plain int would be ambiguous between the integer and the float
// overload.
struct View {
    std::vector<std::uint64_t>& out;
    void Add(std::uint64_t v) { out.push_back(v); }
    // Stored by bit pattern, so the comparison is exact: the smallest movement counts as a change.
    void Add(float v) { out.push_back(std::bit_cast<std::uint32_t>(v)); }
    void Add(const void* p) { out.push_back(reinterpret_cast<std::uintptr_t>(p)); }
    void Add(const std::string& s) { out.push_back(std::hash<std::string>{}(s)); }
    void Add(Engine::Vector4 v) { Add(v.x), Add(v.y), Add(v.z), Add(v.w); }
    void Add(Engine::Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    void Add(const Engine::Rect& r) { Add(r.x), Add(r.y), Add(r.width), Add(r.height); }
    void Add(const Engine::Matrix4& m) {
        for (float v : m.m) Add(v);
    }
    void Add(const Engine::Material* m) {
        // The cast picks the pointer overload; without it the call would choose this same overload
        // and never end.
        Add(static_cast<const void*>(m));
        if (!m) return;
        Add(static_cast<const void*>(m->shader().get()));
        for (const auto& [name, v] : m->floats()) Add(name), Add(v);
        for (const auto& [name, v] : m->vectors()) Add(name), Add(v);
        for (const auto& [name, slot] : m->textures()) Add(name), Add(static_cast<const void*>(slot.texture.get()));
    }
};

// The sprite's picture lies wholly beside the camera's view (all in front of it).
bool OutsideTheView(const Engine::Camera& camera, const Engine::SpriteRenderer& r, const Engine::Matrix4& placement) {
    const Engine::Sprite* picture = r.sprite().get();
    // A renderer without a sprite has nothing to draw, so it counts as outside.
    if (!picture) return true;
    const float ppu = picture->pixelsPerUnit() > 0 ? picture->pixelsPerUnit() : 100.0f;
    const float w = picture->rect().width / ppu, h = picture->rect().height / ppu;
    const Engine::Vector2 pivot = picture->pivot();
    // The corners in local units, measured from the pivot: 200 pixels at 100 per unit with pivot
    // 0.5 give x from -1 to 1.
    const float xs[2] = {-pivot.x * w, (1 - pivot.x) * w}, ys[2] = {-pivot.y * h, (1 - pivot.y) * h};
    // A sprite is outside only if its four corners lie beyond the same edge. One corner left of
    // the view and another right of it means the picture may cross the view, so it is kept.
    bool left = true, right = true, below = true, above = true;
    for (float x : xs)
        for (float y : ys) {
            const Engine::Vector3 v = camera.WorldToViewportPoint(placement.MultiplyPoint3x4(Engine::Vector3(x, y, 0)));
            // With perspective, a corner at or before the near plane has no usable viewport point,
            // so the sprite is taken as visible.
            if (!camera.orthographic() && v.z <= camera.nearClipPlane()) return false;
            left = left && v.x < 0, right = right && v.x > 1, below = below && v.y < 0, above = above && v.y > 1;
        }
    return left || right || below || above;
}

} // namespace

void WoodRenderTarget::DeclareFields(Engine::FieldList<WoodRenderTarget>& f) {
    f.Add("width", &WoodRenderTarget::width).Add("height", &WoodRenderTarget::height);
}

void WoodRenderTarget::Awake() {
    Engine::Camera* camera = sceneObject()->GetComponent<Engine::Camera>();
    if (!camera) {
        Ostrel::Log::e("WoodRenderTarget: no camera on " + sceneObject()->name());
        return;
    }
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        Ostrel::Log::e("WoodRenderTarget: refused size " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    m_Texture = std::make_shared<Engine::RenderTexture>(width, height, 16);
    camera->targetTexture(m_Texture);
    m_Camera = camera;
}

bool WoodRenderTarget::DescribeView(const Engine::Camera& camera, std::vector<std::uint64_t>& out) {
    out.clear();
    if (camera.clearFlags() != Engine::CameraClearFlags::SolidColor &&
        camera.clearFlags() != Engine::CameraClearFlags::Skybox)
        return false; // each picture adds to the last
    View view{out};
    const Engine::RenderTexture* target = camera.targetTexture().get();
    view.Add(static_cast<const void*>(target));
    if (target)
        view.Add(static_cast<std::uint64_t>(target->width())), view.Add(static_cast<std::uint64_t>(target->height()));
    view.Add(camera.transform()->localToWorldMatrix());
    view.Add(static_cast<std::uint64_t>(camera.orthographic())), view.Add(camera.orthographicSize());
    view.Add(camera.fieldOfView()), view.Add(camera.nearClipPlane()), view.Add(camera.farClipPlane());
    view.Add(camera.rect()), view.Add(camera.backgroundColor());
    view.Add(static_cast<std::uint64_t>(camera.clearFlags()));
    for (Engine::WorldRenderer* r : Engine::Object::FindAll<Engine::WorldRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        const int layer = r->sceneObject()->layer();
        // The range check comes first because shifting by a negative number or by more than 31 is
        // undefined.
        if (layer < 0 || layer > 31 || (camera.cullingMask() & (1 << layer)) == 0) continue;
        const auto* sprite = dynamic_cast<const Engine::SpriteRenderer*>(r);
        if (!sprite) return false;
        const Engine::Matrix4 placement = r->transform()->localToWorldMatrix();
        if (OutsideTheView(camera, *sprite, placement)) continue; // draws nothing
        view.Add(static_cast<std::uint64_t>(r->id()));
        view.Add(placement);
        view.Add(r->sortingLayerName()), view.Add(static_cast<std::uint64_t>(r->sortingOrder()));
        view.Add(sprite->color());
        // Packs both flips into one number: 2 for x alone, 1 for y alone, 3 for both.
        view.Add(static_cast<std::uint64_t>(sprite->flipX()) * 2 + static_cast<std::uint64_t>(sprite->flipY()));
        const Engine::Sprite* picture = sprite->sprite().get();
        view.Add(static_cast<const void*>(picture));
        if (picture) {
            view.Add(static_cast<const void*>(picture->texture().get()));
            view.Add(picture->rect()), view.Add(picture->pixelsPerUnit());
            view.Add(picture->pivot().x), view.Add(picture->pivot().y);
        }
        view.Add(r->drawnMaterial());
    }
    return true;
}

void WoodRenderTarget::LateUpdate() {
    Engine::Camera* camera = m_Camera.Get();
    if (!camera || !m_Texture || camera->targetTexture() != m_Texture) return;
    const int count = m_Texture->renderCount();
    if (camera->enabled() && count == m_SeenRenderCount) {
        // Nothing showed the texture last frame: it stays free to draw the
        // next time it is shown, and nothing is described meanwhile.
        m_Drawn.clear();
        return;
    }
    if (count != m_SeenRenderCount) {
        m_SeenRenderCount = count;
        // While the texture is shown frame after frame, m_Pending was filled just before the draw
        // that raised the count, so it describes that picture. Swapping reuses both buffers;
        // DescribeView empties the old one.
        m_Drawn.swap(m_Pending);
    }
    const bool described = DescribeView(*camera, m_Pending);
    // A description given up half-way must not pass for a drawn view later; empty means unknown.
    if (!described) m_Pending.clear();
    // A still view ends up here with equal lists and the camera off. The count then stands still,
    // but the test above needs an enabled camera, so the comparison goes on each frame until
    // something moves.
    camera->enabled(!described || m_Drawn.empty() || m_Pending != m_Drawn);
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::WoodRenderTarget)
ENGINE_REGISTER_FIELDS(Corbell::Game::WoodRenderTarget)
