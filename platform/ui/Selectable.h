// Selectable (the base of the controls) and Button.
//
// A control is interactable when its own flag is on and every canvas group
// above it allows interaction; a control that is not interactable still
// catches pointer hits (it blocks what lies behind it) but does not act.
// The selection state (normal, highlighted, pressed, selected, disabled)
// follows the pointer and is kept for a renderer; headless no colours
// change.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/EventData.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIEventSystem.h"

namespace Engine {



class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    // Fields: interactable, targetGraphic, transition.
    static void DeclareFields(FieldList<Selectable>& f);
    enum class SelectionState : int { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
    enum class Transition : int { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

    bool interactable() const { return m_Interactable; }
    void interactable(bool v) { m_Interactable = v; }
    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return m_TargetGraphic.Get(); }
    void targetGraphic(Graphic* g) { m_TargetGraphic = g; }
    Transition transition() const { return m_Transition; }
    void transition(Transition t) { m_Transition = t; }
    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override { m_Selected = true; }
    void OnDeselect() override { m_Selected = false; }

protected:
    void Awake() override;
    void OnDisable() override;

    bool m_IsPointerDown = false;
    bool m_IsPointerInside = false;
    bool m_Selected = false;

private:
    bool m_Interactable = true;
    Handle<Graphic> m_TargetGraphic;
    Transition m_Transition = Transition::ColorTint;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<>& onClick() { return m_OnClick; }

    // Clicks when active and interactable. Subclasses extend the click by
    // overriding this (call the base to keep the click event).
    void OnPointerClick(PointerEventData& e) override;
    // The click itself: invokes onClick when active and interactable.
    void Press();

private:
    UIEvent<> m_OnClick;
};

} // namespace Engine
