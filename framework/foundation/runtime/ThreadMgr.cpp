#include "framework/foundation/runtime/ThreadMgr.h"

#include <thread>

#include "framework/foundation/runtime/MainThreadHandler.h"
#include "platform/engine/FrameLoop.h"

namespace Ostrel {

namespace {
// Shared libraries load on the main thread, before anything else runs.
const std::thread::id s_MainThread = std::this_thread::get_id();

// The handler that pumps the main-thread queue is a component, and scene
// objects are made on the main thread only: a first use from another thread
// (an SDK callback, say) has it made there at the next frame; what is posted
// meanwhile waits in the queue.
void EnsureMainThreadHandler() {
    if (std::this_thread::get_id() == s_MainThread) {
        MainThreadHandler::S();
    } else {
        Engine::FrameLoop::PostToMainThread([] { MainThreadHandler::S(); });
    }
}
} // namespace

void ThreadMgr::OnSingletonInit() {
    EnsureMainThreadHandler();
    m_MainThread = &MainThreadQueue::Instance();
    m_WorkThread = std::make_unique<ThreadHandler>("WorkThread");
}

void ThreadMgr::Init() { EnsureMainThreadHandler(); }

} // namespace Ostrel
