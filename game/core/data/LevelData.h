// A level drawn as a graph of chat windows, for a level-design tool; the
// game itself plays levels from the level table and never reads this.
//
//   LevelData level;
//   StartWindowData a, b;  a.Index = 0;  b.Index = 1;
//   level.AddWindowData(&a);  level.AddWindowData(&b);
//   a.AddNextWindowData(b);  b.AddPreviousWindowData(a);
//   level.RemoveWindowData(&b);            // a's next list no longer holds 1
//
// Windows link to each other by Index, not by pointer, so removing one
// leaves no dangling link. The level holds its windows by pointer and does
// not own them (the design tool does).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Texture.h"
#include "platform/engine/Math.h"

namespace Corbell::Game {

class LevelData;

class StartWindowData {
public:
    void UpdateWindowRect(const Engine::Rect& rect) { WindowRect = rect; }
    Engine::Rect GetWindowRect() const { return WindowRect; }
    // Stores the new size, then answers the rectangle.
    Engine::Rect GetWindowRect(float width, float height);

    // Toggles the link to `data`: removed when present, else added.
    void AddNextWindowData(const StartWindowData& data);
    void AddPreviousWindowData(const StartWindowData& data);
    void RemoveNextWindowData(const StartWindowData& data);
    void RemovePreviousWindowData(const StartWindowData& data);
    // Each window of the previous (next) list drops this one from its next
    // (previous) list; then this window's own list is cleared.
    void RemoveAllPreviousWindowDataDependensSelf(LevelData& levelData);
    void RemoveAllNextWindowDataDependensSelf(LevelData& levelData);

    int Index = -1;
    std::string ContentStr;
    std::string ChatTextureID;
    std::shared_ptr<Engine::Texture2D> ChatTexture;
    Engine::Rect WindowRect;
    std::vector<int> PreviousWindowDataList;
    std::vector<int> NextWindowDataList;
};

class LevelData {
public:
    // Counts the window and appends it.
    void AddWindowData(StartWindowData* window);
    // Unlinks the window from its neighbours and takes it out; nothing when
    // the level does not hold it.
    void RemoveWindowData(StartWindowData* window);
    // The first window of that Index, or null.
    StartWindowData* GetWindowDataByIndex(int index) const;

    std::string ComputerHeadIconID;
    std::string UserHeadIconID;
    std::string TalkWithUserName;
    std::string Tip;
    int dataIndex = 0;
    std::vector<StartWindowData*> windowDataList;
};

} // namespace Corbell::Game
