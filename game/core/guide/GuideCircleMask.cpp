/*
 * Darkens the screen around a guide target and animates a pointer towards it. Opening the panel
 * stores the target, step id and method from the arguments, hands the target to the circle mask
 * and then starts the pointer for the method. The mask works through one shared number: tweens
 * change _currentRadius, and Update copies it into the material, which draws the hole. Canvas
 * geometry comes from ToCanvas and CanvasCenter, which the guide commands' clip masks use as well.
 * Closing the panel ends both the mask's tweens and the pointers' endless ones.
 */
#include "game/core/guide/GuideCircleMask.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "game/core/base/EventID.h"
#include "game/core/guide/GuideGameCommands.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Canvas.h"

namespace Corbell::Game {

namespace {
// The rectangle of the UI root's canvas, which the hole is measured in: the
// root on the object named "UIRoot", else the UI manager's.
Engine::RectTransform* RootCanvasRect() {
    // Null when neither lookup yields a root with a canvas. Init then skips the farthest-corner
    // search, and ToCanvas falls back to plain world x and y.
    Engine::SceneObject* root = Engine::SceneObject::Find("UIRoot");
    Ostrel::UIRoot* ui = root ? root->GetComponent<Ostrel::UIRoot>() : nullptr;
    if (ui == nullptr)
        if (Ostrel::UIMgr* mgr = Ostrel::UIMgr::S()) ui = mgr->uiRoot();
    Engine::Canvas* canvas = ui ? ui->rootCanvas() : nullptr;
    return canvas ? Engine::RectTransform::Of(canvas->sceneObject()) : nullptr;
}
} // namespace

// A material that already runs the "circle hole" program is reused; otherwise a new one is made
// and put on the graphic. Null means there is no Graphic or no shader, and callers must check for
// it.
std::shared_ptr<Engine::Material> CircleShaderControl::TakeMaterial() {
    auto* graphic = GetComponent<Engine::Graphic>();
    if (graphic == nullptr) return nullptr;
    auto material = graphic->material();
    if (material && material->shader() && material->shader()->program() == "circle hole") return material;
    auto shader = Engine::Shader::Find(kShaderName);
    if (!shader) {
        Ostrel::Log::e(std::string("no shader ") + kShaderName);
        return nullptr;
    }
    material = std::make_shared<Engine::Material>(shader);
    graphic->material(material);
    return material;
}

// The target is stored before the early return, so the press filter works even when no material
// could be had. In that case IsGuide is left as it was and no animation starts.
void CircleShaderControl::Init(Engine::RectTransform* target) {
    m_target = target ? Engine::Handle<Engine::RectTransform>(target) : Engine::Handle<Engine::RectTransform>();
    m_IsNeedBlackMask = true;
    _material = TakeMaterial();
    if (target == nullptr || !_material) return; // nothing to place the hole on
    Engine::RectTransform* canvas = RootCanvasRect();
    const auto c = target->GetWorldCorners();
    const Engine::Vector2 c0 = ToCanvas(canvas, c[0]), c2 = ToCanvas(canvas, c[2]);
    // Corners 0 and 2 are opposite, so this is half the diagonal, the smallest circle that
    // encloses the whole rectangle. A target of 300 by 400 canvas units gives 0.5 * 500 = 250.
    _radius = 0.5f * std::hypot(c2.x - c0.x, c2.y - c0.y);
    const Engine::Vector2 center = CanvasCenter(canvas, *target);
    _material->SetVector("_Center", {center.x, center.y, 0, 0});
    if (canvas != nullptr) {
        for (const Engine::Vector3& corner : canvas->GetWorldCorners()) {
            const Engine::Vector2 p = ToCanvas(canvas, corner);
            // The maximum also includes the radius already held: 0 on a fresh mask, kIdleRadius
            // after EndGuide. For a centred target on a 1080 by 1920 canvas the farthest corner is
            // about 1101 away, so a fresh mask starts there and a reopened one at 2000.
            _currentRadius = std::max(_currentRadius, std::hypot(p.x - center.x, p.y - center.y));
        }
    }
    IsGuide = true;
    // Written before the tween starts, so the material does not show an older radius until the
    // next Update.
    _material->SetFloat("_Slider", _currentRadius);
    ShowGuideAnimation();
}

// Both tweens write _currentRadius, so both must be stopped before a new run or they would fight
// over it. Their lambdas hold a raw this and may run only while the component exists.
void CircleShaderControl::ShowGuideAnimation() {
    m_Tweener.Kill();
    m_Tweener2.Kill();
    auto get = [this] { return _currentRadius; };
    auto set = [this](const float& r) { _currentRadius = r; };
    m_Tweener = Engine::TweenManager::Main().To<float>(get, set, _radius, 0.5f).OnComplete([this, get, set] {
        // The breathing starts only once the closing tween has finished, from the radius that one
        // reached. With _radius 250 it swings between 250 and 287.5, one second each way.
        m_Tweener2 = Engine::TweenManager::Main()
                         .To<float>(get, set, _radius * 1.15f, 1.0f)
                         .SetLoops(-1, Engine::LoopType::Yoyo);
        Engine::Tweens::Bind(m_Tweener2, this);
    });
    Engine::Tweens::Bind(m_Tweener, this);
}

// The only place where the tweened radius reaches the material during the animation. Under
// InitAsNoBlack the flag is false and nothing is written here.
void CircleShaderControl::Update() {
    if (IsGuide && m_IsNeedBlackMask && _material) _material->SetFloat("_Slider", _currentRadius);
}

// The tweens go first, as a running one would overwrite the idle radius. Clearing IsGuide stops
// Update from writing the material.
void CircleShaderControl::EndGuide() {
    m_Tweener.Kill();
    m_Tweener2.Kill();
    IsGuide = false;
    _currentRadius = kIdleRadius;
    if (_material) _material->SetFloat("_Slider", kIdleRadius);
}

void CircleShaderControl::InitAsNoBlack(Engine::RectTransform* target) {
    m_IsNeedBlackMask = false;
    IsGuide = true;
    // A mask never shown with Init takes its material now.
    if (!_material) _material = TakeMaterial();
    if (_material) _material->SetFloat("_Slider", _currentRadius);
    m_target = target ? Engine::Handle<Engine::RectTransform>(target) : Engine::Handle<Engine::RectTransform>();
}

// The test uses the target's rectangle, not the visible circle. With a 300 by 400 target the
// hole's radius is 250, yet a press 200 to the right of the centre is still taken by the mask,
// because the rectangle ends at 150.
bool CircleShaderControl::IsRaycastLocationValid(Engine::Vector2 screenPoint, const Engine::Camera* eventCamera) const {
    Engine::RectTransform* target = m_target.Get();
    if (target == nullptr) return true;
    return !Engine::RectTransformUtility::RectangleContainsScreenPoint(target, screenPoint, eventCamera);
}

// ---- MyGuidePanel ----
MyGuidePanel::MyGuidePanel(const MyGuidePanel& other)
    : Ostrel::AbstractPanel(other), m_CircleShaderControl(other.m_CircleShaderControl),
      m_TargetRect(other.m_TargetRect), m_GuideHandBg(other.m_GuideHandBg), m_GuideMove(other.m_GuideMove),
      m_Hand(other.m_Hand), m_Hand2(other.m_Hand2), m_GuideMethod1(other.m_GuideMethod1),
      m_GuideMethod2(other.m_GuideMethod2), m_GuideMethod3(other.m_GuideMethod3), m_Method2Start(other.m_Method2Start),
      m_Method2End(other.m_Method2End), m_GuideMove3(other.m_GuideMove3), m_DownArrow(other.m_DownArrow),
      m_GuideTipsImg(other.m_GuideTipsImg), m_GuideTipsText(other.m_GuideTipsText) {}

// Each string is the key of a serialized field, so renaming one breaks its link to saved data. The
// rest positions, the method and the step id are left out here and in the copy constructor: they
// are run-time state, and a copy starts with their defaults.
void MyGuidePanel::DeclareFields(Engine::FieldList<MyGuidePanel>& f) {
    f.Inherit<Ostrel::AbstractPanel>();
    f.Add("m_CircleShaderControl", &MyGuidePanel::m_CircleShaderControl);
    f.Add("m_TargetRect", &MyGuidePanel::m_TargetRect);
    f.Add("m_GuideHandBg", &MyGuidePanel::m_GuideHandBg);
    f.Add("m_GuideMove", &MyGuidePanel::m_GuideMove);
    f.Add("m_Hand", &MyGuidePanel::m_Hand);
    f.Add("m_Hand2", &MyGuidePanel::m_Hand2);
    f.Add("m_GuideMethod1", &MyGuidePanel::m_GuideMethod1);
    f.Add("m_GuideMethod2", &MyGuidePanel::m_GuideMethod2);
    f.Add("m_GuideMethod3", &MyGuidePanel::m_GuideMethod3);
    f.Add("m_Method2Start", &MyGuidePanel::m_Method2Start);
    f.Add("m_Method2End", &MyGuidePanel::m_Method2End);
    f.Add("m_GuideMove3", &MyGuidePanel::m_GuideMove3);
    f.Add("m_DownArrow", &MyGuidePanel::m_DownArrow);
    f.Add("m_GuideTipsImg", &MyGuidePanel::m_GuideTipsImg);
    f.Add("m_GuideTipsText", &MyGuidePanel::m_GuideTipsText);
}

// Keeps the resting places before any tween moves the pointers. OnPanelOpen goes back to them, so
// repeated openings do not drift.
void MyGuidePanel::OnUIInit() {
    Ostrel::AbstractPanel::OnUIInit();
    if (Engine::Transform* hand = m_Hand.Get()) m_StarHand = hand->localPosition();
    if (Engine::Transform* arrow = m_DownArrow.Get()) m_StarArrow = arrow->localPosition();
}

void MyGuidePanel::OnPanelOpen(const Ostrel::Args& args) {
    Ostrel::AbstractPanel::OnPanelOpen(args);
    if (!args.empty()) {
        // Unlike the step id and the method, a null or wrongly typed target does not keep the
        // previous one: the handle is cleared.
        const auto* target = Ostrel::ArgAs<Engine::RectTransform*>(args, 0);
        m_TargetRect = target && *target ? Engine::Handle<Engine::RectTransform>(*target)
                                         : Engine::Handle<Engine::RectTransform>();
        if (Engine::Transform* hand = m_Hand.Get()) hand->localPosition(m_StarHand);
        if (Engine::Transform* arrow = m_DownArrow.Get()) arrow->localPosition(m_StarArrow);
        if (const auto* id = Ostrel::ArgAs<int>(args, 1)) m_GuidestepId = *id;
        if (const auto* method = Ostrel::ArgAs<int>(args, 2)) m_GuestMethod = static_cast<GuideMethod>(*method);
        // The two path ends are replaced together or not at all; with four arguments both stay as
        // they were.
        if (args.size() >= 5) {
            const auto* start = Ostrel::ArgAs<Engine::Transform*>(args, 3);
            const auto* end = Ostrel::ArgAs<Engine::Transform*>(args, 4);
            m_Method2Start =
                start && *start ? Engine::Handle<Engine::Transform>(*start) : Engine::Handle<Engine::Transform>();
            m_Method2End = end && *end ? Engine::Handle<Engine::Transform>(*end) : Engine::Handle<Engine::Transform>();
        }
    }
    if (CircleShaderControl* circle = m_CircleShaderControl.Get()) {
        if (m_GuestMethod == GuideMethod::NoBlack) circle->InitAsNoBlack(m_TargetRect.Get());
        else circle->Init(m_TargetRect.Get());
    }
    if (m_TargetRect.Get() == nullptr && m_GuestMethod != GuideMethod::NoBlack)
        Ostrel::Log::w("MyGuidePanel opened without a target: nothing to point at");
    // NoMessage only skips the activation. It does not hide an image that is already active.
    if (Engine::Image* tips = m_GuideTipsImg.Get(); tips && m_GuestMethod != GuideMethod::NoMessage)
        tips->sceneObject()->SetActive(true);
    CheckMyUIState();
    // Sent last, so listeners find the mask, the tips and the pointer already set up.
    Ostrel::EventSystem::S().Send(EventID::OnGuidePanelOpen, Ostrel::MakeArgs(m_GuidestepId));
}

// The pointer tweens loop without end and must be killed explicitly. All three are covered because
// the previous opening may have used another method.
void MyGuidePanel::KillPointers() {
    for (Engine::Transform* t : {m_Hand.Get(), m_Hand2.Get(), m_DownArrow.Get()})
        if (t) Engine::Tweens::Kill(t);
}

// Hides all three groups before showing one, so a change of method leaves no old pointer behind.
// For NoBlack that hiding is the whole result.
void MyGuidePanel::CheckMyUIState() {
    KillPointers();
    for (Engine::Transform* group : {m_GuideMethod1.Get(), m_GuideMethod2.Get(), m_GuideMethod3.Get()})
        if (group) group->sceneObject()->SetActive(false);
    Engine::RectTransform* target = m_TargetRect.Get();
    switch (m_GuestMethod) {
    case GuideMethod::Method1:
    case GuideMethod::NoMessage:
        if (Engine::Transform* g = m_GuideMethod1.Get()) g->sceneObject()->SetActive(true);
        // The background moves before m_GuideMove's position is read for the tween. The order
        // matters if that end point sits below the background.
        if (Engine::Transform* bg = m_GuideHandBg.Get(); bg && target) bg->position(target->transform()->position());
        if (Engine::Transform* hand = m_Hand.Get(); hand && m_GuideMove.Get())
            Engine::Tweens::Move(hand, m_GuideMove.Get()->position(), 0.7f).SetLoops(-1, Engine::LoopType::Yoyo);
        break;
    case GuideMethod::Method2:
        if (Engine::Transform* g = m_GuideMethod2.Get()) g->sceneObject()->SetActive(true);
        if (Engine::Transform* hand = m_Hand2.Get(); hand && m_Method2Start.Get() && m_Method2End.Get()) {
            hand->position(m_Method2Start.Get()->position());
            // Restart makes the hand jump back to the start after each 1.5 s trip, so it always
            // shows the same direction, where the other pointers swing back and forth.
            Engine::Tweens::Move(hand, m_Method2End.Get()->position(), 1.5f).SetLoops(-1, Engine::LoopType::Restart);
        }
        break;
    case GuideMethod::Method3:
        if (Engine::Transform* g = m_GuideMethod3.Get()) {
            g->sceneObject()->SetActive(true);
            // The whole group moves onto the target before the arrow's end point is read.
            if (target) g->position(target->transform()->position());
        }
        if (Engine::Transform* arrow = m_DownArrow.Get(); arrow && m_GuideMove3.Get())
            Engine::Tweens::Move(arrow, m_GuideMove3.Get()->position(), 0.7f).SetLoops(-1, Engine::LoopType::Yoyo);
        break;
    case GuideMethod::NoBlack: break;
    }
}

void MyGuidePanel::OnClose() {
    if (CircleShaderControl* circle = m_CircleShaderControl.Get()) circle->EndGuide();
    KillPointers();
    Ostrel::AbstractPanel::OnClose();
}

// The position is local to the image's parent. The image is shown whatever the method is, and
// without an image the text is not set either.
void MyGuidePanel::LocateMyGuideTips(const std::string& text, Engine::Vector3 position) {
    Engine::Image* tips = m_GuideTipsImg.Get();
    if (tips == nullptr) return;
    tips->sceneObject()->SetActive(true);
    tips->transform()->localPosition(position);
    if (Engine::Text* label = m_GuideTipsText.Get()) label->text(text);
}

} // namespace Corbell::Game

// The panel needs its class and its field list registered; the mask declares no fields and is
// registered as a component alone.
ENGINE_REGISTER_COMPONENT(Corbell::Game::CircleShaderControl)
ENGINE_REGISTER_FIELDS(Corbell::Game::MyGuidePanel)
ENGINE_REGISTER_CLASS(Corbell::Game::MyGuidePanel, Ostrel::AbstractPanel)
