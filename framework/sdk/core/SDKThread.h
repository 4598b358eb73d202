// The main thread, for SDK callbacks that arrive on threads of their own.
//
//     RunOnMainThread([=] { Apply(answer); });   // now when on the main thread, else next frame
#pragma once

#include <functional>

namespace Ostrel {

bool IsMainThread();
// Runs `work` now on the main thread; from another thread it is posted to
// the start of the next frame.
void RunOnMainThread(std::function<void()> work);

} // namespace Ostrel
