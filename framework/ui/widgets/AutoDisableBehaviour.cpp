/*
 * Runs a one-shot countdown between enable and disable: enabling posts a Timer task, and either
 * that task or OnDisable resets m_TimeItemID, which is non-zero while a countdown is pending.
 */
#include "framework/ui/widgets/AutoDisableBehaviour.h"

#include "framework/foundation/core/Run.h"
#include "framework/foundation/runtime/Timer.h"

namespace Ostrel {

void AutoDisableBehaviour::DeclareFields(Engine::FieldList<AutoDisableBehaviour>& f) {
    f.Add("m_DelayTime", &AutoDisableBehaviour::m_DelayTime);
}

void AutoDisableBehaviour::OnEnable() {
    // The field starts at -1, so a component left at its default posts nothing.
    if (m_DelayTime <= 0) return;
    Timer* timer = Timer::S();
    if (!timer) return;
    if (m_TimeItemID != 0) timer->Cancel(m_TimeItemID);
    // Holding a handle instead of a raw pointer lets the task do nothing if the component is gone
    // by then.
    m_TimeItemID = timer->Post2Scale(Run<int>([self = Engine::Handle<AutoDisableBehaviour>(this)](int) {
                                         AutoDisableBehaviour* p = self.Get();
                                         if (!p) return;
                                         // Cleared before SetActive, so an OnDisable that it sets
                                         // off finds no task to cancel.
                                         p->m_TimeItemID = 0;
                                         p->sceneObject()->SetActive(false);
                                     }),
                                     m_DelayTime);
}

void AutoDisableBehaviour::OnDisable() {
    if (m_TimeItemID == 0) return;
    if (Timer* timer = Timer::S()) timer->Cancel(m_TimeItemID);
    m_TimeItemID = 0;
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::AutoDisableBehaviour)
ENGINE_REGISTER_FIELDS(Ostrel::AutoDisableBehaviour)
