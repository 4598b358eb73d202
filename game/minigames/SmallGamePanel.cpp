/*
 * Hosts one mini-game: it picks the game by the player's level, loads its scene beside the panel
 * and carries it to a pass, a restart or a close. A win goes through WaitToOpenSuccessPanel to
 * FinishPass, and a skip or a scene that fails to load goes through PassOver; both open the
 * success panel, unload the scene and close this panel. A loss or the again button goes through
 * RestartSmallGame. The flags m_WinPending, m_IsPassed, m_RestartPending and m_Closed keep these
 * roads apart, because events, ad callbacks and delayed calls may arrive after the state has
 * changed.
 */
#include "game/minigames/SmallGamePanel.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/resources/AudioMgr.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/levels/BetweenLevels.h"
#include "game/minigames/SmallGameWords.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

namespace {
PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }
int PlayerLevel() { return Player() != nullptr ? Player()->GetLevel() : 1; }
bool Cheating() {
    GameplayMgr* g = GameplayMgr::S();
    return g != nullptr && g->IsCheating();
}
void Show(Engine::SceneObject* o, bool on) {
    if (o != nullptr) o->SetActive(on);
}
// Gives null for an unset handle, which Show accepts, so a panel lacking one of these widgets
// still works.
template <class T>
Engine::SceneObject* ObjectOf(const Engine::Handle<T>& h) {
    T* c = h.Get();
    return c != nullptr ? c->sceneObject() : nullptr;
}
} // namespace

void SmallGamePanel::DeclareFields(Engine::FieldList<SmallGamePanel>& f) {
    f.Inherit<AbstractAnimPanel>();
    f.Add("m_JumpBtn", &SmallGamePanel::m_JumpBtn)
        .Add("m_AgainBtn", &SmallGamePanel::m_AgainBtn)
        .Add("m_TitleText", &SmallGamePanel::m_TitleText)
        .Add("m_TipsImg", &SmallGamePanel::m_TipsImg)
        .Add("m_TipsText", &SmallGamePanel::m_TipsText)
        .Add("m_MaskObj", &SmallGamePanel::m_MaskObj)
        .Add("m_NoteObj", &SmallGamePanel::m_NoteObj)
        .Add("m_NoteText", &SmallGamePanel::m_NoteText);
}

// Milliseconds are counted before rounding down: from 10.900 s to 12.100 s is 2000 + 100 - 900 =
// 1200 ms, which gives 1, where the seconds alone would give 2. A clock set back during play gives
// 0, not a negative duration.
int SmallGamePanel::WholeSecondsBetween(const Engine::DateTime& start, const Engine::DateTime& end) {
    const std::int64_t ms =
        (end.ToUnixSeconds() - start.ToUnixSeconds()) * 1000 + end.millisecond - start.millisecond;
    return ms > 0 ? static_cast<int>(ms / 1000) : 0;
}

// ---- hooks ----

void SmallGamePanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    // Kept before ShowTitle first shrinks the labels, so each later title is fitted from the full
    // size and a short one can grow back.
    if (Engine::Text* t = m_TitleText.Get()) m_TitleFontSize = t->fontSize();
    if (Engine::Text* t = m_TipsText.Get()) m_TipsFontSize = t->fontSize();
    m_WaitToOpenSuccessPanel = 0.0f;
    Ostrel::EventSystem& events = Ostrel::EventSystem::S();
    events.Register(EventID::OnUpdateSmallGameTitleName,
                    Ostrel::OnEvent(this, &SmallGamePanel::OnUpdateSmallGameTitleNameCallBack));
    events.Register(EventID::RestartSmallGame, Ostrel::OnEvent(this, &SmallGamePanel::RestartSmallGameCallBack));
    events.Register(EventID::OnShowFloatMessage, Ostrel::OnEvent(this, &SmallGamePanel::OnShowFloatMessageCallBack));
    m_UIRegistered = true;
    if (Engine::Button* b = m_JumpBtn.Get()) b->onClick().AddListener(this, &SmallGamePanel::OnJumpBtnClick);
    if (Engine::Button* b = m_AgainBtn.Get()) b->onClick().AddListener(this, &SmallGamePanel::OnAgainBtnClick);
}

void SmallGamePanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractAnimPanel::OnPanelOpen(args);
    // The flag and the start time are set before LoadData, because LoadData may itself close the
    // panel: OnClose sets m_Closed and reads m_StartTime for its report.
    m_Closed = false;
    m_StartTime = Engine::WallClock::Now();
    LoadData();
    // LoadData leaves the data empty when there is no game or scene to play, and m_IsPassed set
    // when the load failed and was passed over. Going on would register listeners and start the
    // tip timer for a panel that is on its way out.
    if (!m_CurrentPlaySmallGameData || m_IsPassed) return; // closed already
    Show(m_MaskObj.Get(), true);
    if (!m_Registered) {
        Ostrel::EventSystem& events = Ostrel::EventSystem::S();
        events.Register(EventID::OnPassSmallGame, Ostrel::OnEvent(this, &SmallGamePanel::OnPassSmallGameMethod));
        events.Register(Ostrel::EngineEventID::OnApplicationQuit,
                        Ostrel::OnEvent(this, &SmallGamePanel::OnApplicationQuitCallBack));
        events.Register(EventID::OnChangeSmallGameBtnState,
                        Ostrel::OnEvent(this, &SmallGamePanel::OnChangeSmallGameBtnState));
        m_Registered = true;
    }
    // The delayed call holds a handle because the panel may be gone by the time it fires. The
    // handle is read again after the send, since a listener of that event could have removed the
    // panel.
    Engine::Handle<SmallGamePanel> self = this;
    Engine::TweenManager::Main().DelayedCall(kTipDelay, [self] {
        SmallGamePanel* p = self.Get();
        if (p == nullptr || p->m_Closed) return;
        Ostrel::EventSystem::S().Send(EventID::OnSmallGameTipShowFinished);
        if (SmallGamePanel* q = self.Get()) Show(q->m_MaskObj.Get(), false);
    });
    Show(ObjectOf(m_TipsImg), false);
    Show(m_NoteObj.Get(), false);
}

void SmallGamePanel::LoadData() {
    // Games are looked up from zero, so player level 1 asks for index 0.
    const int level = PlayerLevel() - 1;
    const SingleSmallGameData2* item = SmallGameManager::S().GetGameDataByLevel(level);
    if (item == nullptr) {
        Engine::LogSink::Error(fmt::format("游戏数据为空{}", level));
        m_CurrentPlaySmallGameData.reset();
        CloseSelfPanel();
        return;
    }
    // A copy is kept, so restarts and reports do not depend on the manager's entry staying in
    // place.
    m_CurrentPlaySmallGameData = *item;
    // Checked before anything is counted. An unknown scene name clears the data and closes the
    // panel, so OnClose reports nothing; a known scene that fails to load below has already been
    // counted as an attempt and is passed over instead.
    if (Engine::SceneLoader::IndexOf(item->SceneNameStr()) < 0) {
        Engine::LogSink::Error(fmt::format("SmallGamePanel: no scene \"{}\" for level {}", item->SceneNameStr(), level));
        m_CurrentPlaySmallGameData.reset();
        CloseSelfPanel();
        return;
    }
    DataAnalySis(level);
    Show(ObjectOf(m_AgainBtn), item->isShowAgainBtn);
    if (!LoadScene()) {
        PassOver("not loaded");
        return;
    }
    const std::string title = Ostrel::TDLanguageTable::Get(item->gameName);
    ShowTitle(title);
}

// Finds the largest font size at which the text fits the label's box, preferring one line over
// several. A line is taken to be 1.2 * size * lineSpacing high, so size 40 at spacing 1 needs 48
// units. If nothing fits, the smallest size is returned without a test, so text can still overflow
// there; a label without a rectangle gets the largest size unchanged.
int SmallGamePanel::FittingFontSize(const Engine::Text& label, std::string_view text, int largest) {
    const Engine::RectTransform* rt = label.rectTransform();
    if (rt == nullptr) return largest;
    const Engine::Rect box = rt->rect();
    // One line at a slightly smaller size reads better than two lines.
    const int oneLineFloor = std::max(kSmallestTitleSize, largest * 3 / 4);
    for (int size = largest; size >= oneLineFloor; --size)
        if (Engine::Text::MeasureWidth(text, static_cast<float>(size), false) <= box.width &&
            1.2f * static_cast<float>(size) * label.lineSpacing() <= box.height)
            return size;
    // The wrapped pass starts again from the largest size, since text too wide for one line may
    // fit at full size on two.
    int size = largest;
    for (; size > kSmallestTitleSize; --size) {
        const auto lines =
            Engine::Text::LayoutLines(text, static_cast<float>(size), box.width, label.supportRichText());
        const float height = static_cast<float>(lines.size()) * 1.2f * static_cast<float>(size) * label.lineSpacing();
        bool fits = height <= box.height;
        // Wrapping alone does not ensure the width: a single word wider than the box stays too
        // wide, so each line is measured as well.
        for (const std::string& line : lines)
            fits = fits && Engine::Text::MeasureWidth(line, static_cast<float>(size), false) <= box.width;
        if (fits) break;
    }
    return size;
}

void SmallGamePanel::ShowTitle(const std::string& title) {
    // A long title wraps, then shrinks until it fits its box whole.
    auto show = [&](Engine::Text* label, int largest) {
        if (label == nullptr) return;
        // No size was recorded for this label in OnUIInit, so its present one is the upper limit.
        if (largest <= 0) largest = label->fontSize();
        label->fontSize(FittingFontSize(*label, title, largest));
        label->text(title);
    };
    show(m_TitleText.Get(), m_TitleFontSize);
    show(m_TipsText.Get(), m_TipsFontSize);
}

// Needs m_CurrentPlaySmallGameData to be set, as it is read without a test. The additive mode
// keeps the scenes already loaded, this panel's among them. After a failure m_Scene is invalid,
// which UnloadScene and RestartSmallGame both check for.
bool SmallGamePanel::LoadScene() {
    Engine::SerializeError error;
    m_Scene = Engine::SceneLoader::LoadScene(m_CurrentPlaySmallGameData->SceneNameStr(), Engine::SceneLoadMode::Additive,
                                             &error);
    if (!m_Scene.IsValid()) {
        Engine::LogSink::Error(fmt::format("SmallGamePanel: the scene \"{}\" did not load",
                                           m_CurrentPlaySmallGameData->SceneNameStr()));
        return false;
    }
    return true;
}

void SmallGamePanel::UnloadScene() {
    if (m_Scene.IsValid()) Engine::SceneLoader::UnloadSceneAsync(m_Scene);
    // Cleared at once although the unload finishes later, so a second call finds nothing to
    // unload.
    m_Scene = {};
}

// Builds m_AttemptKey and counts under it: player level 5 with game order 2 gives "4_2". Both the
// start and the end report call this first, because they send the key it leaves behind.
void SmallGamePanel::CountAttempt() {
    if (!m_CurrentPlaySmallGameData) return;
    m_AttemptKey = fmt::format("{}_{}", PlayerLevel() - 1, m_CurrentPlaySmallGameData->GameOrder());
    if (PlayerInfoData* p = Player()) p->UpdateLevelPassCount(m_AttemptKey, 1);
}

void SmallGamePanel::DataAnalySis(int /*level*/) {
    CountAttempt();
    if (Ostrel::DataAnalysisMgr* hub = Ostrel::DataAnalysisMgr::S()) {
        Ostrel::EventObjDic dic;
        dic.Set("ectype_name", m_AttemptKey);
        hub->CustomEventDic("gt_start_play", &dic);
    }
}

void SmallGamePanel::SendEndPlay(const char* result) {
    CountAttempt();
    if (Ostrel::DataAnalysisMgr* hub = Ostrel::DataAnalysisMgr::S()) {
        Ostrel::EventObjDic dic;
        dic.Set("ectype_name", m_AttemptKey);
        dic.Set("result", std::string(result));
        dic.Set("duration", WholeSecondsBetween(m_StartTime, Engine::WallClock::Now()));
        hub->CustomEventDic("gt_end_play", &dic);
    }
}

void SmallGamePanel::OnClose() {
    AbstractAnimPanel::OnClose();
    m_Closed = true;
    // A reload still waiting for its unload sees this flag down and does not load a scene for a
    // closed panel.
    m_RestartPending = false;
    m_NoteTween.Kill();
    // A panel closed on the no-item road played nothing: no attempt, no report.
    if (m_CurrentPlaySmallGameData) SendEndPlay("success");
    Ostrel::EventSystem& events = Ostrel::EventSystem::S();
    if (m_Registered) {
        events.UnRegister(EventID::OnPassSmallGame, Ostrel::OnEvent(this, &SmallGamePanel::OnPassSmallGameMethod));
        events.UnRegister(Ostrel::EngineEventID::OnApplicationQuit,
                          Ostrel::OnEvent(this, &SmallGamePanel::OnApplicationQuitCallBack));
        events.UnRegister(EventID::OnChangeSmallGameBtnState,
                          Ostrel::OnEvent(this, &SmallGamePanel::OnChangeSmallGameBtnState));
        m_Registered = false;
    }
    if (m_UIRegistered) {
        events.UnRegister(EventID::OnUpdateSmallGameTitleName,
                          Ostrel::OnEvent(this, &SmallGamePanel::OnUpdateSmallGameTitleNameCallBack));
        events.UnRegister(EventID::RestartSmallGame, Ostrel::OnEvent(this, &SmallGamePanel::RestartSmallGameCallBack));
        events.UnRegister(EventID::OnShowFloatMessage,
                          Ostrel::OnEvent(this, &SmallGamePanel::OnShowFloatMessageCallBack));
        m_UIRegistered = false;
    }
}

// ---- the win ----

void SmallGamePanel::OnPassSmallGameMethod(int /*key*/, const Ostrel::Args& /*args*/) {
    // One "game_end" per play: a later win before the success panel counts nothing.
    if (m_IsPassed || m_WinPending || m_Closed) return;
    // Raised before the report and the routine, so that another win, a skip or a restart is
    // already refused while those run.
    m_WinPending = true;
    BetweenLevels::SendGameEnd("success", "smallGameLevel", std::to_string(PlayerLevel()), true, "success");
    StartRoutine(WaitToOpenSuccessPanel());
}

// Waits before finishing, one frame at the least. That lets the game's manager return from sending
// its win before FinishPass unloads the scene it lives in. The mask is shown during the wait.
Engine::Routine SmallGamePanel::WaitToOpenSuccessPanel() {
    m_IsPassed = true;
    m_RestartPending = false;
    Show(m_MaskObj.Get(), true);
    if (m_WaitToOpenSuccessPanel > 0.0f)
        co_await Engine::WaitGameSeconds{m_WaitToOpenSuccessPanel};
    else
        co_await Engine::NextFrame{};
    Show(m_MaskObj.Get(), false);
    FinishPass();
}

void SmallGamePanel::FinishPass() {
    // The stored count is raised only further down, so this win is added by hand: with 1 stored,
    // the success panel is told 2. PassOver raises the count first and therefore reads it without
    // the + 1.
    m_SolvedAfterThis = (Player() != nullptr ? Player()->GetUserPassCurrentLevelSmallGameCount() : 0) + 1;
    ShowSuccessAndUnload("won", m_CurrentPlaySmallGameData
                                    ? SmallGameWords::For(m_CurrentPlaySmallGameData->SceneNameStr()).won
                                    : SmallGameWords::Text(SmallGameWords::kDefaultWonKey));
    if (PlayerInfoData* p = Player()) p->UpdateUserPassSmallGameCount();
    CloseSelfPanel();
}

// Solved is capped at the total, so 4 solved of 3 reads as 3 of 3. The line is empty when the
// entry is missing, has a single puzzle, or nothing is solved yet.
std::string SmallGamePanel::ProgressLine(int solved) {
    const SingleSceneLoadSmallGameData* entry = SmallGameManager::S().SceneSmallGameData();
    const int total = entry != nullptr ? static_cast<int>(entry->SmallGameDataList.size()) : 0;
    if (total <= 1 || solved <= 0) return {}; // one puzzle: nothing to count
    return Ostrel::TDLanguageTable::GetFormat(SmallGameWords::kPuzzleDoneKey,
                                              Ostrel::MakeArgs(std::min(solved, total), total));
}

// The success panel, the win sound, and the scene unloaded: both roads of a pass.
void SmallGamePanel::ShowSuccessAndUnload(std::string_view how, std::string_view headline) {
    Engine::LogSink::Info(fmt::format("SmallGamePanel: {} {}, the success panel opens",
                                      m_CurrentPlaySmallGameData ? m_CurrentPlaySmallGameData->SceneNameStr() : "",
                                      how));
    // Stops the note's hide timer, since the note is hidden right here.
    m_NoteTween.Kill();
    Show(m_NoteObj.Get(), false);
    // The headline is a view that need not outlive this call, so the panel's arguments get a
    // string of their own.
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S())
        ui->OpenTopPanel(UIID::SuccessPanel, Ostrel::PanelListener(),
                         Ostrel::MakeArgs(std::string(headline), ProgressLine(m_SolvedAfterThis)));
    if (Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S()) audio->PlaySound("WinSound", false, Ostrel::Run<int>(), -1);
    UnloadScene();
}

// ---- jump and again ----

void SmallGamePanel::OnJumpBtnClick() {
    if (m_IsPassed || m_WinPending || !m_CurrentPlaySmallGameData) return;
    // In cheat mode the skip is granted at once, with no ad.
    if (Cheating()) {
        LookRewardADCallBackMethod(false);
        return;
    }
    // The ad may end after the panel is gone, so its callback holds a handle and not this.
    Engine::Handle<SmallGamePanel> self = this;
    Ostrel::AdsMgr::S().PlayRewardAd("SmallGamePanel_Jump", Ostrel::Run<bool>([self](bool clicked) {
                                         if (SmallGamePanel* p = self.Get()) p->LookRewardADCallBackMethod(clicked);
                                     }),
                                     Ostrel::Run<>(), "Reward0");
}

void SmallGamePanel::LookRewardADCallBackMethod(bool /*clicked*/) {
    // Tested again here because a win or a close can happen between the button press and the ad's
    // callback.
    if (m_IsPassed || m_Closed) return;
    PassOver("skipped");
}

// Passed without a win (a skip, or a scene that cannot be played): counted,
// and the road goes on to the success panel.
void SmallGamePanel::PassOver(std::string_view how) {
    // Set first, so that a win event or a waiting reload arriving during the steps below is
    // refused.
    m_IsPassed = true;
    m_RestartPending = false; // the reload is dropped
    if (PlayerInfoData* p = Player()) p->UpdateUserPassSmallGameCount();
    m_SolvedAfterThis = Player() != nullptr ? Player()->GetUserPassCurrentLevelSmallGameCount() : 0;
    ShowSuccessAndUnload(how, SmallGameWords::Text(SmallGameWords::kSkippedKey));
    CloseSelfPanel();
}

void SmallGamePanel::OnAgainBtnClick() {
    // A restart under way is not asked for again (nor reported twice).
    if (m_IsPassed || m_WinPending || m_RestartPending || !m_CurrentPlaySmallGameData) return;
    // Borrowed for its report: the attempt being given up is sent as "uncompleted" before the new
    // one begins.
    OnApplicationQuitCallBack(0, Ostrel::Args());
    if (!Cheating())
        Ostrel::AdsMgr::S().PlayInterAd("SmallGamePanel_Again", Ostrel::Run<bool>([](bool) {}), PlayerLevel(), "Inter0",
                                        "MainInter");
    RestartSmallGame();
}

void SmallGamePanel::RestartSmallGameCallBack(int /*key*/, const Ostrel::Args& args) {
    // A loss: the game's text, or the words it registered, noted over the
    // fresh attempt.
    if (m_IsPassed || m_WinPending || m_Closed || !m_CurrentPlaySmallGameData || m_RestartPending) return;
    const std::string* why = Ostrel::ArgAs<std::string>(args, 0);
    // The words wait in m_PendingNote until the new scene has loaded. A text given with the event
    // wins over the registered one even when it is empty, and an empty text shows no note.
    m_PendingNote = why != nullptr ? *why : SmallGameWords::For(m_CurrentPlaySmallGameData->SceneNameStr()).lost;
    RestartSmallGame();
}

// Unloads the scene and loads it again once the unload has completed, so the old and new copies
// are never loaded together. m_RestartPending stays up in between; it refuses further restarts,
// and lowering it cancels the reload.
void SmallGamePanel::RestartSmallGame() {
    if (m_IsPassed || m_WinPending || m_Closed || !m_CurrentPlaySmallGameData) return;
    if (m_RestartPending) return; // one restart at a time
    m_RestartPending = true;
    Engine::Handle<SmallGamePanel> self = this;
    auto reload = [self] {
        SmallGamePanel* p = self.Get();
        // A pass or a close meanwhile drops the reload.
        if (p == nullptr || !p->m_RestartPending || p->m_Closed || p->m_IsPassed) return;
        p->m_RestartPending = false;
        if (!p->LoadScene()) {
            // Playing it again would fail again: passed over, no video asked.
            p->PassOver("not loaded");
            return;
        }
        Ostrel::EventSystem::S().Send(EventID::OnChangeSmallGameBtnState, Ostrel::MakeArgs(true));
        // The exchange empties the stored note, so a later restart from the again button does not
        // show an old loss text.
        if (SmallGamePanel* q = self.Get()) q->ShowNote(std::exchange(q->m_PendingNote, std::string()));
    };
    // With no scene loaded there is no unload to wait for, so the reload runs directly.
    if (!m_Scene.IsValid()) {
        reload();
        return;
    }
    auto op = Engine::SceneLoader::UnloadSceneAsync(m_Scene);
    // Cleared while the unload is still running, so a pass or a close in the meantime does not
    // unload the same scene twice.
    m_Scene = {};
    op->OnCompleted([reload](Engine::LoadOperation&) { reload(); });
}

// ---- events ----

void SmallGamePanel::OnChangeSmallGameBtnState(int /*key*/, const Ostrel::Args& args) {
    const bool* on = Ostrel::ArgAs<bool>(args, 0);
    // A missing or wrongly typed argument leaves both buttons as they are.
    if (on == nullptr) return;
    Show(ObjectOf(m_AgainBtn), *on);
    Show(ObjectOf(m_JumpBtn), *on);
}

void SmallGamePanel::OnUpdateSmallGameTitleNameCallBack(int /*key*/, const Ostrel::Args& args) {
    const std::string* title = Ostrel::ArgAs<std::string>(args, 0);
    if (title == nullptr) return;
    ShowTitle(*title);
}

void SmallGamePanel::OnShowFloatMessageCallBack(int /*key*/, const Ostrel::Args& args) {
    const std::string* why = Ostrel::ArgAs<std::string>(args, 0);
    if (why == nullptr || m_IsPassed || m_WinPending || m_Closed) return;
    ShowNote(*why);
}

void SmallGamePanel::ShowNote(const std::string& why) {
    Engine::SceneObject* note = m_NoteObj.Get();
    if (why.empty() || note == nullptr) return;
    if (Engine::Text* t = m_NoteText.Get()) t->text(why);
    // The previous note's timer has to stop first: with a second note one second after the first,
    // the old timer would hide the new note a second too early.
    m_NoteTween.Kill();
    note->SetActive(true);
    Engine::Tweens::Bind(Engine::Tweens::PopIn(note->transform(), 0.6f, 0.25f), note);
    // The timer holds a handle, as the note object may be destroyed before the time is up.
    Engine::Handle<Engine::SceneObject> shown(note);
    m_NoteTween = Engine::TweenManager::Main().DelayedCall(kNoteSeconds, [shown] {
        if (Engine::SceneObject* o = shown.Get()) o->SetActive(false);
    });
    Engine::Tweens::Bind(m_NoteTween, this);
}

void SmallGamePanel::OnApplicationQuitCallBack(int /*key*/, const Ostrel::Args& /*args*/) { SendEndPlay("uncompleted"); }

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::SmallGamePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::SmallGamePanel)
