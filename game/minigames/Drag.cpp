/*
 * Lets a pointer drag a UI icon onto a tagged slot, either by moving its anchored position (Drag)
 * or by also changing its parent (DragAPPIcon). Start fills the handles that the pointer callbacks
 * use. The begin step stores the grab offset that each move subtracts, and turns off the image's
 * pointer hits, which the end step has to turn back on. A successful drop is announced only after
 * the icon has been placed.
 */
#include "game/minigames/Drag.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"

namespace Corbell::Game {

// ---- drag ----

void Drag::DeclareFields(Engine::FieldList<Drag>& /*f*/) {}

void Drag::Start() {
    m_SelfRT = Engine::Handle<Engine::RectTransform>(sceneObject()->GetComponent<Engine::RectTransform>());
    img = Engine::Handle<Engine::Image>(sceneObject()->GetComponent<Engine::Image>());
    // Stored once here and not at each drag, so a missed drop returns the icon to its starting
    // place even if an earlier drop had put it in a slot.
    if (Engine::RectTransform* self = m_SelfRT.Get()) originPos = self->anchoredPosition3D();
}

std::optional<Engine::Vector2> Drag::PointInParentOf(const Engine::RectTransform& rect, Engine::Vector2 screen,
                                                     const Engine::Camera* camera) {
    const Engine::Transform* parent = rect.transform()->parent();
    const auto* space = parent != nullptr ? parent->sceneObject()->GetComponent<Engine::RectTransform>() : nullptr;
    Engine::Vector2 local{0, 0};
    if (space == nullptr ||
        !Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(space, screen, camera, local))
        return std::nullopt;
    return local;
}

std::optional<Engine::Vector2> Drag::PointerPoint(Engine::Vector2 screen) const {
    const SmallGameMgrBase* mgr = SmallGameMgrBase::S();
    const Engine::RectTransform* self = m_SelfRT.Get();
    // With no point to work from, OnBeginDrag keeps the old offset and OnDrag skips its move.
    if (mgr == nullptr || self == nullptr) return std::nullopt;
    return PointInParentOf(*self, screen, mgr->CanvasCamera.Get());
}

Engine::SceneObject* Drag::DropSlotUnder(const Engine::PointerEventData& e) {
    Engine::SceneObject* over = e.pointerCurrentRaycast.sceneObject.Get();
    // Only the object hit by the raycast is tested, not its parents: a hit on an untagged child of
    // a slot counts as no slot.
    return over != nullptr && over->CompareTag(kDropTag) ? over : nullptr;
}

void Drag::CatchPointerHits(bool on) {
    if (Engine::Image* i = img.Get()) i->raycastTarget(on);
}

void Drag::SendMoved() { Ostrel::EventSystem::S().Send(EventID::OnMoveItemSuccess); }

void Drag::OnBeginDrag(Engine::PointerEventData& e) {
    CatchPointerHits(false);
    // Taken where the press went down: the pointer has already moved past the
    // drag threshold, and the icon should stay where the finger took it.
    Engine::RectTransform* self = m_SelfRT.Get();
    const auto p = PointerPoint(e.pressPosition);
    // With the press at (120, 40) and the icon at (100, 50), offset is (20, -10); a pointer at
    // (220, 40) then puts the icon at (200, 50). The pointer is measured from the parent's pivot
    // and the icon from its anchor, but that constant difference sits in offset and cancels out.
    if (self != nullptr && p) offset = *p - self->anchoredPosition();
}

void Drag::OnDrag(Engine::PointerEventData& e) {
    Engine::RectTransform* self = m_SelfRT.Get();
    const auto p = PointerPoint(e.position);
    if (self != nullptr && p) self->anchoredPosition(*p - offset);
}

void Drag::OnEndDrag(Engine::PointerEventData& e) {
    Engine::RectTransform* self = m_SelfRT.Get();
    Engine::SceneObject* slot = DropSlotUnder(e);
    // A tagged slot without a RectTransform has no position to copy, so it is treated as a miss.
    Engine::RectTransform* slotRT = slot != nullptr ? slot->GetComponent<Engine::RectTransform>() : nullptr;
    if (self != nullptr) {
        if (slotRT != nullptr) self->anchoredPosition(slotRT->anchoredPosition());
        else self->anchoredPosition3D(originPos);
    }
    CatchPointerHits(true);
    if (slotRT != nullptr) SendMoved();
}

// ---- app icon ----

void DragAPPIcon::DeclareFields(Engine::FieldList<DragAPPIcon>& f) { f.Inherit<Drag>(); }

// The base fills m_SelfRT and img, which the inherited drag steps need.
void DragAPPIcon::Start() {
    Drag::Start();
    Engine::SceneObject* found = Engine::SceneObject::Find(kCanvasName);
    canvas = Engine::Handle<Engine::Transform>(found != nullptr ? found->transform() : nullptr);
    if (found == nullptr)
        Ostrel::Log::e(std::string("DragAPPIcon: no object named ") + kCanvasName +
                       "; icons stay in their slots while dragged");
}

void DragAPPIcon::OnBeginDrag(Engine::PointerEventData& e) {
    Engine::Transform* self = sceneObject()->transform();
    oldParent = Engine::Handle<Engine::Transform>(self->parent());
    // The parent changes before the base call because offset is measured in the parent's space;
    // taken under the slot, it would be wrong once the icon hangs under the canvas. Passing true
    // keeps the icon's place on screen.
    if (Engine::Transform* c = canvas.Get()) self->SetParent(c, true);
    Drag::OnBeginDrag(e);
}

void DragAPPIcon::OnEndDrag(Engine::PointerEventData& e) {
    Engine::Transform* self = sceneObject()->transform();
    Engine::SceneObject* slot = DropSlotUnder(e);
    // The icon normally hangs under the canvas by now, so the slot it left counts as empty if it
    // held nothing else, and dropping it back there is a successful drop. When no canvas was found
    // the icon is still its slot's child, so that slot has a child count of 1 and the drop is a
    // miss.
    const bool dropped = slot != nullptr && slot->transform()->childCount() == 0;
    if (dropped) self->SetParent(slot->transform(), true);
    else if (Engine::Transform* back = oldParent.Get()) self->SetParent(back, true);
    self->localPosition({0, 0, 0});
    CatchPointerHits(true);
    if (dropped) SendMoved();
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::Drag, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::Drag)
ENGINE_REGISTER_CLASS(Corbell::Game::DragAPPIcon, Corbell::Game::Drag)
ENGINE_REGISTER_FIELDS(Corbell::Game::DragAPPIcon)
