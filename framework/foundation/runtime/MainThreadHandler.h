// Runs work posted from any thread on the main thread, once per frame.
//
//   ThreadMgr::S().mainThread().PostAction([result] { Show(result); });   // from any thread
//
// A component singleton on "[App]/AppLoopMgr" (next to the app loop). Its
// engine update drains the process-wide main-thread queue (ThreadHandler.h)
// once: the actions posted so far, in posting order, then the pending tasks.
// Posting goes straight to that queue, so a posting thread never touches the
// component itself.
#pragma once

#include <memory>

#include "framework/foundation/runtime/IThreadHandler.h"
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Run.h"

namespace Ostrel {

class MainThreadHandler : public TMonoSingleton<MainThreadHandler>, public IThreadHandler {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::MainThreadHandler;

    void PostTask(std::shared_ptr<IThreadTask> task) override;
    void PostAction(Run<> action) override;
    void Dump() {}

protected:
    void Update() override;
};

} // namespace Ostrel
