/*
 * Finds tasks by a linear search over finishedTaskList, so finishing an id again adds no second
 * item and leaves its claimed flag as it was.
 */
#include "game/core/rewards/MainTaskData.h"

#include <string>

#include "framework/foundation/core/Log.h"

namespace Corbell::Game {

void MainTaskData::OnTaskFinished(int taskId) {
    if (GetMainTaskItemData(taskId) == nullptr) finishedTaskList.emplace_back(taskId);
    SetDataDirty();
}

void MainTaskData::OnTaskRewardClaimed(int taskId) {
    if (MainTaskItemData* item = GetMainTaskItemData(taskId)) item->isRewardClaimed = true;
    else Ostrel::Log::e("OnTaskRewardClaimed, task not found in list : " + std::to_string(taskId));
    SetDataDirty();
}

// The pointer goes into the vector: a later OnTaskFinished that adds an item can invalidate it.
MainTaskData::MainTaskItemData* MainTaskData::GetMainTaskItemData(int taskId) {
    for (MainTaskItemData& item : finishedTaskList) {
        if (item.taskId == taskId) return &item;
    }
    return nullptr;
}

} // namespace Corbell::Game
