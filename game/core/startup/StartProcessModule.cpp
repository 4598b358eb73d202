#include "game/core/startup/StartProcessModule.h"

#include <memory>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EventSystem.h"
#include "game/core/base/EventID.h"
#include "game/core/startup/StartNodes.h"

namespace Corbell::Game {

void StartProcessModule::InitExechuteContainer() {
    Append(std::make_unique<InitEnvironmentNode>());
    Append(std::make_unique<LoadTableNode>());
    Append(std::make_unique<InitModuleNode>());
    Append(std::make_unique<LoginNode>());
    Append(std::make_unique<ABTestNode>());
}

void StartProcessModule::OnComStart() {
    if (Ostrel::ExecuteNodeContainer* nodes = executeContainer())
        nodes->On_ExecuteScheduleEvent += Ostrel::Run<float>(this, &StartProcessModule::ReportProgress);
    AbstractStartProcess::OnComStart();
}

// Runs after each execute step, before the container moves on: the current
// node counts as done once it has finished (the container's own figure
// counts it only when the next one begins).
void StartProcessModule::ReportProgress(float /*total*/) {
    const Ostrel::ExecuteNodeContainer* nodes = executeContainer();
    if (nodes == nullptr || nodes->nodeCount() == 0) return;
    const Ostrel::ExecuteNode* node = nodes->currentNode();
    const float current = node == nullptr ? 0.0f : node->isFinish() ? 1.0f : node->progress();
    const float done = (static_cast<float>(nodes->currentIndex()) + current) / static_cast<float>(nodes->nodeCount());
    if (done <= m_Reported) return;
    const float share = done - m_Reported;
    m_Reported = done;
    Ostrel::EventSystem::S().Send(EventID::OnUpdateLoadProgress, Ostrel::MakeArgs(share));
}

} // namespace Corbell::Game
