// Start-up work that spans several frames, as a sequence of nodes.
//
//   class LoadTableNode : public ExecuteNode {
//       void OnBegin() override { Log::i("ExecuteNode:" + className()); ... }
//       void OnExecute() override { isFinish(tables->isTableLoadFinish()); }
//   };
//
// ExecuteNodeContainer runs its nodes one after another: a node begins
// (OnBegin), gets OnExecute once per Update until it sets its finish flag,
// then ends (OnEnd) and the next node begins in the same Update; that node's
// first execute comes with the next Update. After each execute the overall
// progress (index + node progress) / count goes to the schedule listener; it
// is exactly 1 once the last node has ended, when the end listener runs once
// and is cleared.
//
// Node hooks and listeners are not guarded: an exception ends that Update
// and the node stays current, executed again on the next one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/core/Run.h"

namespace Ostrel {

class ExecuteNode {
public:
    ExecuteNode() = default;
    virtual ~ExecuteNode() = default;
    ExecuteNode(const ExecuteNode&) = delete;
    ExecuteNode& operator=(const ExecuteNode&) = delete;

    virtual float progress() const { return m_Progress; }
    virtual void progress(float value) { m_Progress = value; }
    virtual const std::string& tips() const { return m_Tips; }
    virtual void tips(std::string value) { m_Tips = std::move(value); }

    virtual void OnBegin() {}
    virtual void OnExecute() {}
    virtual void OnEnd() {}

    bool isFinish() const { return m_IsFinish; }
    void isFinish(bool value) { m_IsFinish = value; }

    // The node's simple class name (its run-time C++ class without
    // namespaces), as start-up nodes print it after "ExecuteNode:".
    std::string className() const;

private:
    std::string m_Tips = "Default";
    float m_Progress = 0.0f;
    bool m_IsFinish = false;
};

class ExecuteNodeContainer {
public:
    Run<float> On_ExecuteScheduleEvent;           // overall progress after each execute
    Run<const std::string&> On_ExecuteTipsEvent;  // each node's tips as it begins
    Run<> On_ExecuteContainerBeginEvent;          // once, after the first node began
    Run<> On_ExecuteContainerEndEvent;            // once, after the last node ended; then cleared

    // Adds at the end; the container owns its nodes. Null is ignored.
    void Append(std::unique_ptr<ExecuteNode> item);
    void Start();
    void Update();
    void MoveToNextUpdateFunc();

    float totalSchedule() const { return m_TotalSchedule; }
    ExecuteNode* currentNode() const { return m_CurrentNode; }
    int currentIndex() const { return m_CurrentIndex; }
    int nodeCount() const { return static_cast<int>(m_NodeList.size()); }

private:
    std::vector<std::unique_ptr<ExecuteNode>> m_NodeList;
    int m_CurrentIndex = -1;
    ExecuteNode* m_CurrentNode = nullptr;
    float m_TotalSchedule = 0.0f;
};

} // namespace Ostrel
