/*
 * Runs on/off controls and the group that turns the others off when one goes on. A change passes
 * through Toggle::Set, which writes the value, lets an enabled group react, updates the checkmark
 * and then reports. The group reacts by calling Set on the other toggles, so the two classes call
 * into each other and rely on the new value being written before the group hears of it. Toggles
 * belong to the group's list while enabled, and the group holds them by handle.
 */
#include "platform/ui/Toggle.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"

#include <algorithm>

namespace Engine {

void Toggle::DeclareFields(FieldList<Toggle>& f) {
    f.Inherit<Selectable>().Add("isOn", &Toggle::m_IsOn).Add("group", &Toggle::m_Group).Add("graphic", &Toggle::m_Graphic);
}

void ToggleGroup::DeclareFields(FieldList<ToggleGroup>& f) { f.Add("allowSwitchOff", &ToggleGroup::m_AllowSwitchOff); }

// Assigning the same group again skips the unregister, so the toggle keeps its place in the
// group's order. A disabled toggle only stores the handle and joins the list in OnEnable.
void Toggle::group(ToggleGroup* g) {
    if (ToggleGroup* old = m_Group.Get(); old && old != g) old->UnregisterToggle(this);
    m_Group = g;
    if (g && isActiveAndEnabled()) {
        // Must precede NotifyToggleOn: a toggle being turned off asks AnyTogglesOn, and would
        // switch itself back on if this one were not in the list yet.
        g->RegisterToggle(this);
        if (m_IsOn) g->NotifyToggleOn(this);
    }
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = m_Graphic.Get()) g->renderAlpha(m_IsOn ? 1.0f : 0.0f);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = m_Group.Get()) g->RegisterToggle(this);
    UpdateGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = m_Group.Get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = m_Group.Get()) g->UnregisterToggle(this);
}

void Toggle::Set(bool value, bool sendCallback) {
    if (m_IsOn == value) return;
    m_IsOn = value;
    ToggleGroup* g = m_Group.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // With A on, clicking B sets B first; A's nested Set(false) then finds B on and stays off,
        // so A reports false before B reports true. Clicking B again finds none on, so without
        // allowSwitchOff B returns to true and reports true.
        if (m_IsOn || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            m_IsOn = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    UpdateGraphic();
    if (sendCallback) m_OnValueChanged.Invoke(m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    isOn(!m_IsOn);
}

// ---- ToggleGroup ----------------------------------------------------------------

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const Handle<Toggle>& h : m_Toggles) {
        if (Toggle* t = h.Get()) out.push_back(t);
    }
    return out;
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    if (!t) return;
    for (const Handle<Toggle>& h : m_Toggles) {
        if (h.Get() == t) return;
    }
    m_Toggles.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also drops handles whose toggle is gone. A toggle that is not listed is no error, so
    // OnDisable and OnDestroy can both call this.
    std::erase_if(m_Toggles, [t](const Handle<Toggle>& h) { return !h || h.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
    for (Toggle* other : toggles()) {
        if (other == t) continue;
        if (sendCallback) other->isOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles()) {
        if (t->isOn()) out.push_back(t);
    }
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles()) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = m_AllowSwitchOff;
    // Otherwise the last toggle still on would find none on in Set and turn itself back on.
    m_AllowSwitchOff = true;
    for (Toggle* t : toggles()) {
        if (sendCallback) t->isOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    m_AllowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    std::vector<Toggle*> all = toggles();
    if (!m_AllowSwitchOff && !AnyTogglesOn() && !all.empty()) {
        all.front()->isOn(true);
        NotifyToggleOn(all.front());
    }
    std::vector<Toggle*> on = ActiveToggles();
    // If B and C of A, B, C are on, B stays because it registered first, and C can go off because
    // B is still on.
    if (on.size() > 1) {
        Toggle* first = on.front();
        for (Toggle* t : on) {
            if (t != first) t->isOn(false);
        }
    }
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Toggle)
ENGINE_REGISTER_COMPONENT(Engine::ToggleGroup)
ENGINE_REGISTER_FIELDS(Engine::Toggle)
ENGINE_REGISTER_FIELDS(Engine::ToggleGroup)
