#include "framework/foundation/runtime/TaskLoop.h"

#include <exception>

#include "framework/foundation/core/Log.h"

namespace Ostrel {

void CalculateResultTask::SendResult() {
    if (m_SourceThread == nullptr) return;
    std::shared_ptr<CalculateResultTask> self = weak_from_this().lock();
    if (!self) {
        Log::e("CalculateResultTask SendResult needs a shared task");
        return;
    }
    m_SourceThread->PostTask(std::make_shared<ResultTask>(std::move(self)));
}

void TaskLoop::PostTask(std::shared_ptr<IThreadTask> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(m_Lock);
    m_AddTaskList.push_back(std::move(task));
}

void TaskLoop::PostAction(Run<> action) {
    if (!action) return;
    std::lock_guard<std::mutex> lock(m_Lock);
    m_AddActionList.push_back(std::move(action));
}

bool TaskLoop::OnceActionLoop() {
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_AddActionList.empty()) {
            for (Run<>& a : m_AddActionList) m_ActionList.push_back(std::move(a));
            m_AddActionList.clear();
        }
    }
    if (m_ActionList.empty()) return false;
    // In posting order: the ad layer's loaded, failed and closed notices
    // must reach the main thread in the order they happened.
    std::vector<Run<>> batch = std::move(m_ActionList);
    m_ActionList.clear();
    for (Run<>& action : batch) {
        try {
            action();
        } catch (...) {
            Log::e(std::current_exception());
        }
    }
    return true;
}

bool TaskLoop::OnceTaskLoop() {
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_AddTaskList.empty()) {
            for (auto& t : m_AddTaskList) m_TaskList.push_back(std::move(t));
            m_AddTaskList.clear();
        }
    }
    if (m_TaskList.empty()) return false;
    // In posting order, like the actions: a result posted before another is
    // seen first. A task may clear the loop while the pass runs; what was
    // unfinished is then dropped with the rest.
    std::vector<std::shared_ptr<IThreadTask>> batch = std::move(m_TaskList);
    m_TaskList.clear();
    const unsigned clearsBefore = m_ClearCount;
    std::vector<std::shared_ptr<IThreadTask>> unfinished;
    for (std::shared_ptr<IThreadTask>& task : batch) {
        bool done = true;
        try {
            done = task->Execute();
        } catch (...) {
            Log::e(std::current_exception());
            done = true;
        }
        if (!done) unfinished.push_back(std::move(task));
    }
    if (m_ClearCount == clearsBefore) m_TaskList = std::move(unfinished);
    return true;
}

bool TaskLoop::OnceLoop() {
    const bool actions = OnceActionLoop();
    const bool tasks = OnceTaskLoop();
    return actions || tasks;
}

void TaskLoop::Clear() {
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_AddActionList.clear();
        m_AddTaskList.clear();
    }
    m_ActionList.clear();
    m_TaskList.clear();
    ++m_ClearCount;
}

} // namespace Ostrel
