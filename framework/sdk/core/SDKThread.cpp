#include "framework/sdk/core/SDKThread.h"

#include <thread>

#include "platform/engine/FrameLoop.h"

namespace Ostrel {

namespace {
// Shared libraries load on the main thread, before anything else runs.
const std::thread::id s_MainThread = std::this_thread::get_id();
} // namespace

bool IsMainThread() { return std::this_thread::get_id() == s_MainThread; }

void RunOnMainThread(std::function<void()> work) {
    if (IsMainThread()) {
        work();
        return;
    }
    Engine::FrameLoop::PostToMainThread(std::move(work));
}

} // namespace Ostrel
