/*
 * Works out rects from anchors and parent size, and keeps the Transform's local position in step
 * with the anchored position. Sync decides which of the two follows the other, using the position
 * remembered in m_LastLocal and the m_Bound flag. The layout setters lead to the same order: Sync,
 * change the field, WriteLocal. World-space and screen queries settle the parent chain before
 * using the transform's matrices, then work in the rect's local space where they can.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/engine/serialize/Fields.h"

#include <cmath>
#include <vector>

namespace Engine {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 XY(Vector3 v) { return {v.x, v.y}; }
// Exact comparison: m_LastLocal holds the value last written to or read from the transform, so
// even a tiny direct move counts as one.
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

} // namespace

RectTransform* RectTransform::Create(std::string name, Transform* parent) {
    SceneObject* go = SceneObject::Create(std::move(name), parent);
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Create(std::string name, RectTransform* parent) {
    // The conditional has type Transform*, so this reaches the other overload and does not call
    // itself.
    return Create(std::move(name), parent ? parent->transform() : nullptr);
}

RectTransform* RectTransform::Of(const SceneObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }
RectTransform* RectTransform::Of(const Component* c) { return c ? Of(c->sceneObject()) : nullptr; }

RectTransform* RectTransform::Ensure(SceneObject* go) {
    if (!go) return nullptr;
    if (RectTransform* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

void RectTransform::Awake() { Sync(); }

// The file's anchoredPosition goes into m_FileAnchored, where NaN means none was given. Nothing is
// computed from it until Sync, which is why field order does not matter.
void RectTransform::DeclareFields(FieldList<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::m_AnchorMin)
        .Add("anchorMax", &RectTransform::m_AnchorMax)
        .Add("pivot", &RectTransform::m_Pivot)
        .Add("sizeDelta", &RectTransform::m_SizeDelta)
        .Add("anchoredPosition", &RectTransform::m_FileAnchored);
}

// Looks at the direct parent only; a plain object in between ends the chain of rects.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? p->sceneObject()->GetComponent<RectTransform>() : nullptr;
}

// Recomputed on each call, recursing upwards until a driving canvas or a missing parent rect.
// Example: parent width 800, anchors 0.25 to 0.75 and sizeDelta 20 give 800 x 0.5 + 20 = 420; with
// pivot 0.5 the rect starts at x -210.
Rect RectTransform::rect() const {
    Vector2 size;
    const Canvas* canvas = sceneObject()->GetComponent<Canvas>();
    if (canvas && canvas->DrivesRect()) {
        size = canvas->DrivenSize();
    } else {
        RectTransform* p = parentRect();
        Vector2 parentSize = p ? p->rect().size() : Vector2::zero();
        size = Mul(parentSize, m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    }
    Vector2 pos = -Mul(m_Pivot, size);
    return {pos, size};
}

// Example: a parent 800 wide with pivot 0.5 starts at x -400; anchors 0 to 1 with pivot 0.25 give
// the fraction 0.25, so the reference is -400 + 200 = -200.
Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return Vector2::zero();
    Rect pr = p->rect();
    Vector2 f = m_AnchorMin + Mul(m_AnchorMax - m_AnchorMin, m_Pivot);
    return pr.position() + Mul(pr.size(), f);
}

// Pushes the anchored position into the transform, keeping z and skipping the write when x and y
// already match. Remembering the written value lets the next Sync tell a direct move from a parent
// change.
void RectTransform::WriteLocal() const {
    Vector3 lp = transform()->localPosition();
    Vector2 want = AnchorReference() + m_AnchoredPosition;
    if (!Same(XY(lp), want)) transform()->localPosition({want.x, want.y, lp.z});
    m_LastLocal = want;
    m_Bound = true;
}

void RectTransform::Sync() const {
    const Canvas* canvas = sceneObject()->GetComponent<Canvas>();
    if (canvas && canvas->DrivesRect()) {
        // The canvas places the object here, so the anchored position is derived from the result
        // and not applied to it.
        canvas->ApplyPlacement();
        m_LastLocal = XY(transform()->localPosition());
        m_AnchoredPosition = m_LastLocal - AnchorReference();
        m_Bound = true;
        return;
    }
    Vector2 cur = XY(transform()->localPosition());
    if (!m_Bound) {
        // First settling. The anchored position is the file's when it gave
        // one; an object nobody placed yet (local x and y still zero, as a
        // file without a transform position leaves it) takes the default of
        // zero, its pivot on the anchor reference, whatever the anchors are.
        // Only a transform placed already (a parked object) is adopted below.
        bool fromFile = !std::isnan(m_FileAnchored.x) && !std::isnan(m_FileAnchored.y);
        Vector2 file = m_FileAnchored;
        m_FileAnchored = {NAN, NAN};
        if (fromFile || Same(cur, Vector2::zero())) {
            m_AnchoredPosition = fromFile ? file : Vector2::zero();
            WriteLocal();
            return;
        }
    }
    m_FileAnchored = {NAN, NAN};
    // Example: with the reference at 100 and a last position of 130, code moving the object to 150
    // turns the anchored position from 30 into 50. A direct move wins even if the parent changed
    // too.
    if (!m_Bound || !Same(cur, m_LastLocal)) {
        // Placed before its first settling, or moved directly since: adopt
        // the position.
        m_AnchoredPosition = cur - AnchorReference();
        m_LastLocal = cur;
        m_Bound = true;
        return;
    }
    // Nobody moved the object, so it follows its parent. Anchored at the right edge with offset
    // -30, it goes from 370 to 470 when a centred parent grows from 800 to 1000 wide.
    WriteLocal();
}

// Ancestors must be settled as well, since a stale local position in one of them would shift this
// rect's world matrix.
void RectTransform::SyncChain() const {
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

// Sync must come first in these setters: it turns a pending direct move into an anchored position
// against the old layout. Without it WriteLocal would overwrite that move.
void RectTransform::anchorMin(Vector2 v) { Sync(); m_AnchorMin = v; WriteLocal(); }
void RectTransform::anchorMax(Vector2 v) { Sync(); m_AnchorMax = v; WriteLocal(); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) { Sync(); m_AnchorMin = min; m_AnchorMax = max; WriteLocal(); }
// With coinciding anchors the pivot does not affect the reference, so the object stays put and its
// rect shifts: at width 100, pivot 0.5 to 0 changes the span from -50..50 to 0..100.
void RectTransform::pivot(Vector2 v) { Sync(); m_Pivot = v; WriteLocal(); }
void RectTransform::sizeDelta(Vector2 v) { Sync(); m_SizeDelta = v; WriteLocal(); }

Vector2 RectTransform::anchoredPosition() const { Sync(); return m_AnchoredPosition; }
void RectTransform::anchoredPosition(Vector2 v) { Sync(); m_AnchoredPosition = v; WriteLocal(); }
Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, transform()->localPosition().z};
}
void RectTransform::anchoredPosition3D(Vector3 v) {
    anchoredPosition({v.x, v.y});
    // Read back after the x and y update so that writing z keeps them. Sync compares x and y only,
    // so this write is not taken for a move.
    Vector3 lp = transform()->localPosition();
    transform()->localPosition({lp.x, lp.y, v.z});
}

// Example: anchored position 20, sizeDelta 100 and pivot 0.5 give offsets -30 and 70.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(m_SizeDelta, m_Pivot); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(m_SizeDelta, Vector2::one() - m_Pivot); }

// Moves the lower-left corner while the upper-right stays. From offsets -30 and 70, setting -10
// gives d = 20, sizeDelta 80 and anchored position 30, so offsetMax is still 30 + 40 = 70.
void RectTransform::offsetMin(Vector2 v) {
    Sync();
    Vector2 d = v - (m_AnchoredPosition - Mul(m_SizeDelta, m_Pivot));
    m_SizeDelta -= d;
    m_AnchoredPosition += Mul(d, Vector2::one() - m_Pivot);
    WriteLocal();
}

void RectTransform::offsetMax(Vector2 v) {
    Sync();
    Vector2 d = v - (m_AnchoredPosition + Mul(m_SizeDelta, Vector2::one() - m_Pivot));
    m_SizeDelta += d;
    // Weighted by the pivot, not its complement as in offsetMin, because here the lower-left
    // corner has to stay.
    m_AnchoredPosition += Mul(d, m_Pivot);
    WriteLocal();
}

// Solves the size formula for sizeDelta: width 300 in a parent 800 wide with anchors 0 to 1 needs
// 300 - 800 = -500.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    RectTransform* p = parentRect();
    Vector2 parentSize = p ? p->rect().size() : Vector2::zero();
    Vector2 sd = m_SizeDelta;
    if (axis == RectAxis::Horizontal) sd.x = size - parentSize.x * (m_AnchorMax.x - m_AnchorMin.x);
    else sd.y = size - parentSize.y * (m_AnchorMax.y - m_AnchorMin.y);
    sizeDelta(sd);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    SyncChain();
    std::array<Vector3, 4> c = GetLocalCorners();
    Matrix4 m = transform()->localToWorldMatrix();
    for (Vector3& v : c) v = m.MultiplyPoint3x4(v);
    return c;
}

Vector3 RectTransform::WorldToLocal(Vector3 world) const {
    SyncChain();
    return transform()->InverseTransformPoint(world);
}

Vector3 RectTransform::LocalToWorld(Vector3 local) const {
    SyncChain();
    return transform()->TransformPoint(local);
}

// ---- RectTransformUtility ---------------------------------------------------

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 screen) {
    if (cam) return cam->ScreenPointToRay({screen.x, screen.y, 0});
    // Starts far back on z so that planes beyond that depth lie ahead of the ray; one further back
    // is reported as a miss.
    return {Vector3(screen.x, screen.y, -100000.0f), Vector3::forward()};
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
    if (!cam) return {world.x, world.y};
    Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* cam, Vector3& world) {
    if (!rect) return false;
    rect->SyncChain();
    Transform* t = rect->transform();
    Vector3 normal = t->rotation() * Vector3::back();
    Vector3 planePoint = t->position();
    Ray ray = ScreenPointToRay(cam, screen);
    float denom = Vector3::Dot(ray.direction, normal);
    // The ray runs almost parallel to the plane, as with a rect seen edge-on, and the division
    // below would blow up. The normal's sign does not matter, since it cancels in the quotient.
    if (std::fabs(denom) < 1e-6f) return false;
    float dist = Vector3::Dot(planePoint - ray.origin, normal) / denom;
    if (dist < 0) return false;
    world = ray.GetPoint(dist);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* cam, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, world)) return false;
    // Relies on the call above having settled the chain.
    Vector3 l = rect->transform()->InverseTransformPoint(world);
    local = {l.x, l.y};
    return true;
}

// Testing in local space makes rotated and scaled rects work without special cases. A null rect or
// a missed plane returns before the rect is read.
bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, cam, local)) return false;
    Rect r = rect->rect();
    // Edges inclusive on both sides: a point on the border is inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::RectTransform)
ENGINE_REGISTER_FIELDS(Engine::RectTransform)
