// Which mini-games follow a chat level, read from "Data/SmallGameData":
//
//   SmallGameManager::S().Init();                                   // by the gameplay manager
//   if (!SmallGameManager::S().IsFinishedCurrentLevelAllSmalllGame()) ...  // open the mini-game panel
//
// The level just completed (curLevel - 1) picks an entry: with n entries,
// levels cycle through the keys 1..n. An entry's mini-games play in order,
// one per opening of the mini-game panel, by the player's pass count. A
// missing asset logs "小游戏数据为null" and the game goes on with chat
// levels only. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

struct SingleSmallGameData {
    std::string gameName;
    std::string sceneName;
    bool isShowAgainBtn = false;
    int LoadLevelNumber = 0;
    static void DeclareFields(Engine::FieldList<SingleSmallGameData>& f);
};

// One mini-game of a level entry.
struct SingleSmallGameData2 {
    std::string gameName;  // language key of the title
    std::string SceneName; // the scene to load
    bool isShowAgainBtn = false;
    int LoadGameObjIndex = 0;
    int m_GameOrder = 0;
    static void DeclareFields(Engine::FieldList<SingleSmallGameData2>& f);
    const std::string& SceneNameStr() const { return SceneName; }
    int GameOrder() const { return m_GameOrder; }
    void UpdateGameOrder(int order) { m_GameOrder = order; }
};

struct SingleSceneLoadSmallGameData {
    int LoadLevelNumber = 0;
    std::vector<SingleSmallGameData2> SmallGameDataList;
    static void DeclareFields(Engine::FieldList<SingleSceneLoadSmallGameData>& f);
};

struct SmallGameData {
    static constexpr const char* kResourcePath = "Data/SmallGameData";
    std::vector<SingleSmallGameData> dataList;
    std::vector<SingleSceneLoadSmallGameData> SceneSmallGameDataList;
    static void DeclareFields(Engine::FieldList<SmallGameData>& f);
};

class SmallGameManager : public Ostrel::TSingleton<SmallGameManager> {
public:
    void Init();
    void UpdateCurrentSceneSmallGameData();
    void OnUpdateSmallGameDataCallBack(int key, const Ostrel::Args& args);
    // Whether the level just completed has a mini-game (the cache unchanged).
    bool IsCurrentLevelHaveSmallGame() const;
    bool IsFinishedCurrentLevelAllSmalllGame();
    bool IsFinishedSmallGameByLevelNumber(const std::string& levelNumber);
    // The mini-game to play next; null when there is none.
    const SingleSmallGameData2* GetGameDataByLevel(int level);
    // The scene variant of the item that GetGameDataByLevel plays for the
    // pass count of level - 1 (item 0 once the count reaches the item
    // count); 0 when no entry is cached or it has no items.
    int GetRepeatSceneCount(int level) const;
    const SingleSceneLoadSmallGameData* SceneSmallGameData();
    // The entry of the level just completed (the reduced key rule).
    const SingleSceneLoadSmallGameData* FindEntry() const;
    bool hasData() const { return m_SmallGameData != nullptr; }
    // For this run the layout is `data` instead of the asset (tests); Init
    // reads the asset again.
    void UseData(SmallGameData data);
    // For this run every level has the one mini-game `item` (corbell
    // --start minigame:NAME, and tests).
    void PlayOnly(const SingleSmallGameData2& item);

private:
    bool FinishedWith(int passCount);

    std::shared_ptr<SmallGameData> m_SmallGameData;
    const SingleSceneLoadSmallGameData* m_SceneSmallGameData = nullptr;
    bool m_Registered = false;
};

} // namespace Corbell::Game
