/*
 * Keeps the two-way links of a window graph as lists of Index values and looks a window up in the
 * level when a link has to be followed. One link lives in two lists, the next list of one window
 * and the previous list of the other, and each add or remove call changes one side, so callers
 * pair the calls. Taking a window out of the level undoes the far side of its links first.
 */
#include "game/core/data/LevelData.h"

#include <algorithm>

namespace Corbell::Game {

namespace {

// Acts on the first match: with {0, 1}, toggling 1 leaves {0}, and toggling 1 again gives {0, 1}.
void Toggle(std::vector<int>& list, int index) {
    auto it = std::find(list.begin(), list.end(), index);
    if (it != list.end()) list.erase(it);
    else list.push_back(index);
}

void Remove(std::vector<int>& list, int index) {
    auto it = std::find(list.begin(), list.end(), index);
    if (it != list.end()) list.erase(it);
}

} // namespace

Engine::Rect StartWindowData::GetWindowRect(float width, float height) {
    WindowRect.width = width;
    WindowRect.height = height;
    return WindowRect;
}

void StartWindowData::AddNextWindowData(const StartWindowData& data) { Toggle(NextWindowDataList, data.Index); }
void StartWindowData::AddPreviousWindowData(const StartWindowData& data) { Toggle(PreviousWindowDataList, data.Index); }
void StartWindowData::RemoveNextWindowData(const StartWindowData& data) { Remove(NextWindowDataList, data.Index); }
void StartWindowData::RemovePreviousWindowData(const StartWindowData& data) {
    Remove(PreviousWindowDataList, data.Index);
}

void StartWindowData::RemoveAllPreviousWindowDataDependensSelf(LevelData& levelData) {
    for (int index : PreviousWindowDataList) {
        // An Index that no window in the level carries is skipped; its entry still goes with the
        // clear below.
        if (StartWindowData* previous = levelData.GetWindowDataByIndex(index)) previous->RemoveNextWindowData(*this);
    }
    PreviousWindowDataList.clear();
}

void StartWindowData::RemoveAllNextWindowDataDependensSelf(LevelData& levelData) {
    for (int index : NextWindowDataList) {
        if (StartWindowData* next = levelData.GetWindowDataByIndex(index)) next->RemovePreviousWindowData(*this);
    }
    NextWindowDataList.clear();
}

void LevelData::AddWindowData(StartWindowData* window) {
    // RemoveWindowData does not lower this, so after two adds and one removal it is 2 while the
    // list holds one window.
    dataIndex += 1;
    windowDataList.push_back(window);
}

void LevelData::RemoveWindowData(StartWindowData* window) {
    auto it = std::find(windowDataList.begin(), windowDataList.end(), window);
    if (it == windowDataList.end() || window == nullptr) return;
    window->RemoveAllPreviousWindowDataDependensSelf(*this);
    window->RemoveAllNextWindowDataDependensSelf(*this);
    windowDataList.erase(std::find(windowDataList.begin(), windowDataList.end(), window));
}

StartWindowData* LevelData::GetWindowDataByIndex(int index) const {
    for (StartWindowData* window : windowDataList) {
        if (window != nullptr && window->Index == index) return window;
    }
    return nullptr;
}

} // namespace Corbell::Game
