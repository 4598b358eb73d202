// A start-up sequence as a module of the root actor.
//
//   class StartProcessModule : public AbstractStartProcess {
//   protected:
//       void InitExechuteContainer() override {
//           Append(std::make_unique<InitEnvironmentNode>());
//           Append(std::make_unique<LoadTableNode>());
//       }
//   };
//   auto* process = root->AddMonoCom<StartProcessModule>();
//   process->SetFinishListener([] { Log::i("Start process finished"); });
//
// When its actor awakens it, the process fills its container
// (InitExechuteContainer); when the actor starts it, the first node begins;
// each engine frame runs the container's Update. After the last node has
// ended: "#BaseStartProcess: OnAllExecuteNodeEnd" is logged, the finish
// listener runs once, and the process removes itself from its actor (which
// destroys it). It runs once. A process without nodes never starts, never
// finishes and stays on its actor.
#pragma once

#include <memory>

#include "framework/foundation/runtime/AbstractModule.h"
#include "framework/foundation/runtime/ExecuteNode.h"
#include "framework/foundation/core/Run.h"

namespace Ostrel {

class AbstractStartProcess : public AbstractMonoModule {
public:
    // Null is ignored; the container is made by the first node.
    void Append(std::unique_ptr<ExecuteNode> node);
    // The one listener called when the process has finished (replaces any earlier).
    void SetFinishListener(Run<> listener) { m_OnProcessFinish = std::move(listener); }

    ExecuteNodeContainer* executeContainer() const { return m_ExecuteContainer.get(); }
    // The container's overall progress, 0 without a container.
    float totalSchedule() const { return m_ExecuteContainer ? m_ExecuteContainer->totalSchedule() : 0.0f; }

    void OnComStart() override;

protected:
    AbstractStartProcess() = default;

    void OnComAwake() override;
    void Update() override;

    // Subclasses append their nodes here.
    virtual void InitExechuteContainer() {}
    virtual void OnAllExecuteNodeEnd();

private:
    // Shared so that the frame running the container keeps it alive while
    // the finish step drops it.
    std::shared_ptr<ExecuteNodeContainer> m_ExecuteContainer;
    Run<> m_OnProcessFinish;
};

} // namespace Ostrel
