// The thread handlers of the application.
//
//   ThreadMgr::S().Init();                                  // main thread, at start-up
//   ThreadMgr::S().workThread().PostAction([] { ... });     // runs on "WorkThread"
//   ThreadMgr::S().mainThread().PostAction([] { ... });     // runs on the main thread next frame
//
// The first use creates the main-thread handler component (so it must
// happen on the main thread) and starts the worker thread "WorkThread",
// which runs for the rest of the process. Afterwards any thread may post.
// `mainThread()` posts into the process-wide main-thread queue, valid from
// any thread at any time. `Init()` makes sure the manager exists and that
// the main-thread handler component is live (it recreates it after the
// engine world was reset); main thread only.
#pragma once

#include <memory>

#include "framework/foundation/runtime/IThreadHandler.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/foundation/runtime/ThreadHandler.h"

namespace Ostrel {

class ThreadMgr : public TSingleton<ThreadMgr> {
public:
    ThreadMgr() = default;

    void OnSingletonInit() override;
    void Init();

    IThreadHandler& workThread() { return *m_WorkThread; }
    IThreadHandler& mainThread() { return *m_MainThread; }
    ThreadHandler& workThreadHandler() { return *m_WorkThread; }

private:
    std::unique_ptr<ThreadHandler> m_WorkThread;
    IThreadHandler* m_MainThread = nullptr;
};

} // namespace Ostrel
