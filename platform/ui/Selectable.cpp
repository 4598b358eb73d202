/*
 * Records pointer and selection events as flags and derives the control's state from them on
 * request, so a change in a canvas group shows at the next query without any notification. Button
 * builds on this with a click event that passes through the same interactability check.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {

ENGINE_ENUM_NAMES(Selectable::Transition, {Selectable::Transition::None, "None"},
                  {Selectable::Transition::ColorTint, "ColorTint"}, {Selectable::Transition::SpriteSwap, "SpriteSwap"},
                  {Selectable::Transition::Animation, "Animation"})

void Selectable::DeclareFields(FieldList<Selectable>& f) {
    f.Add("interactable", &Selectable::m_Interactable)
        .Add("targetGraphic", &Selectable::m_TargetGraphic)
        .Add("transition", &Selectable::m_Transition);
}


void Selectable::Awake() {
    // A graphic that is already assigned wins over the one found on the object.
    if (!m_TargetGraphic) m_TargetGraphic = sceneObject()->GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // The matching up or exit event may not arrive while disabled, and a stale flag would make the
    // control look pressed when it returns.
    m_IsPointerDown = false;
    m_IsPointerInside = false;
}

bool Selectable::IsInteractable() const { return m_Interactable && CanvasGroup::AllowsInteraction(sceneObject()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The first match wins: a selected control under the pointer reads Pressed while held and
    // Selected, not Highlighted, after release.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_IsPointerDown) return SelectionState::Pressed;
    if (m_Selected) return SelectionState::Selected;
    if (m_IsPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_IsPointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_IsPointerDown = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { m_IsPointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { m_IsPointerInside = false; }

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::Press() {
    // Checked here rather than in OnPointerClick, so clicks raised from code obey the same rule.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    m_OnClick.Invoke();
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Button)
ENGINE_REGISTER_FIELDS(Engine::Button)
