// A queue of posted actions and tasks, drained by one thread.
//
// Any thread may post (under the loop's lock); the draining thread runs
// OnceLoop(), which moves what was posted so far into its run lists and runs
// them there, without the lock:
// - actions: every one once, in posting order; actions posted while a pass
//   runs wait for the next pass;
// - tasks: each executed once per pass, also in posting order, and dropped
//   when Execute() returned true; unfinished ones run again next pass.
// An action or task that throws is logged and dropped (never run again).
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "framework/foundation/runtime/IThreadHandler.h"
#include "framework/foundation/core/Run.h"

namespace Ostrel {

class TaskLoop {
public:
    // Thread-safe; empty actions and null tasks are ignored.
    void PostTask(std::shared_ptr<IThreadTask> task);
    void PostAction(Run<> action);

    // Whether there was work to run. Draining thread only.
    bool OnceActionLoop();
    bool OnceTaskLoop();
    // Actions, then tasks; true when either had work.
    bool OnceLoop();

    // Drops everything posted or pending (draining thread only).
    void Clear();

private:
    std::mutex m_Lock;
    std::vector<std::shared_ptr<IThreadTask>> m_AddTaskList;  // posted, under m_Lock
    std::vector<Run<>> m_AddActionList;                       // posted, under m_Lock
    std::vector<std::shared_ptr<IThreadTask>> m_TaskList;     // run list of the draining thread
    std::vector<Run<>> m_ActionList;                          // run list of the draining thread
    unsigned m_ClearCount = 0;                                // Clear() calls, seen by a running pass
};

} // namespace Ostrel
