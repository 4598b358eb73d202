/*
 * Limits hit-testing and visibility to the rects of masking objects. The two raycast filters let
 * the point through while switched off; otherwise they ask RectTransformUtility whether it falls
 * inside their own rect. The visibility test instead walks up the parents and compares world-space
 * boxes.
 */
#include "platform/ui/Mask.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Engine {

void Mask::DeclareFields(FieldList<Mask>& f) { f.Add("showMaskGraphic", &Mask::m_ShowMaskGraphic); }

bool Mask::MaskEnabled() const { return isActiveAndEnabled() && sceneObject()->GetComponent<Graphic>() != nullptr; }

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!MaskEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(RectTransform::Of(sceneObject()), screenPoint, eventCamera);
}

bool RectClip::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(RectTransform::Of(sceneObject()), screenPoint, eventCamera);
}

namespace {
// Seeds the extremes with the first corner, then widens them, so a rotated rect gets its enclosing
// upright box: a 100 x 100 square turned 45 degrees about z gives one about 141 wide.
Rect WorldBounds(const RectTransform* rt) {
    auto c = rt->GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& v : c) {
        x0 = std::min(x0, v.x); x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y); y1 = std::max(y1, v.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}
} // namespace

// Starts at the parent, so a mask on the graphic's own object does not count. Each active mask is
// compared separately with the graphic's whole bounds.
bool RectClip::IsVisibleThroughMasks(const Graphic* g) {
    if (!g) return false;
    RectTransform* own = RectTransform::Of(g->sceneObject());
    if (!own) return false;
    Rect bounds = WorldBounds(own);
    for (Transform* t = g->transform()->parent(); t; t = t->parent()) {
        SceneObject* go = t->sceneObject();
        bool clips = false;
        if (auto* m = go->GetComponent<RectClip>(); m && m->isActiveAndEnabled()) clips = true;
        if (auto* m = go->GetComponent<Mask>(); m && m->MaskEnabled()) clips = true;
        if (clips && !WorldBounds(RectTransform::Of(go)).Overlaps(bounds)) return false;
    }
    return true;
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Mask)
ENGINE_REGISTER_FIELDS(Engine::Mask)
ENGINE_REGISTER_COMPONENT(Engine::RectClip)
