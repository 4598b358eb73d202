#include "framework/foundation/runtime/ThreadMgr.h"

#include "framework/foundation/runtime/MainThreadHandler.h"

namespace Ostrel {

void ThreadMgr::OnSingletonInit() {
    MainThreadHandler::S();
    m_MainThread = &MainThreadQueue::Instance();
    m_WorkThread = std::make_unique<ThreadHandler>("WorkThread");
}

void ThreadMgr::Init() { MainThreadHandler::S(); }

} // namespace Ostrel
