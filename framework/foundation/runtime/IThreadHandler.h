// Work handed between threads: tasks and the handlers that run them.
//
//   ThreadMgr::S().workThread().PostAction([] { HeavyWork(); });
//   ThreadMgr::S().mainThread().PostAction([] { TouchTheScene(); });
//
// A task runs until its Execute() reports completion (true). A
// CalculateResultTask computes on one thread and sends itself back to the
// thread it came from, where its ProcessResult() runs:
//
//   class Decode : public CalculateResultTask {
//   public:
//       using CalculateResultTask::CalculateResultTask;
//       bool Execute() override { m_Image = DecodeFile(); SendResult(); return true; }
//       void ProcessResult() override { ShowImage(m_Image); }   // on the source thread
//   };
//   ThreadMgr::S().workThread().PostTask(std::make_shared<Decode>(&ThreadMgr::S().mainThread()));
//
// Tasks are shared: the poster, the loop and a result hand-back may each
// hold one.
#pragma once

#include <memory>

#include "framework/foundation/core/Run.h"

namespace Ostrel {

class IThreadTask {
public:
    virtual ~IThreadTask() = default;
    // True when the task is complete and can be dropped; false runs it again
    // on the loop's next pass.
    virtual bool Execute() = 0;
    virtual void ProcessResult() = 0;
};

class IThreadHandler {
public:
    virtual ~IThreadHandler() = default;
    virtual void PostTask(std::shared_ptr<IThreadTask> task) = 0;
    virtual void PostAction(Run<> action) = 0;
};

class AbstractTask : public IThreadTask {
public:
    bool Execute() override { return true; }
    void ProcessResult() override {}
};

// Runs another task's ProcessResult where it is executed.
class ResultTask : public AbstractTask {
public:
    explicit ResultTask(std::shared_ptr<IThreadTask> task) : m_Task(std::move(task)) {}
    bool Execute() override {
        if (m_Task) m_Task->ProcessResult();
        return true;
    }

private:
    std::shared_ptr<IThreadTask> m_Task;
};

// A task that hands its result back to its source thread. The source handler
// must outlive the task (the framework's handlers live for the whole run),
// and the task must be owned by a shared_ptr when it sends its result.
class CalculateResultTask : public AbstractTask, public std::enable_shared_from_this<CalculateResultTask> {
public:
    explicit CalculateResultTask(IThreadHandler* sourceThread) : m_SourceThread(sourceThread) {}
    void ProcessResult() override {}

    // Posts a ResultTask wrapping this task to the source thread (nothing
    // without one).
    void SendResult();

protected:
    IThreadHandler* m_SourceThread = nullptr;
};

} // namespace Ostrel
