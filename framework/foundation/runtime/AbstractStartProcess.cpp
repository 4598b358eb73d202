/*
 * Drives a node container from the actor's hooks and the engine's frames: awake fills it, start
 * subscribes to its end event and begins the first node, and each Update advances it. The end
 * event leads back to OnAllExecuteNodeEnd, which drops the container.
 */
#include "framework/foundation/runtime/AbstractStartProcess.h"

#include "framework/foundation/runtime/AbstractActor.h"
#include "framework/foundation/core/Log.h"

namespace Ostrel {

void AbstractStartProcess::Append(std::unique_ptr<ExecuteNode> node) {
    if (!node) return;
    if (!m_ExecuteContainer) m_ExecuteContainer = std::make_shared<ExecuteNodeContainer>();
    m_ExecuteContainer->Append(std::move(node));
}

void AbstractStartProcess::OnComAwake() { InitExechuteContainer(); }

void AbstractStartProcess::OnComStart() {
    if (!m_ExecuteContainer) return;
    std::shared_ptr<ExecuteNodeContainer> keep = m_ExecuteContainer;
    keep->On_ExecuteContainerEndEvent += Run<>(this, &AbstractStartProcess::OnAllExecuteNodeEnd);
    keep->Start();
}

void AbstractStartProcess::Update() {
    if (!m_ExecuteContainer) return;
    std::shared_ptr<ExecuteNodeContainer> keep = m_ExecuteContainer;
    keep->Update();
}

void AbstractStartProcess::OnAllExecuteNodeEnd() {
    Log::i("#BaseStartProcess: OnAllExecuteNodeEnd");
    if (m_ExecuteContainer) {
        m_ExecuteContainer->On_ExecuteContainerEndEvent -= Run<>(this, &AbstractStartProcess::OnAllExecuteNodeEnd);
    }
    if (m_OnProcessFinish) {
        // Called through a copy, so the listener may replace m_OnProcessFinish while it runs.
        Run<> finish = m_OnProcessFinish;
        finish();
    }
    m_ExecuteContainer.reset();
    // Comes last, since leaving the actor clears the owner and leads to this component's
    // destruction.
    if (AbstractActor* owner = actor()) owner->RemoveCom(this);
}

} // namespace Ostrel
