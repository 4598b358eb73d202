/*
 * Runs the wood mode's on-screen panel: score labels, hourglass meter, prop and chest buttons,
 * floating score texts and the tutorial overlay. Init builds the table of tutorial anchors, draws
 * the current state, registers the event handlers and only then lets Update work. Afterwards,
 * events drive most changes: a scoring move goes through OnEliminateBlocks to ScoreUpdate, which
 * redraws the meter and may schedule the sandglass panel, while CountDown later plays the cut in
 * chest time. The tutorial is redrawn by ResetByGuid from two numbers in the player data, the
 * stage and the step within it. Delayed work goes through PostTimer, so that OnDestroy can cancel
 * it.
 */
#include "game/woodblock/WoodMainPanel.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "game/core/base/DeveloperKeys.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/woodblock/WoodChest.h"
#include "game/woodblock/WoodProps.h"
#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "game/woodblock/WoodenblockMatrixData.h"
#include "platform/anim2d/SkeletonComponents.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Corbell::Game {

using Ostrel::EventSystem;

namespace {

PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }

// The board editor is a tester's tool: only in debug mode.
bool OutsideRelease() { return DeveloperKeys::On(); }

void SetText(const Engine::Handle<Engine::Text>& h, const std::string& value) {
    if (Engine::Text* t = h.Get()) t->text(value);
}

// Gives null both for an index past the end and for an empty handle, so callers need one check and
// a list that is too short in the scene just leaves those parts undrawn.
template <class T>
T* At(const std::vector<Engine::Handle<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

} // namespace

void WoodMainPanel::DeclareFields(Engine::FieldList<WoodMainPanel>& f) {
    f.Add("m_HourglassSlider", &WoodMainPanel::m_HourglassSlider)
        .Add("m_ScoreTxt", &WoodMainPanel::m_ScoreTxt)
        .Add("m_SandToggles", &WoodMainPanel::m_SandToggles)
        .Add("m_SandTxt", &WoodMainPanel::m_SandTxt)
        .Add("m_TreasureText", &WoodMainPanel::m_TreasureText)
        .Add("m_WorldsOn", &WoodMainPanel::m_WorldsOn)
        .Add("m_BombMissedNote", &WoodMainPanel::m_BombMissedNote)
        .Add("m_MainChestBtn", &WoodMainPanel::m_MainChestBtn)
        .Add("isCheat", &WoodMainPanel::isCheat)
        .Add("m_Fxs", &WoodMainPanel::m_Fxs)
        .Add("m_Parent", &WoodMainPanel::m_Parent)
        .Add("m_GuidHand", &WoodMainPanel::m_GuidHand)
        .Add("m_GuidHandSkeleton", &WoodMainPanel::m_GuidHandSkeleton)
        .Add("m_GuidText", &WoodMainPanel::m_GuidText)
        .Add("m_GuidImage", &WoodMainPanel::m_GuidImage)
        .Add("m_GuidObject", &WoodMainPanel::m_GuidObject)
        .Add("m_GuidMask", &WoodMainPanel::m_GuidMask)
        .Add("m_PuzzleHomes", &WoodMainPanel::m_PuzzleHomes)
        .Add("m_UICamera", &WoodMainPanel::m_UICamera)
        .Add("m_StoreBtn", &WoodMainPanel::m_StoreBtn)
        .Add("m_BackBtn", &WoodMainPanel::m_BackBtn)
        .Add("m_CheatBtn", &WoodMainPanel::m_CheatBtn)
        .Add("m_LoadImg", &WoodMainPanel::m_LoadImg)
        .Add("m_MainRotateBtn", &WoodMainPanel::m_MainRotateBtn)
        .Add("m_MainBombBtn", &WoodMainPanel::m_MainBombBtn)
        .Add("m_MainClearBtn", &WoodMainPanel::m_MainClearBtn)
        .Add("m_HourglassSignalNum", &WoodMainPanel::m_HourglassSignalNum);
}

// ---- life ----

void WoodMainPanel::Awake() {
    // Under the panels: drawn by the UI camera beneath the panel canvases when the UI root is up.
    if (auto* root = Engine::Object::FindFirst<Ostrel::UIRoot>(); root && root->uiCamera())
        if (auto* canvas = sceneObject()->GetComponent<Engine::Canvas>()) {
            // These settings apply only when a UI root with a camera exists; otherwise the canvas
            // keeps the mode it was given in the scene.
            canvas->renderMode(Engine::RenderMode::ScreenSpaceCamera);
            canvas->worldCamera(root->uiCamera());
            canvas->planeDistance(100);
        }
    Engine::LogSink::Info("开启背景");
    // The cover stays up until CloseLoadImg is called; nothing in Init takes it down.
    if (Engine::SceneObject* cover = m_LoadImg.Get()) cover->SetActive(true);
}

void WoodMainPanel::CloseLoadImg() {
    Engine::LogSink::Info("关闭背景");
    if (Engine::SceneObject* cover = m_LoadImg.Get()) cover->SetActive(false);
}

// Prepares the panel and returns the viewport points of the puzzle homes, in list order. Empty
// homes are skipped, so with a gap in the list the later points move up one index. Without a UI
// camera the result is empty.
std::vector<Engine::Vector3> WoodMainPanel::Init() {
    GuidSequence = Engine::TweenManager::Main().NewSequence();
    M_GuidRoadDic.clear();
    if (Engine::SceneObject* parent = m_Parent.Get()) {
        Engine::Transform* t = parent->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            Engine::SceneObject* anchor = t->GetChild(i)->sceneObject();
            // Anchors only mark positions, so they are hidden; the tutorial methods read their
            // anchoredPosition and never show them.
            anchor->SetActive(false);
            if (M_GuidRoadDic.count(anchor->name()))
                Ostrel::Log::w("WoodMainPanel: two tutorial anchors named \"" + anchor->name() +
                               "\"; the last is used");
            M_GuidRoadDic[anchor->name()] = anchor->GetComponent<Engine::RectTransform>();
        }
    }
    // Must follow the anchor table, because the hand and the text bubble look their places up in
    // it. It also runs before this Init registers the handlers, so an OnGuidPuss sent from inside
    // it does not come back here on a first Init.
    ResetByGuid();
    for (const auto& fx : m_Fxs)
        if (fx) fx->SetActive(false);
    const int score = WoodenblockMatrixData::S().CurScore();
    ResetSandTxt(score);
    // Evaluated left to right: with N() at 100 and a score of 450, 450 % 300 is 150 and 150 / 100
    // lights one mark.
    ShowSandMarks(score % (3 * N()) / N());
    // The At test comes first so that an empty list is never indexed.
    SetText(At(m_ScoreTxt, 0) ? m_ScoreTxt[0] : Engine::Handle<Engine::Text>{}, std::to_string(score));
    if (PlayerInfoData* p = Player()) {
        SetText(m_TreasureText, std::to_string(p->treasureChestData ? p->treasureChestData->m_TreasureCount : 0));
    }
    RegisterEvent();
    if (PlayerInfoData* p = Player(); p && At(m_ScoreTxt, 1)) m_ScoreTxt[1]->text(std::to_string(p->bastScore));
    if (Engine::Button* b = m_StoreBtn.Get()) b->onClick().AddListener(this, &WoodMainPanel::OnClickStore);
    if (Engine::Button* b = m_BackBtn.Get()) b->onClick().AddListener(this, &WoodMainPanel::OnClickBack);
    if (Engine::Button* b = m_CheatBtn.Get()) b->onClick().AddListener(this, &WoodMainPanel::OnClickCheat);
    // Update returns at once until this is set, so no tick or tutorial press is handled before the
    // anchors and events are ready.
    isCanUpdate = true;
    std::vector<Engine::Vector3> homes;
    if (Engine::Camera* cam = m_UICamera.Get())
        for (const auto& h : m_PuzzleHomes)
            if (h) homes.push_back(cam->WorldToViewportPoint(h->transform()->position()));
    // The cheat button stays visible only when the scene's isCheat flag and debug mode are both
    // on; either one being off hides it.
    if (!isCheat || !OutsideRelease())
        if (Engine::Button* b = m_CheatBtn.Get()) b->sceneObject()->SetActive(false);
    if (MainBombBtn* b = m_MainBombBtn.Get()) b->Init();
    if (MainClearerBtn* b = m_MainClearBtn.Get()) b->Init();
    if (MainRotatorBtn* b = m_MainRotateBtn.Get()) b->Init();
    if (MainChestBtn* c = m_MainChestBtn.Get()) {
        c->Init();
        c->SetLeftTime(TreasureChestDataMgr::S().m_LeftCountDown);
    }
    return homes;
}

// Timers are cancelled and tweens bound to the panel are killed here. The bomb note's fade is
// bound to the note instead, so killing by this panel does not reach it.
void WoodMainPanel::OnDestroy() {
    UnRegisterEvent();
    if (Ostrel::Timer* timer = Ostrel::Timer::S())
        for (int id : m_Timers) timer->Cancel(id);
    m_Timers.clear();
    GuidSequence.Kill();
    Engine::Tweens::Kill(this);
}

// Runs fn once after the delay and remembers the timer's id for OnDestroy. Returns -1, with fn
// dropped, when there is no timer service. Ids of timers that have already fired stay in the list
// until the panel is destroyed.
int WoodMainPanel::PostTimer(float delay, std::function<void()> fn) {
    Ostrel::Timer* timer = Ostrel::Timer::S();
    if (!timer) return -1;
    const int id = timer->Post2Scale(Ostrel::Run<int>([fn = std::move(fn)](int) { fn(); }), delay, 1);
    m_Timers.push_back(id);
    return id;
}

void WoodMainPanel::RegisterEvent() {
    // Keeps a second Init from registering each handler twice, which would count every event
    // double.
    if (m_Registered) return;
    m_Registered = true;
    EventSystem& e = EventSystem::S();
    using P = WoodMainPanel;
    e.Register(EventID::OnPuzzleDown, Ostrel::OnEvent(this, &P::OnPuzzleDown));
    e.Register(EventID::OnEliminateBlocks, Ostrel::OnEvent(this, &P::OnEliminateBlocks));
    e.Register(EventID::OnChangeTreasure, Ostrel::OnEvent(this, &P::OnChangeTreasure));
    e.Register(EventID::OnGameRestart, Ostrel::OnEvent(this, &P::OnGameRestart));
    e.Register(EventID::OnReduceTimeCountDown, Ostrel::OnEvent(this, &P::OnReduceTimeCountDown));
    e.Register(EventID::OnGuidPuss, Ostrel::OnEvent(this, &P::OnGuidPuss));
    e.Register(EventID::CollectTreasure, Ostrel::OnEvent(this, &P::OnCollectTreasure));
    e.Register(EventID::OnPopChange, Ostrel::OnEvent(this, &P::OnPopChange));
    e.Register(EventID::OnGameStateChange, Ostrel::OnEvent(this, &P::OnGameStateChange));
    e.Register(EventID::OnWoodGameStart, Ostrel::OnEvent(this, &P::OnWoodGameStart));
}

// Mirrors RegisterEvent line by line; an event added there needs its line here too, or its handler
// outlives the panel.
void WoodMainPanel::UnRegisterEvent() {
    if (!m_Registered) return;
    m_Registered = false;
    EventSystem& e = EventSystem::S();
    using P = WoodMainPanel;
    e.UnRegister(EventID::OnPuzzleDown, Ostrel::OnEvent(this, &P::OnPuzzleDown));
    e.UnRegister(EventID::OnEliminateBlocks, Ostrel::OnEvent(this, &P::OnEliminateBlocks));
    e.UnRegister(EventID::OnChangeTreasure, Ostrel::OnEvent(this, &P::OnChangeTreasure));
    e.UnRegister(EventID::OnGameRestart, Ostrel::OnEvent(this, &P::OnGameRestart));
    e.UnRegister(EventID::OnReduceTimeCountDown, Ostrel::OnEvent(this, &P::OnReduceTimeCountDown));
    e.UnRegister(EventID::OnGuidPuss, Ostrel::OnEvent(this, &P::OnGuidPuss));
    e.UnRegister(EventID::CollectTreasure, Ostrel::OnEvent(this, &P::OnCollectTreasure));
    e.UnRegister(EventID::OnPopChange, Ostrel::OnEvent(this, &P::OnPopChange));
    e.UnRegister(EventID::OnGameStateChange, Ostrel::OnEvent(this, &P::OnGameStateChange));
    e.UnRegister(EventID::OnWoodGameStart, Ostrel::OnEvent(this, &P::OnWoodGameStart));
}

void WoodMainPanel::Update() {
    if (!isCanUpdate) return;
    TreasureChestDataMgr& chest = TreasureChestDataMgr::S();
    // CheckToRefreshTime is tested first, so the chest clock is still checked during the
    // count-down animation. Only the label is left alone then, or the real time would flicker
    // between the animated values.
    if (chest.CheckToRefreshTime() && !isAnimaTime) SetLeftTime(chest.m_LeftCountDown);
    PlayerInfoData* p = Player();
    // Stage 4 only explains things, so a press anywhere moves it on one step; there is no test of
    // what was pressed.
    if (p && p->guidNum == 4 && Engine::Input::GetMouseButtonDown(0)) {
        p->AddSonGuidNum();
        EventSystem::S().Send(EventID::OnGuidPuss);
    }
}

// ---- buttons ----

void WoodMainPanel::OnClickStore() {
    // Between turns (a panel up, the lose pause, the game over) the shop stays shut.
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    if (!ctrl) return;
    // Read before HideHand, which would otherwise make the answer false every time.
    const bool handShown = HandShown();
    if (!ctrl->OpenStore()) return;
    // The tutorial's hand steps aside for the shop and comes back with it.
    HideHand();
    // Has to come after HideHand, since that clears the flag. If a tutorial step hides the hand
    // while the shop is open, the flag is cleared again and StoreClosed leaves the hand hidden.
    m_HandBeforeStore = handShown;
}

void WoodMainPanel::StoreClosed() {
    if (!m_HandBeforeStore) return;
    m_HandBeforeStore = false;
    if (Engine::RectTransform* hand = m_GuidHand.Get()) hand->sceneObject()->SetActive(true);
}

// Does nothing unless the controller allows leaving. The treasure count is reported before the
// scene starts to unload, and the level panel is opened without waiting for the unload to finish.
void WoodMainPanel::OnClickBack() {
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    if (!ctrl || !ctrl->IsCanExit()) return;
    Ostrel::EventDic dic;
    dic.Set("item_treasure", std::to_string(WoodTreasure()));
    if (Ostrel::DataAnalysisMgr* a = Ostrel::DataAnalysisMgr::S()) a->CustomEventDic("c_exit_woodgame", &dic);
    Engine::SceneLoader::UnloadSceneAsync("WoodGameScene");
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenTopPanel(UIID::LevelPanelABTest, {});
}

void WoodMainPanel::OnClickCheat() {
    // The board editor is a tester's tool: never in the Release app mode.
    if (!OutsideRelease()) return;
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenPanel(UIID::CheatingPanel);
}

void WoodMainPanel::ShowButtons(bool isShow) {
    if (MainBombBtn* b = m_MainBombBtn.Get()) b->IsShowAddBtn(isShow);
    if (MainClearerBtn* b = m_MainClearBtn.Get()) b->IsShowAddBtn(isShow);
    if (MainRotatorBtn* b = m_MainRotateBtn.Get()) b->IsShowAddBtn(isShow);
}

// Copies the player's three prop counts to their buttons. Changing a count in the player data does
// not by itself redraw it here, which is why the tutorial calls this after each grant.
void WoodMainPanel::ResetPopDisplay() {
    PlayerInfoData* p = Player();
    if (!p) return;
    if (MainBombBtn* b = m_MainBombBtn.Get()) b->SetCount(p->bomCount);
    if (MainClearerBtn* b = m_MainClearBtn.Get()) b->SetCount(p->clearerCount);
    if (MainRotatorBtn* b = m_MainRotateBtn.Get()) b->SetCount(p->rotateCount);
}

void WoodMainPanel::SetLeftTime(int seconds) {
    if (MainChestBtn* c = m_MainChestBtn.Get()) c->SetLeftTime(seconds);
}

void WoodMainPanel::DataAnlysisMgr(int item) {
    Ostrel::EventDic dic;
    dic.Set("item", std::to_string(item));
    if (Ostrel::DataAnalysisMgr* a = Ostrel::DataAnalysisMgr::S()) a->CustomEventDic("w_skill_use", &dic);
    Engine::LogSink::Info("事件埋点：w_skill_use");
}

// ---- hourglass meter and scores ----

void WoodMainPanel::ResetSandTxt(int S) {
    const int n = N();
    const int base = (S / (3 * n)) * 3 * n;
    for (int k = 0; k < 3; ++k) {
        const std::string value = std::to_string(n * (k + 1) + base);
        for (int e : {2 * k, 2 * k + 1})
            if (Engine::Text* t = At(m_SandTxt, static_cast<std::size_t>(e))) t->text(value);
    }
}

void WoodMainPanel::ShowSandMarks(int on) {
    for (int k = 0; k < 3; ++k)
        if (Engine::Toggle* t = At(m_SandToggles, static_cast<std::size_t>(k))) t->isOn(k < on);
}

// Redraws the meter for total score S and, when a multiple of N() has been passed since the last
// call, schedules the sandglass panel. The floating argument marks a real move: only then do
// labels rise and can an owed panel be retried.
void WoodMainPanel::ScoreUpdate(int S, int points, int lines, bool floating) {
    const int n = N();
    const int a = S % (3 * n);
    // Gives 0 to 2. With n at 100, S = 450 gives a = 150, one mark and a slider at 0.5. At S = 300
    // everything wraps to 0, so the third goal is never seen as three lit marks or a full slider.
    m_HourglassData = a / n;
    if (Engine::Slider* s = m_HourglassSlider.Get()) s->value(static_cast<float>(a) / static_cast<float>(3 * n));
    if (Engine::Text* t = At(m_ScoreTxt, 0)) t->text(std::to_string(S));
    ShowSandMarks(m_HourglassData);
    const int L = m_HourglassLastNum;
    // A score below the last one is a new game: nothing is owed any more.
    if (S < L) m_HourglassOwed = false;
    // L - L % n is the last goal already reached. With n at 100 and L = 180 it is 100: S = 199
    // gives 99 and nothing happens, S = 200 gives 100 and the panel is due. A move that passes
    // several goals still opens one panel. The second half tries again on a later scoring move if
    // an earlier request never got to run.
    if (S - (L - L % n) >= n || (floating && m_HourglassOwed && S > L)) {
        m_HourglassOwed = true;
        if (WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S()) {
            const int d = m_HourglassData;
            const float delay = lines > 0 ? kHourglassAfterLines : 0.0f;
            // The action runs later, when the panel may be gone, so it holds a handle and looks
            // the controller up again.
            Engine::Handle<WoodMainPanel> self(this);
            ctrl->DoActionInNextUpdatye([self, d, delay] {
                WoodMainPanel* me = self.Get();
                WoodenblockMatrixCtrl* c = WoodenblockMatrixCtrl::S();
                if (!me || !c) return;
                // The debt is settled only here, once the request really runs; clearing it when
                // the request is made would lose a panel whose action is dropped.
                me->m_HourglassOwed = false;
                // The state changes before the delay starts, not when the panel opens, so the
                // controller is already in Wait while the line effects finish.
                c->ChangeFsmState(WoodenCtrlFsmState::Wait);
                me->PostTimer(delay, [d] {
                    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S())
                        ui->OpenPanel(UIID::SandglassPanel, Ostrel::MakeArgs(d));
                });
            });
        }
    }
    m_HourglassLastNum = S;
    ResetSandTxt(S);
    if (floating) FloatLabels(points, lines);
}

// Uses the two scene labels as templates: the text is set on them first, then copies are made and
// animated. Quick moves in a row therefore each have their own labels. With lines at 0 only the
// points rise.
void WoodMainPanel::FloatLabels(int points, int lines) {
    Engine::Text* pointsLabel = At(m_WorldsOn, 0);
    Engine::Text* linesLabel = At(m_WorldsOn, 1);
    // The points are the move's score; the lines say what they are, so the
    // two never read as two scores.
    if (pointsLabel) pointsLabel->text("+" + std::to_string(points));
    if (linesLabel) linesLabel->text("+" + std::to_string(lines) + (lines == 1 ? " line" : " lines"));
    auto copyOf = [](Engine::Text* label) -> Engine::Text* {
        if (!label) return nullptr;
        Engine::SceneObject* copy =
            Engine::Object::Instantiate(label->sceneObject(), label->transform()->parent(), false);
        copy->SetActive(true);
        return copy->GetComponent<Engine::Text>();
    };
    Engine::Text* pointsCopy = copyOf(pointsLabel);
    Engine::Text* linesCopy = lines > 0 ? copyOf(linesLabel) : nullptr;
    Engine::Sequence s = Engine::TweenManager::Main().NewSequence();
    if (linesCopy)
        if (auto* rect = linesCopy->sceneObject()->GetComponent<Engine::RectTransform>()) {
            s.Insert(0,
                     Engine::Tweens::AnchorMoveAxis(rect, Engine::Axis::Y, 250, 1.0f).SetEase(Engine::Ease::OutQuad));
            s.Insert(1.0f, Engine::Tweens::Fade(linesCopy, 0, 0.3f));
        }
    if (pointsCopy)
        if (auto* rect = pointsCopy->sceneObject()->GetComponent<Engine::RectTransform>()) {
            s.Insert(0,
                     Engine::Tweens::AnchorMoveAxis(rect, Engine::Axis::Y, 150, 1.0f).SetEase(Engine::Ease::OutQuad));
            s.Insert(1.0f, Engine::Tweens::Fade(pointsCopy, 0, 0.3f));
        }
    Engine::Handle<Engine::SceneObject> a(pointsCopy ? pointsCopy->sceneObject() : nullptr);
    Engine::Handle<Engine::SceneObject> b(linesCopy ? linesCopy->sceneObject() : nullptr);
    // Both fades end at 1.3 seconds, so the copies are invisible when destroyed at 1.5. The
    // handles cover a copy that has already been removed with its parent.
    s.InsertCallback(1.5f, [a, b] {
        if (a) Engine::Object::Destroy(a.Get());
        if (b) Engine::Object::Destroy(b.Get());
    });
    Engine::Tweens::Bind(s, this);
}

void WoodMainPanel::ShowBombMissed() {
    Engine::Text* note = m_BombMissedNote.Get();
    if (!note) return;
    Engine::SceneObject* o = note->sceneObject();
    // Stops an earlier showing first; otherwise its callback would hide the note in the middle of
    // the new one. The alpha is then put back to 1 because a finished or interrupted fade leaves
    // it lower.
    Engine::Tweens::Kill(note);
    Engine::Color c = note->color();
    c.a = 1;
    note->color(c);
    o->SetActive(true);
    Engine::Handle<Engine::SceneObject> self(o);
    Engine::Sequence s = Engine::TweenManager::Main().NewSequence();
    s.Insert(1.2f, Engine::Tweens::Fade(note, 0, 0.4f));
    s.InsertCallback(1.6f, [self] {
        if (self) self->SetActive(false);
    });
    Engine::Tweens::Bind(s, note);
}

// Expects total score, points and lines, in that order and exactly as int. The pointer form of
// any_cast gives null for another type instead of throwing, so a badly typed event is ignored as a
// whole.
void WoodMainPanel::OnEliminateBlocks(int, const Ostrel::Args& args) {
    if (args.size() < 3) return;
    const int* S = std::any_cast<int>(&args[0]);
    const int* points = std::any_cast<int>(&args[1]);
    const int* lines = std::any_cast<int>(&args[2]);
    if (S && points && lines) ScoreUpdate(*S, *points, *lines, true);
}

void WoodMainPanel::OnWoodGameStart(int, const Ostrel::Args& args) {
    const int* S = args.empty() ? nullptr : std::any_cast<int>(&args[0]);
    if (!S) return;
    // Setting the last score to the starting score first means a game resumed at 450 does not
    // count its old goals as newly passed.
    m_HourglassLastNum = *S;
    ScoreUpdate(*S, 0, 0, false);
}

void WoodMainPanel::OnChangeTreasure(int, const Ostrel::Args& args) {
    if (!args.empty())
        if (const int* n = std::any_cast<int>(&args[0])) SetText(m_TreasureText, std::to_string(*n));
    SetLeftTime(TreasureChestDataMgr::S().m_LeftCountDown);
}

void WoodMainPanel::OnGameRestart(int, const Ostrel::Args&) {
    PlayerInfoData* p = Player();
    if (!p) return;
    if (Engine::Text* t = At(m_ScoreTxt, 1)) t->text(std::to_string(p->bastScore));
    if (Engine::Text* t = At(m_ScoreTxt, 0)) t->text(std::to_string(p->curScore));
}

void WoodMainPanel::OnCollectTreasure(int, const Ostrel::Args&) {
    MainChestBtn* chest = m_MainChestBtn.Get();
    if (!chest) return;
    chest->sceneObject()->SetActive(false);
    Engine::Handle<MainChestBtn> h(chest);
    // The handle is checked on firing because the button may have been destroyed during the three
    // seconds.
    PostTimer(3.0f, [h] {
        if (MainChestBtn* c = h.Get()) c->sceneObject()->SetActive(true);
    });
}

void WoodMainPanel::OnGameStateChange(int, const Ostrel::Args&) {
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    // Same test as in OnClickBack, so the button looks disabled exactly when a click would be
    // refused; without a controller it is disabled.
    if (Engine::Button* b = m_BackBtn.Get()) b->interactable(ctrl && ctrl->IsCanExit());
}

// ---- chest-time count-down ----

void WoodMainPanel::OnReduceTimeCountDown(int, const Ostrel::Args& args) {
    const int* cut = args.empty() ? nullptr : std::any_cast<int>(&args[0]);
    if (cut) CountDown(*cut);
}

// Takes cut seconds off the chest time, never below zero, and animates the label down to the
// result. Real time and label come together only in the last timer. The effect shown is picked by
// m_HourglassData, the same 0 to 2 that is handed to the sandglass panel.
void WoodMainPanel::CountDown(int cut) {
    if (Engine::SceneObject* fx = At(m_Fxs, static_cast<std::size_t>(m_HourglassData))) fx->SetActive(true);
    isAnimaTime = true;
    const int T0 = TreasureChestDataMgr::S().m_LeftCountDown;
    const int target = std::max(T0 - cut, 0);
    const int D = T0 - target;
    Engine::Handle<WoodMainPanel> self(this);
    // With T0 = 1000 and cut = 600, D is 600 and there are 18 steps, showing 967, 934 and so on to
    // 406, one every 0.01 seconds from 1.3 to 1.47.
    for (int i = 0; i < D / 33; ++i) {
        const int shown = T0 - 33 * (i + 1);
        PostTimer(1.3f + 0.01f * static_cast<float>(i), [self, shown] {
            if (WoodMainPanel* me = self.Get()) me->SetLeftTime(shown);
        });
    }
    // Dividing by 23 rather than 33 puts this after the last step: for D = 600 it fires at about
    // 1.56 seconds. It supplies the remainder the steps of 33 leave out, here 406 to 400. With D
    // at 0 there are no steps and it fires at 1.3.
    PostTimer(1.3f + 0.01f * static_cast<float>(D) / 23.0f, [self, target] {
        TreasureChestDataMgr::S().m_LeftCountDown = target;
        if (WoodMainPanel* me = self.Get()) {
            me->isAnimaTime = false;
            me->SetLeftTime(target);
        }
    });
}

// ---- tutorial ----

bool WoodMainPanel::HandShown() const {
    const Engine::RectTransform* hand = m_GuidHand.Get();
    return hand && hand->sceneObject()->activeOwn();
}

void WoodMainPanel::HideHand() {
    m_HandBeforeStore = false; // a tutorial step that hides it keeps it hidden after the shop
    if (Engine::RectTransform* hand = m_GuidHand.Get()) hand->sceneObject()->SetActive(false);
}

void WoodMainPanel::ShowGroups(int count) {
    for (int k = 0; k < count; ++k)
        if (Engine::SceneObject* g = At(m_GuidObject, static_cast<std::size_t>(k))) g->SetActive(true);
}

// Points the hand at one anchor, for steps that ask for a tap. An unknown name hides the hand
// rather than leaving it at the previous step's place.
void WoodMainPanel::SetGuidHandMovement(const std::string& target) {
    Engine::RectTransform* hand = m_GuidHand.Get();
    auto it = M_GuidRoadDic.find(target);
    if (!hand) return;
    if (it == M_GuidRoadDic.end() || !it->second) {
        Ostrel::Log::w("WoodMainPanel: no tutorial anchor \"" + target + "\"; the hand stays hidden");
        HideHand();
        return;
    }
    // A drag sequence from an earlier step loops, so it must be killed or it would go on pulling
    // the hand away.
    GuidSequence.Kill();
    GuidSequence = Engine::TweenManager::Main().NewSequence();
    GuidSequence.Append(Engine::Tweens::AnchorMove(hand, it->second->anchoredPosition(), 0.1f));
    Engine::Tweens::Bind(GuidSequence, this);
    m_HandAnimation = "2";
    if (Engine::UISkeleton* sk = m_GuidHandSkeleton.Get(); sk && sk->tracks()) sk->tracks()->SetAnimation(0, "2", true);
    hand->sceneObject()->SetActive(true);
}

// Shows a drag from start to end: a near-instant jump back, a half-second glide and a 0.7 second
// rest, repeated. Both anchors must exist, or the hand is hidden.
void WoodMainPanel::SetGuidHandMovement(const std::string& start, const std::string& end) {
    Engine::RectTransform* hand = m_GuidHand.Get();
    if (!hand) return;
    auto a = M_GuidRoadDic.find(start);
    auto b = M_GuidRoadDic.find(end);
    if (a == M_GuidRoadDic.end() || b == M_GuidRoadDic.end() || !a->second || !b->second) {
        Ostrel::Log::w("WoodMainPanel: no tutorial anchor \"" + start + "\" or \"" + end + "\"; the hand stays hidden");
        HideHand();
        return;
    }
    GuidSequence.Kill();
    GuidSequence = Engine::TweenManager::Main().NewSequence();
    GuidSequence.Append(Engine::Tweens::AnchorMove(hand, a->second->anchoredPosition(), 0.01f));
    GuidSequence.Append(
        Engine::Tweens::AnchorMove(hand, b->second->anchoredPosition(), 0.5f).SetEase(Engine::Ease::OutQuad));
    GuidSequence.AppendInterval(0.7f);
    GuidSequence.SetLoops(-1);
    Engine::Tweens::Bind(GuidSequence, this);
    m_HandAnimation = "1";
    if (Engine::UISkeleton* sk = m_GuidHandSkeleton.Get(); sk && sk->tracks()) sk->tracks()->SetAnimation(0, "1", true);
    hand->sceneObject()->SetActive(true);
}

// Lifts one object under the mask so that it stands out, or with null puts everything back and
// hides the mask. The previous object goes home first, so at most one is lifted, and repeating a
// step with the same object records its real parent again instead of the mask.
void WoodMainPanel::SetMask(Engine::SceneObject* target) {
    if (m_GuidObj && m_GuidObjPar) m_GuidObj->transform()->SetParent(m_GuidObjPar->transform(), true);
    m_GuidObj = {};
    m_GuidObjPar = {};
    Engine::SceneObject* mask = m_GuidMask.Get();
    if (target && mask) {
        m_GuidObj = target;
        Engine::Transform* parent = target->transform()->parent();
        m_GuidObjPar = parent ? parent->sceneObject() : nullptr;
        target->transform()->SetParent(mask->transform(), true);
    }
    if (mask) mask->SetActive(m_GuidObj.Get() != nullptr);
}

// A null key hides the bubble. m_GuidTextAnchor is cleared at the start and set only at the end,
// so it is non-empty only after the bubble was shown at a known anchor.
void WoodMainPanel::SetGuidText(const char* key, const std::string& anchor) {
    Engine::RectTransform* bubble = m_GuidImage.Get();
    m_GuidTextAnchor.clear();
    if (!bubble) return;
    if (!key) {
        bubble->sceneObject()->SetActive(false);
        return;
    }
    auto it = M_GuidRoadDic.find(anchor);
    if (it == M_GuidRoadDic.end() || !it->second) {
        Ostrel::Log::w("WoodMainPanel: no tutorial anchor \"" + anchor + "\"; the text stays hidden");
        bubble->sceneObject()->SetActive(false);
        return;
    }
    bubble->sceneObject()->SetActive(true);
    SetText(m_GuidText, Ostrel::TDLanguageTable::Get(key));
    // The anchors' holder and the bubble's parent cover the same screen rectangle.
    bubble->anchoredPosition(it->second->anchoredPosition());
    m_GuidTextAnchor = anchor;
}

// Redraws the tutorial for the stored stage g and step s. It can be called again for the same
// pair, as when the panel is reopened, so prop counts are set rather than added. All groups are
// hidden first and each stage turns on the ones it has reached: none in 0 and 1, one in 2 and 3,
// two from 4 on.
void WoodMainPanel::ResetByGuid() {
    PlayerInfoData* p = Player();
    if (!p) return;
    const int g = p->guidNum;
    const int s = p->sonGuidNum;
    for (const auto& h : m_GuidObject)
        if (h) h->SetActive(false);
    switch (g) {
    case 0:
    case 1: {
        const char* key = g == 0 ? "Guid_DragAndPlace" : "Guid_MoreSquaresEliminated";
        const std::string from = g == 0 ? "00S" : "10S", to = g == 0 ? "00E" : "10E";
        // Step 1 removes the hand but keeps the text, which is set again for either step.
        if (s == 0) SetGuidHandMovement(from, to);
        else if (s == 1) HideHand();
        SetGuidText(key, "10T");
        break;
    }
    case 2:
        if (s == 0) {
            // Replaying the stage tops the bombs up to one instead of adding one each time.
            if (p->bomCount < 1) p->SetBomCount(1);
            ResetPopDisplay();
            SetGuidText("Guid_UseProps", "10T");
            SetGuidHandMovement(std::string("20"));
        } else if (s == 1) {
            SetGuidText("Guid_Bomb", "10T");
            SetGuidHandMovement(std::string("21"));
        } else if (s == 2) {
            HideHand();
        }
        ShowGroups(1);
        break;
    case 3:
        if (s == 0) {
            p->SetRotateCount(1);
            ResetPopDisplay();
            SetGuidText("Guid_UseProps", "10T");
            SetGuidHandMovement(std::string("30"));
        } else if (s == 1) {
            SetGuidText("Guid_Spin", "10T");
            SetGuidHandMovement(std::string("31"));
        } else if (s == 2) {
            SetGuidHandMovement("32S", "32E");
        } else if (s == 3) {
            HideHand();
        }
        ShowGroups(1);
        break;
    case 4:
        ShowGroups(2);
        HideHand();
        if (s == 0) {
            MainChestBtn* chest = m_MainChestBtn.Get();
            SetMask(chest ? chest->sceneObject() : nullptr);
            SetGuidText("Guid_TreasureChests", "20T");
        } else if (s == 1) {
            Engine::Slider* slider = m_HourglassSlider.Get();
            SetMask(slider ? slider->sceneObject() : nullptr);
            SetGuidText("Guid_ReduceTime", "20T");
        } else if (s == 2) {
            // Returns the slider to its own parent before the tutorial moves on; it would
            // otherwise stay under the hidden mask.
            SetMask(nullptr);
            SetGuidText(nullptr, "");
            p->SetBomCount(9);
            p->SetRotateCount(9);
            p->SetClearerCount(9);
            ResetPopDisplay();
            // The stage is raised before the event is sent, so listeners that read the player data
            // see the new stage.
            p->AddGuidNumber();
            EventSystem::S().Send(EventID::OnGuidPuss);
        }
        break;
    // This stage has no step of its own: it shows the finished layout and passes straight to the
    // next one.
    case 8:
        HideHand();
        ShowGroups(2);
        p->AddGuidNumber();
        EventSystem::S().Send(EventID::OnGuidPuss);
        break;
    default:
        // Stages 0 to 4 have their own cases, so this catches only negative numbers, for which
        // nothing but the hidden groups changes. Everything from 5 up, except 8, gets the plain
        // layout without hand, mask or text.
        if (g < 5) break;
        HideHand();
        ShowGroups(2);
        SetMask(nullptr);
        SetGuidText(nullptr, "");
        break;
    }
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::WoodMainPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::WoodMainPanel)
