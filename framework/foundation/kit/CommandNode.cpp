/*
 * Runs nodes side by side or in order by making each container the listener of the nodes it holds.
 * A group starts its members in one pass and counts their reports down to zero, while a sequence
 * follows the nextCommand links and starts a step when the one before it reports. Both then report
 * through FinishCommand, so a container can itself be a member or a step. With nothing to run,
 * Start finishes at once.
 */
#include "framework/foundation/kit/CommandNode.h"

#include <algorithm>
#include <typeinfo>

namespace Ostrel {

void CommandNode::FinishCommand() {
    if (m_OnCommandComplate) m_OnCommandComplate(this);
}

// ---- group -----------------------------------------------------------------

CommandGroup::~CommandGroup() {
    // Only a listener that still points at this group is cleared, so a member since taken by
    // another container keeps reporting there.
    const CommandNodeEvent mine(this, &CommandGroup::OnMemberComplete);
    for (const auto& member : m_GuideCommandList) {
        if (member->commandNodeEventListener() == mine) member->SetCommandNodeEventListener(nullptr);
    }
}

void CommandGroup::Add(std::shared_ptr<CommandNode> command) {
    m_EverAdded = true;
    if (command) m_GuideCommandList.push_back(std::move(command));
}

void CommandGroup::Start() {
    if (!m_EverAdded || m_GuideCommandList.empty()) {
        FinishCommand();
        return;
    }
    m_Finished.clear();
    // The count and all listeners are set before the first member starts, because a member may
    // finish inside its own Start. With three members the count begins at 3, so an immediate first
    // finish leaves 2. Members added during the run are not counted until the next Start.
    m_ComplateCommandCount = static_cast<int>(m_GuideCommandList.size());
    // A copy: a member's Start may add to the group.
    const auto members = m_GuideCommandList;
    for (const auto& member : members) {
        member->SetCommandNodeEventListener(CommandNodeEvent(this, &CommandGroup::OnMemberComplete));
    }
    for (const auto& member : members) member->Start();
}

void CommandGroup::OnMemberComplete(CommandNode* node) {
    if (m_ComplateCommandCount <= 0) return; // not running
    if (std::find(m_Finished.begin(), m_Finished.end(), node) != m_Finished.end()) return; // finished twice
    m_Finished.push_back(node);
    if (--m_ComplateCommandCount == 0) FinishCommand();
}

// ---- sequence --------------------------------------------------------------

CommandSequence::~CommandSequence() {
    const CommandNodeEvent mine(this, &CommandSequence::OnStepComplete);
    for (CommandNode* step = m_FirstCommand.get(); step != nullptr; step = step->nextCommand().get()) {
        if (step->commandNodeEventListener() == mine) step->SetCommandNodeEventListener(nullptr);
    }
}

CommandSequence& CommandSequence::Append(std::shared_ptr<CommandNode> command) {
    if (!command) return *this;
    if (!m_CurrentCommand) {
        m_FirstCommand = command;
        m_CurrentCommand = command;
    } else {
        m_CurrentCommand->nextCommand(command);
        m_PreCommand = m_CurrentCommand;
        m_CurrentCommand = command;
    }
    command->SetCommandNodeEventListener(CommandNodeEvent(this, &CommandSequence::OnStepComplete));
    return *this;
}

CommandSequence& CommandSequence::Join(std::shared_ptr<CommandNode> command) {
    if (!command) return *this;
    if (!m_CurrentCommand) {
        auto group = std::make_shared<CommandGroup>();
        group->SetCommandNodeEventListener(CommandNodeEvent(this, &CommandSequence::OnStepComplete));
        m_FirstCommand = group;
        m_CurrentCommand = group;
        group->Add(std::move(command));
        return *this;
    }
    // The exact type is tested: a class derived from CommandGroup is wrapped in a new group like a
    // plain step.
    if (typeid(*m_CurrentCommand) == typeid(CommandGroup)) {
        static_cast<CommandGroup&>(*m_CurrentCommand).Add(std::move(command));
        return *this;
    }
    auto group = std::make_shared<CommandGroup>();
    group->SetCommandNodeEventListener(CommandNodeEvent(this, &CommandSequence::OnStepComplete));
    // The new group takes the current step's place in the chain. Append(A), Append(B), Join(C)
    // runs A, then a group of B and C.
    if (m_CurrentCommand == m_FirstCommand) m_FirstCommand = group;
    if (m_PreCommand) m_PreCommand->nextCommand(group);
    // The step now reports to the group, which makes itself the listener in its Start.
    m_CurrentCommand->SetCommandNodeEventListener(nullptr);
    group->Add(m_CurrentCommand);
    m_CurrentCommand = group;
    group->Add(std::move(command));
    return *this;
}

void CommandSequence::Start() {
    if (!m_FirstCommand) {
        FinishCommand();
        return;
    }
    m_RuntimeCurrentNode = m_FirstCommand;
    // Keep the step alive through its Start, whatever its listeners do.
    auto step = m_RuntimeCurrentNode;
    step->Start();
}

void CommandSequence::OnStepComplete(CommandNode* node) {
    // Only the running step moves the sequence on.
    if (!m_RuntimeCurrentNode || node != m_RuntimeCurrentNode.get()) return;
    auto next = m_RuntimeCurrentNode->nextCommand();
    // Moved on before next->Start(), since that step may finish inside Start and re-enter here. At
    // the end it is null before FinishCommand, so a listener can start the sequence again.
    m_RuntimeCurrentNode = next;
    if (!next) {
        FinishCommand();
        return;
    }
    next->Start();
}

} // namespace Ostrel
