// Dragging a UI icon onto a drop slot (an object tagged "Grid").
//
//   Drag        the icon follows the pointer; dropped over a slot it takes
//               the slot's anchored position, else it goes back where it
//               started.
//   DragAPPIcon the icon is lifted into the object named "SmallGameCanvas"
//               while dragged (drawn above every slot); dropped over an empty
//               slot it becomes that slot's child, else it goes back under the
//               slot it left. Either way it ends centred in its slot.
//
// Every successful drop sends OnMoveItemSuccess (no arguments). Pointer
// positions become points in the icon's parent (in the units, not from the
// origin, of its anchored position) through the loaded mini-game's canvas
// camera, so the icon keeps the offset it had from the pointer where the
// press went down, on every screen and however far the pointer went before
// the drag began; with no mini-game loaded a drag leaves the icon where it
// is. The icon's image stops catching pointer hits while it is dragged, so
// the slot under the pointer is what the drop finds.
// Main thread only.
#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

class Drag : public Engine::Component,
             public Engine::IBeginDragHandler,
             public Engine::IDragHandler,
             public Engine::IEndDragHandler {
public:
    static constexpr const char* kDropTag = "Grid";

    Drag() = default;
    Drag(const Drag& other) : Engine::Component(other) {}
    static void DeclareFields(Engine::FieldList<Drag>& f);

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

    // The drop slot under the pointer of `e` (tagged kDropTag), or null.
    static Engine::SceneObject* DropSlotUnder(const Engine::PointerEventData& e);
    // The screen point `screen` as a point of `rect`'s parent, measured from
    // the parent's pivot in the units (not from the origin) of `rect`'s
    // anchored position, seen through `camera`; none when `rect` has no
    // parent rectangle or the point misses its plane.
    static std::optional<Engine::Vector2> PointInParentOf(const Engine::RectTransform& rect, Engine::Vector2 screen,
                                                          const Engine::Camera* camera);

    Engine::Vector2 offset;
    Engine::Vector3 originPos;
    Engine::Handle<Engine::Image> img;
    Engine::Handle<Engine::RectTransform> m_SelfRT;

protected:
    void Start() override;
    // `screen` in the units of this icon's anchored position; none without a
    // mini-game manager.
    std::optional<Engine::Vector2> PointerPoint(Engine::Vector2 screen) const;
    void CatchPointerHits(bool on);
    static void SendMoved();
};

class DragAPPIcon : public Drag {
public:
    static constexpr const char* kCanvasName = "SmallGameCanvas";

    DragAPPIcon() = default;
    DragAPPIcon(const DragAPPIcon& other) : Drag(other) {}
    static void DeclareFields(Engine::FieldList<DragAPPIcon>& f);

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

    Engine::Handle<Engine::Transform> oldParent;
    Engine::Handle<Engine::Transform> canvas;

protected:
    void Start() override;
};

} // namespace Corbell::Game
