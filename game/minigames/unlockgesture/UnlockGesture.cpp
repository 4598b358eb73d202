/*
 * Plays a draw-the-pattern game: a coroutine previews the pattern on the dots, then a per-frame
 * poll of the pointer builds the player's stroke and judges it dot by dot. The start callback and
 * a wrong dot both launch preview and count-down side by side; m_IsStartGame opens input after the
 * first preview, m_IsCountDowning holds back presses. A stroke lives in two lists:
 * alreadyLineGoList has the dots reached, for judging, and catchLineRender the line objects,
 * destroyed on release. Pattern numbers are indexes into allPointList for the preview but dot
 * names for judging, so the dot at index 3 must be named "3".
 */
#include "game/minigames/unlockgesture/UnlockGesture.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/services/memory/UtilityMgr.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIEventSystem.h"

namespace Corbell::Game {

namespace {
[[maybe_unused]] const bool kUnlockGesturesWords =
    SmallGameWords::Register("UnlockGestures", "SmallGame_UnlockGestures_Won", "SmallGame_UnlockGestures_Lost");
} // namespace

// ---- fields ----

void UnlockPath::DeclareFields(Engine::FieldList<UnlockPath>& f) { f.Add("UnlockPathList", &UnlockPath::UnlockPathList); }

// Takes over only this class's set-up fields. The chosen pattern, the stroke, the timer id, the
// tweens and the started and won flags keep their defaults, so a copy shares no line objects or
// running timer with its source.
UnlockGestureController::UnlockGestureController(const UnlockGestureController& o)
    : SmallGameMgrBase(o), allPointList(o.allPointList), m_TotalUnlockPathList(o.m_TotalUnlockPathList),
      waitInterval(o.waitInterval), lineWidth(o.lineWidth), lineParent(o.lineParent), lineMat(o.lineMat),
      maskObj(o.maskObj), failureTipsBtn(o.failureTipsBtn), m_CountDownText(o.m_CountDownText),
      m_DrawCue(o.m_DrawCue), m_Hand(o.m_Hand), m_CountDownTime(o.m_CountDownTime) {}

void UnlockGestureController::DeclareFields(Engine::FieldList<UnlockGestureController>& f) {
    f.Inherit<SmallGameMgrBase>()
        .Add("allPointList", &UnlockGestureController::allPointList)
        .Add("m_TotalUnlockPathList", &UnlockGestureController::m_TotalUnlockPathList)
        .Add("waitInterval", &UnlockGestureController::waitInterval)
        .Add("lineWidth", &UnlockGestureController::lineWidth)
        .Add("lineParent", &UnlockGestureController::lineParent)
        .Add("lineMat", &UnlockGestureController::lineMat)
        .Add("maskObj", &UnlockGestureController::maskObj)
        .Add("m_DrawCue", &UnlockGestureController::m_DrawCue)
        .Add("m_Hand", &UnlockGestureController::m_Hand)
        .Add("failureTipsBtn", &UnlockGestureController::failureTipsBtn)
        .Add("m_CountDownText", &UnlockGestureController::m_CountDownText)
        .Add("m_CountDownTime", &UnlockGestureController::m_CountDownTime);
}

// ---- start ----

void UnlockGestureController::Start() {
    Init();
    if (Engine::Button* b = failureTipsBtn.Get()) {
        b->onClick().AddListener(this, &UnlockGestureController::OnFailureTipClick);
        if (auto* label = b->sceneObject()->GetComponentInChildren<Engine::Text>(true))
            label->text(SmallGameWords::Text("SmallGame_UnlockGestures_TapAgain"));
    }
}

// The tip said why already: the fresh attempt notes nothing more.
void UnlockGestureController::OnFailureTipClick() {
    Ostrel::EventSystem::S().Send(EventID::RestartSmallGame, Ostrel::MakeArgs(std::string()));
}

void UnlockGestureController::Init() {
    if (m_TotalUnlockPathList.empty()) {
        Ostrel::Log::e("UnlockGesture: no pattern in the scene; nothing can be drawn to a win");
        m_CurrentUnlockPathList.clear();
    } else {
        const int v = m_CurrentShowSceneIndex;
        // A variant index outside the list falls back to the first pattern: with 3 patterns, 2
        // picks the last, while -1 and 3 both pick entry 0.
        const std::size_t i = v >= 0 && v < static_cast<int>(m_TotalUnlockPathList.size()) ? static_cast<std::size_t>(v) : 0;
        m_CurrentUnlockPathList = m_TotalUnlockPathList[i].UnlockPathList;
    }
    if (Engine::Button* b = failureTipsBtn.Get()) b->sceneObject()->SetActive(false);
    ShowDrawCue(false);
}

void UnlockGestureController::OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args) {
    // Once m_IsStarting is set a further call does nothing, so preview and count-down aren't
    // started twice. Both begin in the same call because the preview first waits out the
    // m_CountDownTime seconds that the count-down shows.
    if (m_IsStarting) return;
    SmallGameMgrBase::OnSmallGameTipsShowFinishedCallBack(key, args);
    StartPreview();
    ShowCountDownEffect();
}

void UnlockGestureController::StartPreview() {
    if (m_Preview.IsRunning()) StopRoutine(m_Preview);
    // A stopped routine doesn't get to its own ClearPreview, so its lit dots and lines would stay
    // on screen; clearing here gives the new preview white dots to start from.
    ClearPreview();
    ShowDrawCue(false);
    m_Preview = StartRoutine(FirstShowUnlockPath());
}

void UnlockGestureController::ClearPreview() {
    for (auto& dot : allPointList)
        if (dot) dot->color(Engine::Color::white());
    for (auto& line : m_PreviewLines)
        if (line) Engine::Object::Destroy(line->sceneObject());
    m_PreviewLines.clear();
}

// The cue and the hand tracing the pattern's first segment, shown until
// the player presses.
void UnlockGestureController::ShowDrawCue(bool on) {
    if (Engine::SceneObject* cue = m_DrawCue.Get()) cue->SetActive(on);
    // The trace loops without end, so it is killed on each call; otherwise showing the cue twice
    // would leave two tweens pulling one hand.
    m_HandTrace.Kill();
    Engine::RectTransform* hand = m_Hand.Get();
    if (hand == nullptr) return;
    hand->sceneObject()->SetActive(false);
    if (!on || m_CurrentUnlockPathList.size() < 2) return;
    auto dotAt = [&](std::size_t i) -> Engine::RectTransform* {
        const int d = m_CurrentUnlockPathList[i];
        Engine::Image* dot =
            d >= 0 && d < static_cast<int>(allPointList.size()) ? allPointList[static_cast<std::size_t>(d)].Get() : nullptr;
        return dot != nullptr ? dot->rectTransform() : nullptr;
    };
    Engine::RectTransform* from = dotAt(0);
    Engine::RectTransform* to = dotAt(1);
    if (from == nullptr || to == nullptr) return;
    hand->sceneObject()->SetActive(true);
    hand->anchoredPosition(from->anchoredPosition());
    Engine::TweenManager& tweens = Engine::TweenManager::Main();
    m_HandTrace = tweens.NewSequence();
    // One round takes 1.6 s: 0.3 s still on the first dot, 0.9 s (kHandSeconds) moving and 0.4 s
    // on the second, then the callback puts the hand back for the next round.
    m_HandTrace.AppendInterval(0.3f)
        .Append(Engine::Tweens::AnchorMove(hand, to->anchoredPosition(), kHandSeconds).SetEase(Engine::Ease::InOutQuad))
        .AppendInterval(0.4f)
        .AppendCallback([h = Engine::Handle<Engine::RectTransform>(hand), at = from->anchoredPosition()] {
            if (Engine::RectTransform* r = h.Get()) r->anchoredPosition(at);
        })
        .SetLoops(-1);
    Engine::Tweens::Bind(m_HandTrace, this);
}

Engine::Routine UnlockGestureController::FirstShowUnlockPath() {
    co_await Engine::WaitGameSeconds{static_cast<float>(m_CountDownTime)};
    // Loops over a copy because Init may assign m_CurrentUnlockPathList while this routine is
    // suspended, and that can invalidate iterators into the member.
    const std::vector<int> pattern = m_CurrentUnlockPathList;
    // Each dot lights and stays lit, joined to the one before by a soft line.
    Engine::Image* previous = nullptr;
    for (int d : pattern) {
        // A number with no dot lights nothing but still costs its wait, and previous stays as it
        // was: if 3 is missing from {1, 3, 4}, the line runs straight from 1 to 4.
        Engine::Image* dot = d >= 0 && d < static_cast<int>(allPointList.size()) ? allPointList[static_cast<std::size_t>(d)].Get() : nullptr;
        if (dot != nullptr) {
            dot->color(kPreviewColor);
            if (previous != nullptr) {
                Engine::PolylineRenderer* line = CreateLineRender();
                // CreateLineRender has just put the line at the back of catchLineRender. Left
                // there, the next release of the button would destroy it together with the stroke.
                catchLineRender.pop_back(); // the preview's own, not a stroke's
                m_PreviewLines.emplace_back(line);
                line->startColor(kPreviewLineColor);
                line->endColor(kPreviewLineColor);
                line->pointCount(2);
                line->SetPoint(0, UI2WorldPos(previous->sceneObject()));
                line->SetPoint(1, UI2WorldPos(dot->sceneObject()));
            }
            previous = dot;
        }
        co_await Engine::WaitGameSeconds{waitInterval};
    }
    ClearPreview();
    if (Engine::SceneObject* mask = maskObj.Get()) mask->SetActive(false);
    ShowDrawCue(true);
    m_IsStartGame = true;
}

void UnlockGestureController::ShowCountDownEffect() {
    m_IsCountDowning = true;
    Ostrel::Timer* timer = Ostrel::Timer::S();
    if (timer != nullptr && m_CountDownID != -1) timer->Cancel(m_CountDownID);
    m_CountDownID = -1;
    if (Engine::Text* t = m_CountDownText.Get()) {
        t->sceneObject()->SetActive(true);
        t->text(std::to_string(m_CountDownTime));
    }
    if (timer == nullptr) return;
    Engine::Handle<UnlockGestureController> me(this);
    m_CountDownID = timer->Post2Really(
        [me](int tick) {
            if (!me) return;
            UnlockGestureController& c = *me;
            if (Engine::Text* t = c.m_CountDownText.Get()) t->text(std::to_string(c.m_CountDownTime - tick));
            // With m_CountDownTime 2 the text starts at "2" and tick 1 writes "1"; tick 2 writes
            // "0" but hides the text in the same call. The flag drops here too, which lets presses
            // through again.
            if (tick >= c.m_CountDownTime) {
                if (Engine::Text* t = c.m_CountDownText.Get()) t->sceneObject()->SetActive(false);
                c.m_IsCountDowning = false;
                c.m_CountDownID = -1;
            }
        },
        1.0f, m_CountDownTime);
}

// The timer isn't owned by this object, so its job has to be cancelled by id, next to the two
// sequences.
void UnlockGestureController::OnDestroy() {
    SmallGameMgrBase::OnDestroy();
    m_TipSequence.Kill();
    m_HandTrace.Kill();
    if (Ostrel::Timer* timer = Ostrel::Timer::S(); timer != nullptr && m_CountDownID != -1) timer->Cancel(m_CountDownID);
    m_CountDownID = -1;
}

// ---- finding dots, placing lines ----

Engine::SceneObject* UnlockGestureController::GetClickUI(const std::string& tag) const {
    Engine::UIEventSystem* events = Engine::UIEventSystem::current();
    if (events == nullptr) return nullptr;
    Engine::PointerEventData e;
    const Engine::Vector3 p = Engine::Input::mousePosition();
    e.position = {p.x, p.y};
    std::vector<Engine::RaycastResult> hits;
    events->RaycastAll(e, hits);
    // Takes the first hit whose tag contains the text, in the ray cast's order, so a cover with
    // another tag doesn't keep a dot from being found.
    for (const auto& hit : hits)
        if (Engine::SceneObject* go = hit.sceneObject.Get(); go != nullptr && go->tag().find(tag) != std::string::npos)
            return go;
    return nullptr;
}

// Goes from the canvas to screen pixels, then to the world point kLineDepth in front of the main
// camera. PointerWorld uses the same depth, so both ends of a segment lie in one plane. Without a
// canvas camera the UI position is taken to be in screen pixels already.
Engine::Vector3 UnlockGestureController::UI2WorldPos(const Engine::SceneObject* ui) const {
    const Engine::Camera* main = Engine::Camera::main();
    if (ui == nullptr || main == nullptr) return {};
    const Engine::Vector3 world = ui->transform()->position();
    const Engine::Camera* canvasCam = CanvasCamera.Get();
    const Engine::Vector3 screen = canvasCam != nullptr ? canvasCam->WorldToScreenPoint(world) : world;
    return main->ScreenToWorldPoint({screen.x, screen.y, kLineDepth});
}

Engine::Vector3 UnlockGestureController::PointerWorld() const {
    const Engine::Camera* main = Engine::Camera::main();
    const Engine::Vector3 p = Engine::Input::mousePosition();
    return main != nullptr ? main->ScreenToWorldPoint({p.x, p.y, kLineDepth}) : Engine::Vector3{};
}

// The line starts with a single point; the caller sets point 0 and raises the count to 2 once the
// other end is known. It enters catchLineRender and so goes with the stroke in ClearStroke, unless
// the caller takes it out.
Engine::PolylineRenderer* UnlockGestureController::CreateLineRender() {
    Engine::SceneObject* go =
        Engine::SceneObject::Create("LR", lineParent.Get() != nullptr ? lineParent.Get() : transform());
    const int layer = Engine::Layers::NameToLayer("Line");
    if (layer >= 0) go->layer(layer);
    auto* line = go->AddComponent<Engine::PolylineRenderer>();
    if (auto m = lineMat.Get()) line->sharedMaterial(m);
    line->startWidth(lineWidth);
    line->endWidth(lineWidth);
    line->worldSpace(true);
    line->pointCount(1);
    catchLineRender.emplace_back(line);
    return line;
}

// ---- judging ----

bool UnlockGestureController::JudgeIsSuccess() const {
    if (m_CurrentUnlockPathList.empty() || alreadyLineGoList.size() != m_CurrentUnlockPathList.size()) return false;
    return JudgeIsRight();
}

// A prefix test: the stroke is right while its dots bear the pattern's numbers place by place. For
// {0, 3, 4}, dots 0, 3 are right but not yet a success, and 0, 4 is wrong. Names are compared as
// text, so "03" doesn't match 3.
bool UnlockGestureController::JudgeIsRight() const {
    if (alreadyLineGoList.size() > m_CurrentUnlockPathList.size()) return false;
    for (std::size_t i = 0; i < alreadyLineGoList.size(); ++i) {
        const Engine::SceneObject* go = alreadyLineGoList[i].Get();
        if (go == nullptr || go->name() != std::to_string(m_CurrentUnlockPathList[i])) return false;
    }
    return true;
}

// ---- drawing ----

void UnlockGestureController::ClearStroke() {
    for (auto& line : catchLineRender)
        if (line) Engine::Object::Destroy(line->sceneObject());
    catchLineRender.clear();
    currentLR = {};
}

void UnlockGestureController::Update() {
    if (!m_IsStartGame) return;
    const Engine::Vector3 mouse = Engine::Input::mousePosition();
    if (Engine::Input::GetMouseButtonDown(0) && !m_IsCountDowning) {
        ShowDrawCue(false);
        alreadyLineGoList.clear();
        if (Engine::SceneObject* dot = GetClickUI(kKeyTag)) {
            currentLR = CreateLineRender();
            currentLR->SetPoint(0, UI2WorldPos(dot));
            lastMousePos = mouse;
            // The first dot isn't judged on the press; a wrong one comes out when the second dot
            // is joined.
            alreadyLineGoList.emplace_back(dot);
            isStartDrawLine = true;
        }
    }
    // lastMousePos is written on the press alone, so this holds the drag back until the pointer
    // has left the pressed point; it doesn't compare one frame with the next.
    if (Engine::Input::GetMouseButton(0) && isStartDrawLine && mouse != lastMousePos) {
        Engine::SceneObject* dot = GetClickUI(kKeyTag);
        bool connected = false;
        for (const auto& d : alreadyLineGoList) connected = connected || d.Get() == dot;
        Engine::PolylineRenderer* line = currentLR.Get();
        if (dot == nullptr || connected) {
            if (line != nullptr) {
                line->pointCount(2);
                line->SetPoint(1, PointerWorld());
            }
        } else {
            alreadyLineGoList.emplace_back(dot);
            const Engine::Vector3 at = UI2WorldPos(dot);
            if (line != nullptr) {
                line->pointCount(2);
                line->SetPoint(1, at);
            }
            // The finished segment stays and a new one opens at the same dot, so a stroke through
            // 3 dots has made 3 lines, the last still open.
            currentLR = CreateLineRender();
            currentLR->SetPoint(0, at);
            if (JudgeIsSuccess()) {
                isStartDrawLine = false;
                // m_Won keeps a pattern drawn again from reporting a second win.
                if (!m_Won) {
                    m_Won = true;
                    Ostrel::Log::i("UnlockGesture: the pattern is drawn");
                    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
                    Ostrel::EventSystem::S().Send(EventID::NextHandGuide, {std::string(kGuideName)});
                }
            } else if (!JudgeIsRight()) {
                OnWrongDot();
            }
        }
    }
    if (Engine::Input::GetMouseButtonUp(0)) {
        ClearStroke();
        isStartDrawLine = false;
    }
}

void UnlockGestureController::OnWrongDot() {
    // Drops the rest of this drag: a fresh press is needed to draw again, and the count-down
    // started below holds that back for now.
    isStartDrawLine = false;
    Ostrel::Log::i("UnlockGesture: wrong dot");
    Engine::Button* tip = failureTipsBtn.Get();
    auto* group = tip != nullptr ? tip->GetComponent<Engine::CanvasGroup>() : nullptr;
    if (tip != nullptr) tip->sceneObject()->SetActive(true);
    if (group != nullptr) group->alpha(1);
    Ostrel::UtilityMgr::S().Vibrate();
    // The newer failure owns the tip: the earlier replay and fade stop here,
    // the tip back at its place.
    if (tip != nullptr) m_TipShake.Settle(tip->transform());
    m_TipSequence.Kill();
    StartPreview();
    Engine::Handle<UnlockGestureController> me(this);
    m_TipSequence = Engine::TweenManager::Main().NewSequence();
    if (tip != nullptr) {
        m_TipSequence.Append(m_TipShake.Start(tip->transform(), 0.5f, 10.0f, 20, 90.0f));
        m_TipSequence.AppendInterval(2.0f);
        if (group != nullptr) m_TipSequence.Append(Engine::Tweens::Fade(group, 0.0f, 0.8f));
    }
    // The 3.0 counts from the sequence's start, not from the end of the appended steps. Shake and
    // pause end at 2.5 s and the fade would run to 3.3 s, so Init hides the tip while it is
    // fading. Without a tip button this callback is the sequence's only step.
    m_TipSequence.InsertCallback(3.0f, [me] {
        if (!me) return;
        me->alreadyLineGoList.clear();
        me->Init();
    });
    Engine::Tweens::Bind(Engine::Tween(m_TipSequence), this);
    ShowCountDownEffect();
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::UnlockGestureController, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::UnlockGestureController)
