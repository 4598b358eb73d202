// The panel over a mini-game while it is played (panel 23).
//
//   UIMgr::S()->OpenTopPanel(UIID::SmallGamePanel, PanelListener());
//
// It plays the item SmallGameManager picks for the level just completed: the
// attempt counted ("gt_start_play"), the item's scene loaded additively, the
// title shown, the mask lifted and OnSmallGameTipShowFinished sent after
// 0.5 s. A win (OnPassSmallGame) sends "game_end" once, then on the next
// frame opens the success panel, plays "WinSound", unloads the scene, counts
// the pass and closes. Jump: a rewarded video (at once under the test
// switch), then the same without "game_end". Again: reported "uncompleted",
// an interstitial asked for, then the scene unloaded and loaded afresh. A
// level without an item, or an item naming an unknown scene, logs an error
// and closes at once. A scene that fails to load (a damaged file), at the
// opening or at Again, is logged and passed over as a jump is, without the
// video: the pass counted, the success panel, the panel closed.
//
// The success panel opens with the game's win headline (SmallGameWords), or
// "Puzzle skipped" after a jump, and the count of the level's puzzles done. A loss that starts over (RestartSmallGame
// from the game) and a loss the game plays out in place (OnShowFloatMessage)
// note why over the game for kNoteSeconds ("Note").
//
// Buttons are named "Jump" and "Again" for scripts. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/foundation/core/Args.h"
#include "framework/ui/AbstractAnimPanel.h"
#include "game/core/minigame/SmallGameManager.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class SmallGamePanel : public Ostrel::AbstractAnimPanel {
public:
    static constexpr float kTipDelay = 0.5f;
    static constexpr int kSmallestTitleSize = 16;
    static constexpr float kNoteSeconds = 2.0f;

    SmallGamePanel() = default;
    SmallGamePanel(const SmallGamePanel& other)
        : AbstractAnimPanel(other), m_JumpBtn(other.m_JumpBtn), m_AgainBtn(other.m_AgainBtn),
          m_TitleText(other.m_TitleText), m_TipsImg(other.m_TipsImg), m_TipsText(other.m_TipsText),
          m_MaskObj(other.m_MaskObj), m_NoteObj(other.m_NoteObj), m_NoteText(other.m_NoteText) {}
    static void DeclareFields(Engine::FieldList<SmallGamePanel>& f);

    // Whole seconds between two times (the "duration" of a play).
    static int WholeSecondsBetween(const Engine::DateTime& start, const Engine::DateTime& end);
    // The font size for `text` in the label's box: the largest down to three
    // quarters of `largest` at which it fits on one line; else the largest
    // (not below kSmallestTitleSize) at which it fits wrapped.
    static int FittingFontSize(const Engine::Text& label, std::string_view text, int largest);
    // The success panel's count of the level's puzzles ("Puzzle 1 of 3
    // done") once `solved` are passed; empty for a level of one puzzle.
    static std::string ProgressLine(int solved);

    void OnJumpBtnClick();
    void OnAgainBtnClick();
    void LookRewardADCallBackMethod(bool clicked);
    void RestartSmallGame();
    void OnPassSmallGameMethod(int key, const Ostrel::Args& args);
    void RestartSmallGameCallBack(int key, const Ostrel::Args& args);
    void OnChangeSmallGameBtnState(int key, const Ostrel::Args& args);
    void OnUpdateSmallGameTitleNameCallBack(int key, const Ostrel::Args& args);
    void OnApplicationQuitCallBack(int key, const Ostrel::Args& args);
    void OnShowFloatMessageCallBack(int key, const Ostrel::Args& args);

    // Inspection (tests and scripts).
    bool isPassed() const { return m_IsPassed; }
    bool restartPending() const { return m_RestartPending; }
    const std::optional<SingleSmallGameData2>& currentItem() const { return m_CurrentPlaySmallGameData; }
    const std::string& attemptKey() const { return m_AttemptKey; }
    Engine::Text* titleText() const { return m_TitleText.Get(); }
    Engine::Button* againBtn() const { return m_AgainBtn.Get(); }
    Engine::Button* jumpBtn() const { return m_JumpBtn.Get(); }
    Engine::SceneObject* maskObj() const { return m_MaskObj.Get(); }
    Engine::SceneObject* noteObj() const { return m_NoteObj.Get(); }
    Engine::Text* noteText() const { return m_NoteText.Get(); }
    void SetStartTimeForTest(const Engine::DateTime& t) { m_StartTime = t; }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;

private:
    void LoadData();
    void ShowTitle(const std::string& title);
    void DataAnalySis(int level);
    bool LoadScene();
    void UnloadScene();
    void FinishPass();
    void ShowSuccessAndUnload(std::string_view how, std::string_view headline);
    // Why the game was lost, over the game for kNoteSeconds; nothing for "".
    void ShowNote(const std::string& why);
    void PassOver(std::string_view how);
    void CountAttempt();
    void SendEndPlay(const char* result);
    Engine::Routine WaitToOpenSuccessPanel();

    Engine::Handle<Engine::Button> m_JumpBtn;
    Engine::Handle<Engine::Button> m_AgainBtn;
    Engine::Handle<Engine::Text> m_TitleText;
    Engine::Handle<Engine::RectTransform> m_TipsImg;
    Engine::Handle<Engine::Text> m_TipsText;
    Engine::Handle<Engine::SceneObject> m_MaskObj;
    Engine::Handle<Engine::SceneObject> m_NoteObj;
    Engine::Handle<Engine::Text> m_NoteText;

    float m_WaitToOpenSuccessPanel = 0.0f;
    int m_TitleFontSize = 0; // the template's sizes, the most a title is shown at
    int m_TipsFontSize = 0;
    std::optional<SingleSmallGameData2> m_CurrentPlaySmallGameData;
    std::string m_AttemptKey;
    Engine::DateTime m_StartTime{};
    Engine::Scene m_Scene{};
    bool m_IsPassed = false;
    bool m_WinPending = false;
    bool m_RestartPending = false;
    std::string m_PendingNote; // noted once the fresh attempt is loaded
    int m_SolvedAfterThis = 0;
    Engine::Tween m_NoteTween;
    bool m_Closed = false;
    bool m_Registered = false;
    bool m_UIRegistered = false;
};

} // namespace Corbell::Game
