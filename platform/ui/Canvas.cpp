/*
 * Works out how large a canvas is, where it stands and in what order it sorts, and what canvas
 * groups do to the objects below them. A canvas finds its parent by walking up the transforms, and
 * nested canvases defer to their root for scale factor, overlay state and event camera. For a root
 * in a screen-space mode, PixelSize() feeds the scaler, whose factor gives both DrivenSize() and
 * the scale that ApplyPlacement() writes to the transform. These answers are computed anew on each
 * call, so changes to the hierarchy or the screen need no notification.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LiveComponents.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/engine/serialize/Fields.h"

#include <cmath>

namespace Engine {

ENGINE_ENUM_NAMES(RenderMode, {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                  {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"}, {RenderMode::WorldSpace, "WorldSpace"})
ENGINE_ENUM_NAMES(CanvasScaler::ScaleMode, {CanvasScaler::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                  {CanvasScaler::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
                  {CanvasScaler::ScaleMode::ConstantPhysicalSize, "ConstantPhysicalSize"})
ENGINE_ENUM_NAMES(CanvasScaler::ScreenMatchMode, {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                  {CanvasScaler::ScreenMatchMode::Expand, "Expand"}, {CanvasScaler::ScreenMatchMode::Shrink, "Shrink"})
ENGINE_ENUM_NAMES(CanvasScaler::Unit, {CanvasScaler::Unit::Centimeters, "Centimeters"},
                  {CanvasScaler::Unit::Millimeters, "Millimeters"}, {CanvasScaler::Unit::Inches, "Inches"},
                  {CanvasScaler::Unit::Points, "Points"}, {CanvasScaler::Unit::Picas, "Picas"})

void Canvas::DeclareFields(FieldList<Canvas>& f) {
    f.Add("renderMode", &Canvas::m_RenderMode)
        .Add("worldCamera", &Canvas::m_WorldCamera)
        .Add("planeDistance", &Canvas::m_PlaneDistance)
        .Add("sortingOrder", &Canvas::m_SortingOrder)
        .Add("overrideSorting", &Canvas::m_OverrideSorting)
        .Add("pixelPerfect", &Canvas::m_PixelPerfect)
        .Add("scaleFactor", &Canvas::m_ScaleFactor)
        .Add("referencePixelsPerUnit", &Canvas::m_ReferencePixelsPerUnit);
}


void CanvasScaler::DeclareFields(FieldList<CanvasScaler>& f) {
    f.Add("uiScaleMode", &CanvasScaler::m_ScaleMode)
        .Add("scaleFactor", &CanvasScaler::m_ScaleFactor)
        .Add("referenceResolution", &CanvasScaler::m_ReferenceResolution)
        .Add("screenMatchMode", &CanvasScaler::m_MatchMode)
        .Add("matchWidthOrHeight", &CanvasScaler::m_Match)
        .Add("physicalUnit", &CanvasScaler::m_Unit)
        .Add("fallbackScreenDPI", &CanvasScaler::m_FallbackDpi)
        .Add("defaultSpriteDPI", &CanvasScaler::m_SpriteDpi)
        .Add("referencePixelsPerUnit", &CanvasScaler::m_ReferencePixelsPerUnit);
}

void CanvasGroup::DeclareFields(FieldList<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::m_Alpha)
        .Add("interactable", &CanvasGroup::m_Interactable)
        .Add("blocksRaycasts", &CanvasGroup::m_BlocksRaycasts)
        .Add("ignoreParentGroups", &CanvasGroup::m_IgnoreParentGroups);
}

// Every canvas is on the live list from construction to destruction, copies
// (Instantiate) included; the copy takes every setting member by member.
Canvas::Canvas() { LiveComponents<Canvas>::Add(this); }
// The list is written by hand because the copy must also register itself. A member added to Canvas
// has to be added here too, or copies will silently start with its default.
Canvas::Canvas(const Canvas& other)
    : Component(other), m_RenderMode(other.m_RenderMode), m_WorldCamera(other.m_WorldCamera),
      m_PlaneDistance(other.m_PlaneDistance), m_SortingOrder(other.m_SortingOrder),
      m_OverrideSorting(other.m_OverrideSorting), m_PixelPerfect(other.m_PixelPerfect),
      m_ScaleFactor(other.m_ScaleFactor), m_ReferencePixelsPerUnit(other.m_ReferencePixelsPerUnit) {
    LiveComponents<Canvas>::Add(this);
}
Canvas::~Canvas() { LiveComponents<Canvas>::Remove(this); }

// Layout passes start from the canvas's RectTransform, so one must exist before the canvas is
// used.
void Canvas::Awake() { RectTransform::Ensure(sceneObject()); }

Camera* Canvas::worldCamera() const { return m_WorldCamera.Get(); }
void Canvas::worldCamera(Camera* cam) { m_WorldCamera = cam; }

Canvas* Canvas::parentCanvas() const {
    // The search starts at the parent, so a canvas never finds itself and the climb in
    // rootCanvas() ends.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (Canvas* c = t->sceneObject()->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = c->parentCanvas()) c = p;
    return const_cast<Canvas*>(c);
}

const Canvas* Canvas::sortingCanvas() const {
    const Canvas* c = this;
    // Climbs until a canvas overrides sorting or has no parent. With root A, nested B overriding
    // and C below B, C sorts with B's order and A's is not consulted.
    while (!c->m_OverrideSorting) {
        Canvas* p = c->parentCanvas();
        if (!p) break;
        c = p;
    }
    return c;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    // The root is its own root, so this recursion goes one level deep at most.
    if (root != this) return root->scaleFactor();
    // A world-space root skips the scaler even when one is enabled and uses the stored factor.
    if (m_RenderMode != RenderMode::WorldSpace) {
        CanvasScaler* scaler = sceneObject()->GetComponent<CanvasScaler>();
        if (scaler && scaler->enabled()) return scaler->ComputeScaleFactor(PixelSize());
    }
    return m_ScaleFactor;
}

bool Canvas::IsOverlay() const {
    const Canvas* root = rootCanvas();
    // Only the root's mode counts; a mode set on a nested canvas has no effect here.
    return root->m_RenderMode == RenderMode::ScreenSpaceOverlay ||
           (root->m_RenderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera());
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    // This test comes first so that camera mode without a camera yields null. Past it, a root
    // without a camera can only be in world space, which is the one case that reaches the main
    // camera.
    if (root->IsOverlay()) return nullptr;
    if (Camera* c = root->worldCamera()) return c;
    return Camera::main();
}

bool Canvas::IsShown() const {
    for (const Canvas* c = this; c; c = c->parentCanvas()) {
        if (!c->enabled() || !c->sceneObject()->activeInTree()) return false;
    }
    return true;
}

bool Canvas::DrivesRect() const { return m_RenderMode != RenderMode::WorldSpace && isRootCanvas(); }

Vector2 Canvas::PixelSize() const {
    if (m_RenderMode == RenderMode::ScreenSpaceCamera) {
        if (Camera* cam = worldCamera()) {
            // Only the size is taken; a camera rect that starts away from the screen's corner does
            // not shift the result.
            Rect r = cam->pixelRect();
            return r.size();
        }
    }
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// A 1920x1080 screen with a factor of 2.4 gives a rect of 800x450 canvas units. The division
// relies on scaleFactor() being above zero, which both its setter and the scaler ensure.
Vector2 Canvas::DrivenSize() const { return PixelSize() / scaleFactor(); }

void Canvas::ApplyPlacement() const {
    if (!DrivesRect()) return;
    Transform* t = transform();
    float s = scaleFactor();
    Camera* cam = m_RenderMode == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
    if (!cam) {
        Vector2 px = PixelSize();
        t->rotation(Quaternion::identity());
        t->position({px.x * 0.5f, px.y * 0.5f, 0});
        Transform* parent = t->parent();
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // The parent's world scale is divided out so that the canvas ends up with world scale s
        // whatever it hangs under. A parent axis scaled to 0 is treated as 1 to avoid dividing by
        // zero.
        t->localScale({s / (ps.x != 0 ? ps.x : 1), s / (ps.y != 0 ? ps.y : 1), s / (ps.z != 0 ? ps.z : 1)});
        return;
    }
    Transform* ct = cam->transform();
    float pixelH = cam->pixelRect().height;
    // Height of the view in world units at the canvas plane. With a 60 degree view at distance 100
    // it is about 115.5, so over 1080 pixels one pixel spans about 0.107 units.
    float viewH = cam->orthographic() ? 2.0f * cam->orthographicSize()
                                      : 2.0f * m_PlaneDistance * std::tan(cam->fieldOfView() * 0.5f * MathF::Deg2Rad);
    float worldPerPixel = pixelH > 0 ? viewH / pixelH : 1.0f;
    // Centre of the camera's view at planeDistance.
    Vector3 centre = cam->ViewportToWorldPoint({0.5f, 0.5f, m_PlaneDistance});
    t->rotation(ct->rotation());
    t->position(centre);
    // One canvas unit covers s pixels, and each pixel covers worldPerPixel units, so the product
    // is the world size of a canvas unit.
    float k = worldPerPixel * s;
    Transform* parent = t->parent();
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    t->localScale({k / (ps.x != 0 ? ps.x : 1), k / (ps.y != 0 ? ps.y : 1), k / (ps.z != 0 ? ps.z : 1)});
}

std::vector<Canvas*> Canvas::AllCanvases() { return LiveComponents<Canvas>::InSearchOrder(); }

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : AllCanvases()) {
        // Passes start at root canvases only; a nested canvas does not start one of its own.
        if (c->isRootCanvas()) LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(c));
    }
}

// ---- CanvasScaler -------------------------------------------------------------

float CanvasScaler::ComputeScaleFactor(Vector2 px) const {
    float f = 1.0f;
    switch (m_ScaleMode) {
    case ScaleMode::ConstantPixelSize:
        f = m_ScaleFactor;
        break;
    case ScaleMode::ScaleWithScreenSize: {
        // Without a usable reference or pixel size there is no ratio and no logarithm to take, so
        // the factor stays 1.
        if (m_ReferenceResolution.x <= 0 || m_ReferenceResolution.y <= 0 || px.x <= 0 || px.y <= 0) break;
        float sx = px.x / m_ReferenceResolution.x;
        float sy = px.y / m_ReferenceResolution.y;
        switch (m_MatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending the logarithms makes doubling on one axis cancel halving on the other. For
            // 1600x300 pixels against 800x600, the ratios 2 and 0.5 become 1 and -1; a match of
            // 0.5 gives 2^0, a factor of 1, where a plain average would give 1.25.
            float lw = std::log2(sx), lh = std::log2(sy);
            f = std::pow(2.0f, lw + (lh - lw) * m_Match);
            break;
        }
        // The smaller ratio keeps the canvas at least as large as the reference on both axes:
        // 1600x600 pixels against 800x600 gives 1 and a 1600x600 canvas.
        case ScreenMatchMode::Expand: f = std::fmin(sx, sy); break;
        // The larger ratio keeps it no larger than the reference: the same screen gives 2 and an
        // 800x300 canvas.
        case ScreenMatchMode::Shrink: f = std::fmax(sx, sy); break;
        }
        break;
    }
    case ScaleMode::ConstantPhysicalSize: {
        // A reported density of 0 or less counts as unknown and uses the fallback.
        float dpi = Screen::dpi() > 0 ? Screen::dpi() : m_FallbackDpi;
        float perInch = 72.0f;
        switch (m_Unit) {
        case Unit::Centimeters: perInch = 2.54f; break;
        case Unit::Millimeters: perInch = 25.4f; break;
        case Unit::Inches: perInch = 1.0f; break;
        case Unit::Points: perInch = 72.0f; break;
        case Unit::Picas: perInch = 6.0f; break;
        }
        // Pixels per inch over units per inch gives pixels per unit: at 96 dpi a point is 96 / 72,
        // about 1.33 pixels.
        f = dpi / perInch;
        break;
    }
    }
    // Zero, negative, infinite and NaN factors all become 1, since callers divide by the result.
    return f > 0 && std::isfinite(f) ? f : 1.0f;
}

// ---- CanvasGroup --------------------------------------------------------------

namespace {
// Calls fn on the enabled groups of go and its ancestors, nearest first. A null go visits nothing,
// which leaves callers with their starting value.
template <class Fn>
void WalkGroups(const SceneObject* go, Fn&& fn) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->sceneObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            fn(*g);
            // The stop is only noted here, so other groups on the same object still count before
            // the walk ends. A disabled group never gets this far and cannot cut off its parents.
            if (g->ignoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}
} // namespace

// Nested groups multiply: 0.5 inside 0.5 gives 0.25. With no groups the result is 1, fully opaque.
float CanvasGroup::EffectiveAlpha(const SceneObject* go) {
    float a = 1.0f;
    WalkGroups(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject* go) {
    bool ok = true;
    // One refusing group decides the result; a permissive group nearer to the object cannot undo
    // it, except by ignoring its parents.
    WalkGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable(); });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject* go) {
    bool ok = true;
    // Without groups the answer is true, so an object blocks ray casts unless a group turns that
    // off.
    WalkGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts(); });
    return ok;
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Canvas)
ENGINE_REGISTER_COMPONENT(Engine::CanvasScaler)
ENGINE_REGISTER_COMPONENT(Engine::CanvasGroup)
ENGINE_REGISTER_FIELDS(Engine::Canvas)
ENGINE_REGISTER_FIELDS(Engine::CanvasScaler)
ENGINE_REGISTER_FIELDS(Engine::CanvasGroup)
