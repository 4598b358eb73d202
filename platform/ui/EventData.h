// Pointer event data, ray-cast results and the handler interfaces of the
// UI event system (UIEventSystem.h).
//
// A component receives pointer events by deriving from the handler
// interfaces it wants (alongside Component). Each event goes to the handler
// nearest up the hierarchy from the object under the pointer: the first
// object, starting at the hit object and walking up its parents, that has an
// enabled component with that interface; every such component on that
// object receives it.
#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

#include <vector>

namespace Engine {

class Camera;
class SceneObject;
class Graphic;
class GraphicRaycaster;

struct RaycastResult {
    Handle<SceneObject> sceneObject;
    Handle<Graphic> graphic;
    Handle<GraphicRaycaster> module;
    float distance = 0;
    int depth = 0;         // drawing order inside the root canvas
    int sortingOrder = 0;  // of the canvas it draws with
    Vector2 screenPosition;
    Vector3 worldPosition;
    bool isValid() const { return sceneObject.IsValid(); }
};

class PointerEventData {
public:
    enum class InputButton : int { Left = 0, Right = 1, Middle = 2 };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;         // movement since the previous frame
    Vector2 pressPosition; // where it went down
    Vector2 scrollDelta;
    float clickTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    Handle<SceneObject> pointerEnter;    // the object the pointer is over (hit object)
    Handle<SceneObject> pointerPress;    // the down (or click) handler's object
    Handle<SceneObject> rawPointerPress; // the object hit at the down
    Handle<SceneObject> pointerDrag;     // the drag handler's object
    Handle<SceneObject> lastPress;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Handle<SceneObject>> hovered; // entered objects, from the hit up

    bool used() const { return m_Used; }
    void Use() { m_Used = true; }
    void Reset() { m_Used = false; }

    // The camera of the ray caster that produced the current hit (null for
    // overlay canvases).
    const Camera* enterEventCamera() const;
    const Camera* pressEventCamera() const;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }

private:
    bool m_Used = false;
};

class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
class IDropHandler { public: virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData& e) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };

} // namespace Engine
