// Toggle (an on/off control) and ToggleGroup (at most one toggle on).
//
// A click flips the toggle. In a group, turning one toggle on turns the
// others off; when the group does not allow switching off, the toggle that
// is on cannot be turned off by itself (it stays on and still reports
// onValueChanged(true)). A group that becomes enabled with several toggles
// on keeps the first one; with none on and no switching off allowed it
// turns the first one on.
#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <vector>

namespace Engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // Fields: the selectable's, isOn, group, graphic.
    static void DeclareFields(FieldList<Toggle>& f);
    bool isOn() const { return m_IsOn; }
    void isOn(bool value) { Set(value, true); }
    // Sets the value without onValueChanged (the group still follows).
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* group() const { return m_Group.Get(); }
    void group(ToggleGroup* g);
    // The checkmark graphic: its render alpha is 1 while on, 0 while off.
    Graphic* graphic() const { return m_Graphic.Get(); }
    void graphic(Graphic* g) { m_Graphic = g; UpdateGraphic(); }
    UIEvent<bool>& onValueChanged() { return m_OnValueChanged; }

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void UpdateGraphic();

    bool m_IsOn = false;
    Handle<ToggleGroup> m_Group;
    Handle<Graphic> m_Graphic;
    UIEvent<bool> m_OnValueChanged;
};

class ToggleGroup : public Component {
public:
    static void DeclareFields(FieldList<ToggleGroup>& f);
    bool allowSwitchOff() const { return m_AllowSwitchOff; }
    void allowSwitchOff(bool v) { m_AllowSwitchOff = v; }

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Turns every other toggle off (with or without their notices).
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Registered toggles still alive, in registration order.
    std::vector<Toggle*> toggles() const;
    void EnsureValidState();

protected:
    void OnEnable() override { EnsureValidState(); }

private:
    std::vector<Handle<Toggle>> m_Toggles;
    bool m_AllowSwitchOff = false;
};

} // namespace Engine
