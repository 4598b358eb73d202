/*
 * Steps through an owned list of nodes by a current pointer and index. Update executes the current
 * node and publishes progress; MoveToNextUpdateFunc ends it and begins the next or finishes.
 * Afterwards the current node is null, so Update does nothing until another Start.
 */
#include "framework/foundation/runtime/ExecuteNode.h"

#include <typeinfo>

#include "framework/foundation/core/ClassName.h"

namespace Ostrel {

std::string ExecuteNode::className() const { return SimpleClassName(typeid(*this)); }

void ExecuteNodeContainer::Append(std::unique_ptr<ExecuteNode> item) {
    if (!item) return;
    if (m_NodeList.empty()) m_CurrentIndex = -1;
    m_NodeList.push_back(std::move(item));
}

void ExecuteNodeContainer::Start() {
    m_CurrentIndex = -1;
    MoveToNextUpdateFunc();
}

void ExecuteNodeContainer::MoveToNextUpdateFunc() {
    // Null on the first move; a Start midway ends the node then current.
    if (m_CurrentNode != nullptr) m_CurrentNode->OnEnd();
    ++m_CurrentIndex;
    // With an empty list, Start ends here at once, as index 0 already equals the size.
    if (m_CurrentIndex >= static_cast<int>(m_NodeList.size())) {
        m_TotalSchedule = 1.0f;
        m_CurrentNode = nullptr;
        if (On_ExecuteContainerEndEvent) {
            // Cleared before the call: the listener runs once, and may drop
            // the container's owner (its caller keeps the container alive).
            Run<> endEvent = std::move(On_ExecuteContainerEndEvent);
            On_ExecuteContainerEndEvent = nullptr;
            endEvent();
        }
        return;
    }
    m_CurrentNode = m_NodeList[static_cast<std::size_t>(m_CurrentIndex)].get();
    ExecuteNode* node = m_CurrentNode;
    node->OnBegin();
    if (m_CurrentIndex == 0 && On_ExecuteContainerBeginEvent) On_ExecuteContainerBeginEvent();
    if (On_ExecuteTipsEvent) On_ExecuteTipsEvent(node->tips());
}

void ExecuteNodeContainer::Update() {
    ExecuteNode* node = m_CurrentNode;
    if (node == nullptr) return;
    node->OnExecute();
    const float count = static_cast<float>(m_NodeList.size());
    // With 4 nodes, index 2 and node progress 0.5: 0.125 + 0.25 * 2 = 0.625.
    m_TotalSchedule = node->progress() / count + (1.0f / count) * static_cast<float>(m_CurrentIndex);
    if (On_ExecuteScheduleEvent) On_ExecuteScheduleEvent(m_TotalSchedule);
    // Checked only here, so a node that finishes in OnBegin still gets one OnExecute.
    if (node->isFinish()) MoveToNextUpdateFunc();
}

} // namespace Ostrel
