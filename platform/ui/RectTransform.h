// RectTransform: a rectangle laid out against its parent's rectangle.
//
// Every object keeps its Transform; a RectTransform is a component next to
// it that adds anchors, pivot and size (every object of the UI carries one;
// RectTransform::Create makes such an object, and graphics and canvases add
// one when it is missing).
//
//   rect size        = parent rect size x (anchorMax - anchorMin) + sizeDelta
//   rect (local)     = position -pivot x size, that size (around the pivot)
//   anchor reference = the point of the parent rect at
//                      anchorMin + (anchorMax - anchorMin) x pivot
//   anchoredPosition = local position - anchor reference
//
// The Transform's local position stays the truth for code that moves the
// object directly (parking a panel out of sight): a direct move changes the
// anchored position. When the parent's rect changes instead, the anchored
// position is kept and the local position follows, so a child anchored to
// a corner stays on that corner. Both are settled when the rect is read
// (Sync); a parent without a RectTransform counts as an empty rect at its
// origin. The first settling of an object not placed yet (local x and y
// zero) applies its anchored position, zero unless set. The rect of a root
// canvas is driven by the canvas (Canvas.h).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UIDefs.h"

#include <cmath>

#include <array>
#include <string>

namespace Engine {

class SceneObject;
class Transform;

class RectTransform : public Component {
public:
    // Fields: anchorMin, anchorMax, pivot, sizeDelta and anchoredPosition;
    // a field left out keeps its default (anchoredPosition zero: the pivot on
    // the anchor reference), and the order of the fields does not matter.
    // The anchored position places the object at its first settling; a file
    // that gives none but moves the transform itself (a parked object) keeps
    // that local position.
    static void DeclareFields(FieldList<RectTransform>& f);
    // A new object with a RectTransform (under `parent` when given, anchored
    // position zero: centred on the parent's rect).
    static RectTransform* Create(std::string name, Transform* parent = nullptr);
    static RectTransform* Create(std::string name, RectTransform* parent);
    // The object's RectTransform, or null.
    static RectTransform* Of(const SceneObject* go);
    static RectTransform* Of(const Component* c);
    // The object's RectTransform, added when missing.
    static RectTransform* Ensure(SceneObject* go);

    Vector2 anchorMin() const { return m_AnchorMin; }
    void anchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_AnchorMax; }
    void anchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return m_Pivot; }
    void pivot(Vector2 v);
    Vector2 sizeDelta() const { return m_SizeDelta; }
    void sizeDelta(Vector2 v);
    Vector2 anchoredPosition() const;
    void anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void anchoredPosition3D(Vector3 v);
    // Lower-left and upper-right corners relative to their anchors.
    Vector2 offsetMin() const;
    void offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void offsetMax(Vector2 v);

    // The rectangle in local space (around the pivot).
    Rect rect() const;
    // Sets the size along one axis keeping the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // The parent's RectTransform, or null.
    RectTransform* parentRect() const;

    // Corners in local / world space: bottom-left, top-left, top-right,
    // bottom-right. World corners settle the whole parent chain first.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // A world point in this rect's local space (chain settled first).
    Vector3 WorldToLocal(Vector3 world) const;
    Vector3 LocalToWorld(Vector3 local) const;

    // Settles local position and anchored position (see above); SyncChain
    // does it from the root down to this one.
    void Sync() const;
    void SyncChain() const;

protected:
    void Awake() override;

private:
    Vector2 AnchorReference() const;
    void WriteLocal() const;

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_SizeDelta{100, 100};
    mutable Vector2 m_AnchoredPosition;
    mutable Vector2 m_LastLocal;
    mutable bool m_Bound = false; // m_LastLocal was taken from the transform
    mutable Vector2 m_FileAnchored{NAN, NAN}; // from a file, applied at the first settling
};

// Conversions between screen points and rects.
class Camera;
class RectTransformUtility {
public:
    // The screen point of a world point through `cam` (null: the world
    // point's own x and y, as for screen-overlay canvases).
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
    // The point of the rect's plane under the screen point, in its local
    // space; false when the ray misses the plane (parallel or behind).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam,
                                                   Vector2& local);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam,
                                                   Vector3& world);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* cam);
    // The ray of a screen point: from the camera, or along +z for null.
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screen);
};

} // namespace Engine
