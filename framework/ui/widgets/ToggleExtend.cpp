/*
 * Switches two objects so that one is active while a toggle is on and the other while it is off.
 * Awake subscribes Apply to the toggle and OnDestroy unsubscribes it, with m_ListenerId linking
 * the two.
 */
#include "framework/ui/widgets/ToggleExtend.h"

#include "framework/foundation/core/Run.h"
#include "framework/foundation/runtime/Timer.h"

namespace Ostrel {

// ---- ToggleExtend ----------------------------------------------------------------

void ToggleExtend::DeclareFields(Engine::FieldList<ToggleExtend>& f) {
    f.Add("m_Toggle", &ToggleExtend::m_Toggle)
        .Add("m_EnableStateRoot", &ToggleExtend::m_EnableStateRoot)
        .Add("m_DisableStateRoot", &ToggleExtend::m_DisableStateRoot);
}

void ToggleExtend::Awake() {
    if (!m_Toggle) m_Toggle = GetComponent<Engine::Toggle>();
    Engine::Toggle* toggle = m_Toggle.Get();
    if (!toggle) return;
    m_ListenerId = toggle->onValueChanged().AddListener([self = Engine::Handle<ToggleExtend>(this)](bool on) {
        if (ToggleExtend* p = self.Get()) p->Apply(on);
    });
    // The listener hears only later changes, so the state the toggle already has is applied by
    // hand.
    Apply(toggle->isOn());
}

void ToggleExtend::OnDestroy() {
    // An id of 0 means Awake found no toggle and added no listener, so there is nothing to remove.
    if (Engine::Toggle* toggle = m_Toggle.Get(); toggle && m_ListenerId) {
        toggle->onValueChanged().RemoveListener(m_ListenerId);
    }
    m_ListenerId = 0;
}

void ToggleExtend::Apply(bool on) {
    // Either root may be left empty; the other still follows the toggle.
    if (Engine::SceneObject* e = m_EnableStateRoot.Get()) e->SetActive(on);
    if (Engine::SceneObject* d = m_DisableStateRoot.Get()) d->SetActive(!on);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::ToggleExtend)
ENGINE_REGISTER_FIELDS(Ostrel::ToggleExtend)
