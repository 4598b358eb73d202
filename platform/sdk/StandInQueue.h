// Work that a stand-in answers later, as the real service would: a number of
// frames from now, on the main thread at the start of that frame or on a
// thread of the stand-in's own.
//
//     StandInQueue::After(1, [=] { completion(true); });                        // next frame, main thread
//     StandInQueue::After(3, [=] { proxy->Invoke(...); }, StandInQueue::On::OwnThread);
//     StandInQueue::OnOwnThread([=] { continuation(status); });                 // now, another thread
//
// An engine world reset waits for the threads, then drops what is still
// waiting. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

class StandInQueue {
public:
    enum class On { MainThread, OwnThread };

    // `frames` below 1 counts as 1. An exception leaving `work` is logged.
    static void After(std::int64_t frames, std::function<void()> work, On where = On::MainThread);
    static void OnOwnThread(std::function<void()> work);
    // Waits until every thread started so far has finished (tests).
    static void WaitIdle();
    // Work still waiting for its frame.
    static int pendingCount();
};

} // namespace Engine
