/*
 * Measures, places and resizes UI rectangles. One static helper projects a target's world corners
 * through the UI camera, RectTransformModify fits its own rect to given points on request, and
 * SizeAdjuster copies another rect's size in every Update. The three do not call each other, and
 * each leaves things unchanged or returns zeros when a transform it needs is absent.
 */
#include "framework/ui/widgets/RectTransformHelper.h"

#include <cmath>

#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/widgets/RectTransformModify.h"
#include "framework/ui/widgets/SizeAdjuster.h"

namespace Ostrel {

using Engine::Vector2;

std::array<Vector2, 2> RectTransformHelper::GetRectTransformViewPort(Engine::RectTransform* target) {
    std::array<Vector2, 2> out{};
    UIMgr* mgr = UIMgr::S();
    UIRoot* root = mgr ? mgr->uiRoot() : nullptr;
    Engine::Camera* cam = root ? root->uiCamera() : nullptr;
    if (!target || !cam) return out;
    // This scratch array is static and overwritten by each call, so results are copied into out.
    m_TempPosArray = target->GetWorldCorners();
    Engine::Vector3 bl = cam->WorldToViewportPoint(m_TempPosArray[0]);
    Engine::Vector3 tr = cam->WorldToViewportPoint(m_TempPosArray[2]);
    out[0] = {bl.x, bl.y};
    out[1] = {tr.x, tr.y};
    return out;
}

void RectTransformModify::Awake() { m_RectTransform = Engine::RectTransform::Ensure(sceneObject()); }

void RectTransformModify::SetLocatingPoints(const std::vector<Vector2>& points) {
    SetLocatingPoints(points, Vector2::zero(), Vector2::zero());
}

void RectTransformModify::SetLocatingPoints(const std::vector<Vector2>& points, Vector2 sizeOffset,
                                            Vector2 positionOffset) {
    if (points.size() < 4) return;
    // Covers a call that arrives before Awake has filled the handle.
    if (!m_RectTransform) m_RectTransform = Engine::RectTransform::Ensure(sceneObject());
    Engine::RectTransform* rt = m_RectTransform.Get();
    if (!rt) return;
    // Points 0 and 2 are taken as opposite corners: (0, 0) and (100, 40) with no offsets give
    // centre (50, 20) and size 100 by 40. Swapping them gives the same result because of fabs.
    Vector2 p0 = points[0], p2 = points[2];
    Vector2 centre = (p0 + p2) * 0.5f + positionOffset;
    rt->transform()->localPosition({centre.x, centre.y, 0});
    rt->sizeDelta({std::fabs(p2.x - p0.x) + sizeOffset.x, std::fabs(p2.y - p0.y) + sizeOffset.y});
}

void SizeAdjuster::DeclareFields(Engine::FieldList<SizeAdjuster>& f) {
    f.Add("m_Target", &SizeAdjuster::m_Target).Add("m_Offset", &SizeAdjuster::m_Offset);
}

void SizeAdjuster::Awake() { m_SelfTransform = Engine::RectTransform::Of(this); }

void SizeAdjuster::Update() {
    Engine::RectTransform* target = m_Target.Get();
    Engine::RectTransform* self = m_SelfTransform.Get();
    if (!target || !self) return;
    // A target of 200 by 50 with offset (10, -10) makes this rect 210 by 40.
    Vector2 size = target->rect().size() + m_Offset;
    self->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, size.x);
    self->SetSizeWithCurrentAnchors(Engine::RectAxis::Vertical, size.y);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::RectTransformModify)
ENGINE_REGISTER_COMPONENT(Ostrel::SizeAdjuster)
ENGINE_REGISTER_FIELDS(Ostrel::SizeAdjuster)
