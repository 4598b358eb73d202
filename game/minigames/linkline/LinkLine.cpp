/*
 * Runs a drag-to-connect game in which the manager polls the pointer each frame and the boxes keep
 * their own state, frames and line. A press selects a starting box, holding the button stretches
 * its line, and reaching another free box has CheckIsRightLink judge the pair at once, without
 * waiting for the release. The boxes' isDone and isCanControl flags decide what the manager may
 * select or hit. After a judged pair CheckWin looks through the left boxes and sends
 * OnPassSmallGame once they are done.
 */
#include "game/minigames/linkline/LinkLine.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "game/minigames/worldkit/WorldInput.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/input/Input.h"
#include "platform/tween/TransformTweens.h"

namespace Corbell::Game {

// ---- box ----

void LinkLine_Box::DeclareFields(Engine::FieldList<LinkLine_Box>& f) {
    // isDone and isCanControl are play state and not declared; Init sets them.
    f.Add("isCanGeneratingLine", &LinkLine_Box::isCanGeneratingLine)
        .Add("WifeBox", &LinkLine_Box::WifeBox)
        .Add("m_LineRenderer", &LinkLine_Box::m_LineRenderer)
        .Add("m_WinFrame", &LinkLine_Box::m_WinFrame)
        .Add("m_WrongFrame", &LinkLine_Box::m_WrongFrame)
        .Add("lineColors", &LinkLine_Box::lineColors)
        .Add("lineWidth", &LinkLine_Box::lineWidth)
        .Add("guideName", &LinkLine_Box::guideName);
}

// Gives the line its two points, both on the box: point 0 stays there as the anchor and point 1 is
// the end that the DrawLine methods move. Without them there would be no point 1 to set.
void LinkLine_Box::Init() {
    isDone = false;
    isCanControl = true;
    if (Engine::PolylineRenderer* line = m_LineRenderer.Get()) {
        const Engine::Vector3 at = sceneObject()->transform()->position();
        line->worldSpace(true);
        line->startWidth(lineWidth);
        line->endWidth(lineWidth);
        line->points({at, at});
    }
    Show(m_WinFrame, false);
    Show(m_WrongFrame, false);
    UseColor(0);
}

void LinkLine_Box::Show(Engine::Handle<Engine::SceneObject>& frame, bool shown) {
    if (Engine::SceneObject* o = frame.Get()) o->SetActive(shown);
}

// An index without a colour is ignored, so a box with a short lineColors list keeps the colour it
// has.
void LinkLine_Box::UseColor(int index) {
    Engine::PolylineRenderer* line = m_LineRenderer.Get();
    if (line == nullptr || index < 0 || index >= static_cast<int>(lineColors.size())) return;
    line->startColor(lineColors[static_cast<std::size_t>(index)]);
    line->endColor(lineColors[static_cast<std::size_t>(index)]);
}

void LinkLine_Box::DrawLine(float x, float y, float z) {
    if (Engine::PolylineRenderer* line = m_LineRenderer.Get()) line->SetPoint(1, {x, y, z});
}

// Also returns to the drawing colour, which ends the wrong colour when the lock runs out.
void LinkLine_Box::DrawLine() {
    if (Engine::PolylineRenderer* line = m_LineRenderer.Get())
        line->SetPoint(1, sceneObject()->transform()->position() + Engine::Vector3(0, 0, 1));
    UseColor(0);
}

// The result says whether a pair was judged, not whether it was right: a wrong partner returns
// true as well. False means nothing changed, because the other box is missing or this one, or this
// box has no partner set or is already done.
bool LinkLine_Box::CheckIsRightLink(LinkLine_Box* other) {
    if (other == nullptr || WifeBox.Get() == nullptr || other == this || isDone) return false;
    if (other == WifeBox.Get()) {
        other->RightLink();
        RightLink();
    } else {
        other->WronGLink();
        WronGLink();
    }
    // Snaps the line's end to the other box's centre; until now it was at the pointer.
    const Engine::Vector3 at = other->sceneObject()->transform()->position();
    DrawLine(at.x, at.y, 1);
    return true;
}

void LinkLine_Box::RightLink() {
    isDone = true;
    Show(m_WinFrame, true);
    UseColor(1);
    GuideTrigger();
}

// Runs on both boxes of a wrong pair, each with its own timer. While isCanControl is false the
// manager neither starts a line at the box nor accepts it as a target.
void LinkLine_Box::WronGLink() {
    Show(m_WrongFrame, true);
    UseColor(2);
    isCanControl = false;
    // The callback holds a bare this, so the delayed call is bound to the component.
    Engine::Tweens::Bind(Engine::TweenManager::Main().DelayedCall(kWrongLockSeconds,
                                                                  [this] {
                                                                      Show(m_WrongFrame, false);
                                                                      isCanControl = true;
                                                                      DrawLine();
                                                                  }),
                         this);
}

// The win frame doubles as the mark of the selected box, so unmarking a box that has just been
// linked would also hide its win frame.
void LinkLine_Box::IsChecked(bool shown) { Show(m_WinFrame, shown); }

// Tells a guide hand waiting under this name that its step is done; an empty name sends nothing.
void LinkLine_Box::GuideTrigger() {
    if (!guideName.empty()) Ostrel::EventSystem::S().Send(EventID::NextHandGuide, Ostrel::MakeArgs(guideName));
}

// ---- manager ----

void LinkLine_Manager::DeclareFields(Engine::FieldList<LinkLine_Manager>& f) {
    f.Add("LeftContent", &LinkLine_Manager::LeftContent);
}

void LinkLine_Manager::Start() {
    linkLine_Boxes.clear();
    Engine::Transform* left = LeftContent.Get();
    if (left == nullptr) {
        Ostrel::Log::e("LinkLine_Manager: no LeftContent");
        return;
    }
    // Takes direct children only, and skips those without a box component. This list is what
    // CheckWin goes by.
    for (int i = 0; i < left->childCount(); ++i)
        if (auto* box = left->GetChild(i)->sceneObject()->GetComponent<LinkLine_Box>())
            linkLine_Boxes.emplace_back(box);
}

// The old box is unmarked first, so pressing the selected box again leaves it marked.
void LinkLine_Manager::Select(LinkLine_Box* box) {
    if (LinkLine_Box* cur = m_CurlinkLine_Box.Get()) cur->IsChecked(false);
    m_CurlinkLine_Box = box != nullptr ? Engine::Handle<LinkLine_Box>(box) : Engine::Handle<LinkLine_Box>();
    if (box != nullptr) box->IsChecked(true);
}

void LinkLine_Manager::Update() {
    const Engine::Vector2 point = WorldInput::PointerOnPlane();
    LinkLine_Box* hit = WorldInput::ComponentAt2D<LinkLine_Box>(point);
    if (Engine::Input::GetMouseButtonDown(0)) {
        // A press on a box that cannot start a line clears the choice, as one
        // on empty space does.
        const bool canStart = hit != nullptr && hit->isCanGeneratingLine && !hit->isDone && hit->isCanControl;
        Select(canStart ? hit : nullptr);
    }
    if (Engine::Input::GetMouseButton(0)) {
        LinkLine_Box* cur = m_CurlinkLine_Box.Get();
        if (cur != nullptr) cur->DrawLine(point.x, point.y, 1);
        // The frame of the press itself cannot link, since the box under the pointer is then the
        // selected one.
        if (cur != nullptr && hit != nullptr && hit != cur && !hit->isDone && hit->isCanControl) {
            // Must come before the judging: RightLink shows the same frame, and clearing it
            // afterwards would hide the win.
            cur->IsChecked(false);
            if (cur->CheckIsRightLink(hit)) {
                // Dropping the selection keeps the release below from pulling the judged line back
                // to its box.
                m_CurlinkLine_Box = {};
                CheckWin();
            }
        }
    }
    // An unfinished line snaps back, while the box stays selected and marked until the next press
    // replaces it.
    if (Engine::Input::GetMouseButtonUp(0))
        if (LinkLine_Box* cur = m_CurlinkLine_Box.Get()) cur->DrawLine();
}

void LinkLine_Manager::CheckWin() {
    for (auto& box : linkLine_Boxes)
        if (box.Get() == nullptr || !box->isDone) return;
    Ostrel::Log::i("游戏胜利");
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::LinkLine_SceneMgr, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::LinkLine_SceneMgr)
ENGINE_REGISTER_COMPONENT(Corbell::Game::LinkLine_Box)
ENGINE_REGISTER_FIELDS(Corbell::Game::LinkLine_Box)
ENGINE_REGISTER_COMPONENT(Corbell::Game::LinkLine_Manager)
ENGINE_REGISTER_FIELDS(Corbell::Game::LinkLine_Manager)

namespace {
// Exists for its initialiser, which registers the game's words while globals are set up; the value
// itself is not read.
[[maybe_unused]] const bool kLinkLineWords =
    Corbell::Game::SmallGameWords::Register("LinkLine", "SmallGame_LinkLine_Won", "");
} // namespace
