// The record of finished main tasks and whether their rewards were claimed.
//
//   data.OnTaskFinished(5);         // once per task id
//   data.OnTaskRewardClaimed(5);    // an unknown id is logged
//   auto* item = data.GetMainTaskItemData(5);
//
// Every change marks the record dirty. Nothing in the game creates one yet.
#pragma once

#include <vector>

#include "framework/foundation/data/DataDirtyHandler.h"

namespace Corbell::Game {

class MainTaskData : public Ostrel::DataDirtyHandler {
public:
    class MainTaskItemData {
    public:
        MainTaskItemData() = default;
        explicit MainTaskItemData(int taskId) : taskId(taskId) {}
        int taskId = 1;
        bool isRewardClaimed = false;
    };

    void SetDefaultValue() {}
    void Init() {}
    void OnTaskFinished(int taskId);
    void OnTaskRewardClaimed(int taskId);
    // The first item of that id; null when none.
    MainTaskItemData* GetMainTaskItemData(int taskId);

    std::vector<MainTaskItemData> finishedTaskList;
};

} // namespace Corbell::Game
