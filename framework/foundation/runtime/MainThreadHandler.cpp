/*
 * Forwards posts to the process-wide queue and drains it each engine update, holding no work
 * itself, so earlier posts wait in the queue.
 */
#include "framework/foundation/runtime/MainThreadHandler.h"

#include "framework/foundation/runtime/ThreadHandler.h"

namespace Ostrel {

void MainThreadHandler::PostTask(std::shared_ptr<IThreadTask> task) { MainThreadQueue::Instance().PostTask(std::move(task)); }

void MainThreadHandler::PostAction(Run<> action) { MainThreadQueue::Instance().PostAction(std::move(action)); }

void MainThreadHandler::Update() { MainThreadQueue::Instance().OnceLoop(); }

} // namespace Ostrel
