// The chat panel: one chat level played as a scripted conversation.
//
//   UIMgr::S()->OpenPanel(UIID::MainGamePanel);   // plays the player's level
//
// The panel takes the rows of the player's level from the level table
// (levels above 65 replay table levels 1..63; a level the table lacks plays
// the table's levels in turn, with a warning), shows the start card, the
// partner's bubbles and the answers of each turn; a tap shows the player's
// bubble, the partner types for m_ChatDelay seconds (1), and the next turn
// follows, until a jump value "0" (lost) or "1" (won). The end: analytics,
// the effect and its sound, 3 s, then on a win "game_end", the level
// advance (saved at once), the level panel and the pass count; on a loss the
// failed panel. The panel then closes itself. A table error (no rows, only a
// header, a jump to a row the level lacks) is logged with the level and id;
// the chat keeps its replay and settings buttons.
//
// Bubbles are named "Bubble_<n>" and answers "Answer_<i>" for scripts.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/ui/AbstractAnimPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Engine {
class Texture2D;
}

namespace Corbell::Game {

class TDLevels;
using LevelRow = std::shared_ptr<const TDLevels>;

class MainGamePanel : public Ostrel::AbstractAnimPanel {
public:
    static constexpr int kTableLevels = 65;
    static constexpr const char* kGuideKey = "m_IsShowGuideInFirstSceneKey";

    MainGamePanel() = default;
    MainGamePanel(const MainGamePanel& other);
    ~MainGamePanel() override;
    static void DeclareFields(Engine::FieldList<MainGamePanel>& f);

    // The table level a player level plays (1..65), before the cycle fallback.
    static int TableLevelOf(int playerLevel);
    // The rows of a table level in file order; a table level without rows
    // falls back to the table's levels in turn.
    static std::vector<LevelRow> RowsForPlayerLevel(int playerLevel, int* tableLevel = nullptr);
    // "12;13" (or "12；13") as the rows of the level being played, in order;
    // empty parts are logged and skipped, unknown ids skipped.
    std::vector<LevelRow> SplitAnswerID(const std::string& str) const;
    static bool JudgeIsContinue(const std::string& jumpTo) { return jumpTo != "0" && jumpTo != "1"; }

    void OnUserClickAnswerBtnMethod(int key, const Ostrel::Args& args);
    void OnGuideClickAnswerItemHiddleMethod(int key, const Ostrel::Args& args);
    void OnApplicationQuitCallBack(int key, const Ostrel::Args& args);
    void OnAgainBtnClick();
    void OnSettingBtnClick();
    void OnReplayBtnClick();

    // Inspection (tests and scripts).
    const std::string& title() const { return m_Title; }
    const std::string& userName() const { return m_UserName; }
    const std::vector<LevelRow>& levelList() const { return m_LevelList; }
    bool endRunning() const { return static_cast<bool>(m_EndRoutine); }
    float chatDelay() const { return m_ChatDelay; }
    Engine::RectTransform* chatItemParent() const { return m_ChatItemParent.Get(); }
    Engine::RectTransform* answerItemParent() const { return m_UserAnswerItemParent.Get(); }
    Engine::Text* stateText() const { return m_StateText.Get(); }

protected:
    void OnUIInit() override;
    void OnClose() override;
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    void ReadDataAndInit();
    void InitSpawnChatItem();
    void SpawnAIChatItem(const LevelRow& row, bool isChatMsg);
    void SpawnUserChatItem(const LevelRow& row, bool isChatMsg);
    void SpawnChatItem(const std::string& path, const LevelRow& row, bool isChatMsg,
                       const std::shared_ptr<Engine::Texture2D>& head);
    void SpawnUserAnswerItem(const LevelRow& row);
    void UnSpawnUserAnswerItem();
    void AnswerTestAB();
    Engine::Routine WaitSecSpawnAIChat(LevelRow answer);
    Engine::Routine ShowWinOrLosePanel(std::string result);
    void ShowResult(const std::string& result);
    void DataAnalySis_LevelStart(int level);
    void DataAnalySis_LevelPass(int level, const std::string& result);
    int SecondsSinceStart() const;
    void UpdateChatItemParentLength();
    void UseBackGroundImg();
    LevelRow FindRow(int paragraphId) const;
    void CancelGuideTimers();
    // Posts the idle answer hint `seconds` from now into `timerId`. When it
    // fires while a guide step is up it waits for it; once the level is
    // ending, or with no answer to tap, it stays away.
    void PostGuideHint(int* timerId, float seconds);
    void ShowGuideHint(int* timerId);
    Engine::SceneObject* Spawn(const std::string& path, Engine::RectTransform* parent);

    // Template references.
    Engine::Handle<Engine::ScrollRect> m_ChatScrollRect;
    Engine::Handle<Engine::RectTransform> m_ChatItemParent;
    Engine::Handle<Engine::RectTransform> m_UserAnswerItemParent;
    Engine::Handle<Engine::SceneObject> m_StartTipImg;
    Engine::Handle<Engine::RectTransform> m_StartTipItem;
    Engine::Handle<Engine::Text> m_StartIipImgText;
    std::vector<Engine::Handle<Engine::Text>> m_UserNameText_AB;
    std::vector<Engine::Handle<Engine::Button>> m_AgainBtn_AB;
    std::vector<Engine::Handle<Engine::Button>> m_SettingBtn_AB;
    std::vector<Engine::Handle<Engine::Button>> m_ShareBtn_AB;
    std::vector<Engine::Handle<Engine::SceneObject>> m_LayoutRoots;
    Engine::Handle<Engine::Text> m_StateText;
    Engine::Handle<Engine::RawImage> m_HeadIconImg;
    Engine::Handle<Engine::SceneObject> m_GuideObj;
    Engine::Handle<Engine::Text> m_LevelText;
    Engine::Handle<Engine::SceneObject> WinFX;
    Engine::Handle<Engine::SceneObject> LoseFx;
    Engine::Handle<Engine::SceneObject> m_MaskObj;
    Engine::Handle<Engine::Image> m_BackgroundImg;

    // Run-time state.
    Engine::Handle<Engine::Text> m_UserNameText;
    Engine::Handle<Engine::Button> m_AgainBtn;
    Engine::Handle<Engine::Button> m_SettingBtn;
    Engine::Handle<Engine::Button> m_ShareBtn;
    Engine::Handle<Engine::VerticalLayoutGroup> m_ChatItemParentVLG;
    float m_ChatDelay = 0;
    bool isUseAnswerIntemA = false;
    std::string curAnswerItemABPath;
    std::string m_Title;
    std::string m_UserName;
    std::shared_ptr<Engine::Texture2D> m_AIHeadIcon;
    std::shared_ptr<Engine::Texture2D> m_UserHeadIcon;
    std::vector<LevelRow> m_LevelList;
    std::string m_AIChatItemPath = "Prefabs/AIChatItem";
    std::string m_UserChatItemPath = "Prefabs/UserChatItem";
    std::string m_UserAnswerItemPath = "Prefabs/AnswerItem";
    std::string m_UserAnswerItemPathB = "Prefabs/AnswerItemB";
    std::string m_WaitItemPath = "Prefabs/WaitItem";
    int m_GuideTimerID = -1;
    int m_OpenGuideTimerID = -1;
    Engine::RoutineHandle m_EndRoutine;
    Engine::DateTime m_StartTime;
    int m_BubbleCount = 0;
    bool m_Registered = false;
};

} // namespace Corbell::Game
