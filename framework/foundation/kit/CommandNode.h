// Command nodes: asynchronous steps that start and later report that they
// are done, composed into groups (all at once) and sequences (one after
// another, with joined steps running side by side).
//
//     auto seq = std::make_shared<CommandSequence>();
//     seq->Append(moveIn).Join(fadeIn).Append(showText);
//     seq->SetCommandNodeEventListener([](CommandNode*) { Done(); });
//     seq->Start();
//
// A node finishes when its own code calls FinishCommand(), during Start() or
// later. A node has one listener at a time; a group or sequence that takes a
// node becomes its listener. Nodes are shared: the caller and the
// containers holding a node both keep it alive.
//
// A finish that is not expected is ignored: a second finish of a node in
// the same run of its group, or the finish of a node that is not the step a
// sequence is running, never advances the container again.
#pragma once

#include "framework/foundation/core/Delegate.h"

#include <memory>
#include <vector>

namespace Ostrel {

class CommandNode {
public:
    using CommandNodeEvent = Delegate<void(CommandNode*)>;

    virtual ~CommandNode() = default;

    const std::shared_ptr<CommandNode>& nextCommand() const { return m_NextCommand; }
    void nextCommand(std::shared_ptr<CommandNode> value) { m_NextCommand = std::move(value); }

    void SetCommandNodeEventListener(CommandNodeEvent listener) { m_OnCommandComplate = std::move(listener); }
    const CommandNodeEvent& commandNodeEventListener() const { return m_OnCommandComplate; }

    virtual void Start() {}

protected:
    // Reports to the listener, when there is one.
    virtual void FinishCommand();

private:
    CommandNodeEvent m_OnCommandComplate;
    std::shared_ptr<CommandNode> m_NextCommand;
};

class CommandGroup : public CommandNode {
public:
    CommandGroup() = default;
    CommandGroup(const CommandGroup&) = delete;
    CommandGroup& operator=(const CommandGroup&) = delete;
    // Members that outlive the group no longer report to it.
    ~CommandGroup() override;
    void Add(std::shared_ptr<CommandNode> command);
    void Start() override;
    const std::vector<std::shared_ptr<CommandNode>>& commands() const { return m_GuideCommandList; }

private:
    void OnMemberComplete(CommandNode* node);

    std::vector<std::shared_ptr<CommandNode>> m_GuideCommandList;
    bool m_EverAdded = false;
    int m_ComplateCommandCount = 0;      // members not finished yet in this run
    std::vector<CommandNode*> m_Finished; // members finished in this run
};

class CommandSequence : public CommandNode {
public:
    CommandSequence() = default;
    CommandSequence(const CommandSequence&) = delete;
    CommandSequence& operator=(const CommandSequence&) = delete;
    // Steps that outlive the sequence no longer report to it.
    ~CommandSequence() override;
    CommandSequence& Append(std::shared_ptr<CommandNode> command);
    CommandSequence& Join(std::shared_ptr<CommandNode> command);
    void Start() override;

    const std::shared_ptr<CommandNode>& firstCommand() const { return m_FirstCommand; }

private:
    void OnStepComplete(CommandNode* node);

    std::shared_ptr<CommandNode> m_FirstCommand;
    std::shared_ptr<CommandNode> m_CurrentCommand;
    std::shared_ptr<CommandNode> m_PreCommand;
    std::shared_ptr<CommandNode> m_RuntimeCurrentNode;
};

} // namespace Ostrel
