/*
 * Implements guide-step commands together with the panels and clip images they open. A command
 * takes its parameters in SetParam, starts listening or opens a panel in OnStart, and undoes that
 * in OnFinish. UIClipCommand sends the target, radius and offset through UIClipPanel to
 * UIClipImage, whose opening then shrinks onto the target frame by frame. SkipGuideCommand can end
 * the whole guide rather than one step. The commands that register callbacks also remove them in
 * their destructors, since those callbacks point back at the command.
 */
#include "game/core/guide/GuideGameCommands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/guide/GuideEnumNames.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/UIID.h"
#include "framework/foundation/util/Helper.h"
#include "framework/guide/Guide.h"
#include "framework/guide/UINodeFinder.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Gestures.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"

namespace Corbell::Game {

// ---- EventCommand ----
EventCommand::~EventCommand() { Unregister(); }

// Parameters come in pairs of type name and enum name, so four parameters give two events. An
// empty or odd list is rejected as a whole. Ids are appended, so a second call adds to the first.
void EventCommand::SetParam(const Ostrel::Args& pv) {
    if (pv.empty() || pv.size() % 2 != 0) {
        Ostrel::Log::w("=========event command params erro=========");
        return;
    }
    for (std::size_t i = 0; i + 1 < pv.size(); i += 2) {
        m_TypeName = Ostrel::ParamText(pv, i);
        m_EnumName = Ostrel::ParamText(pv, i + 1);
        Ostrel::Log::w("=============" + m_TypeName + "=====" + m_EnumName);
        // A name that cannot be resolved is logged and skipped; the remaining pairs still count.
        try {
            m_EventList.push_back(Ostrel::GuideEnumNames::Resolve32(m_TypeName, m_EnumName));
        } catch (const std::exception& ex) {
            Ostrel::Log::e(ex.what());
        }
    }
}

// Reads the list filled by SetParam, which must therefore run first. The list must not change
// until Unregister, which walks the same ids. The flag prevents a double registration.
void EventCommand::OnStart() {
    if (m_Registered) return;
    m_Registered = true;
    for (int id : m_EventList) Ostrel::EventSystem::S().Register(id, Ostrel::OnEvent(this, &EventCommand::HandleEvent));
}

// Any one of the registered events finishes the step; the command does not wait for the others.
void EventCommand::HandleEvent(int key, const Ostrel::Args&) {
    Ostrel::Log::w("======EventCommandFinish=====" + std::to_string(key));
    FinishStep();
}

void EventCommand::OnFinish(bool) { Unregister(); }

// Reached from both OnFinish and the destructor, so the flag makes the second call do nothing. The
// listener is rebuilt from the same object and method as in OnStart, so that it matches the
// registered one.
void EventCommand::Unregister() {
    if (!m_Registered) return;
    m_Registered = false;
    for (int id : m_EventList)
        Ostrel::EventSystem::S().UnRegister(id, Ostrel::OnEvent(this, &EventCommand::HandleEvent));
}

// ---- ScreenTouchCommand ----
ScreenTouchCommand::~ScreenTouchCommand() { Unsubscribe(); }

void ScreenTouchCommand::OnStart() {
    // A subscription id of 0 or more means subscribed and -1 means none, so starting twice does
    // not add a second listener.
    if (m_Subscription >= 0) return;
    m_Subscription = Engine::Gestures::Subscribe(Engine::Gesture::Kind::TouchStart, [this](const Engine::Gesture&) {
        Ostrel::Log::w("=======screen touched======");
        FinishStep();
    });
}

void ScreenTouchCommand::OnFinish(bool) { Unsubscribe(); }

// The lambda holds a raw this and must be gone before the command is. Resetting the id makes the
// later call from the destructor harmless.
void ScreenTouchCommand::Unsubscribe() {
    if (m_Subscription < 0) return;
    Engine::Gestures::Unsubscribe(m_Subscription);
    m_Subscription = -1;
}

// ---- CharaWordsCommand ----
void CharaWordsCommand::SetParam(const Ostrel::Args& pv) {
    if (pv.empty()) {
        Ostrel::Log::w("CharaWordsCommand Init With Invalid Param.");
        return;
    }
    // Passed on unread: GuideWordsPanel takes the mask flag from position 0 and the language key
    // from position 1. If nothing was ever stored, the panel gets an empty list and leaves its
    // text alone.
    m_Params = pv;
}

void CharaWordsCommand::OnStart() {
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S())
        ui->OpenTopPanel(UIID::GuideWordsPanel, Ostrel::PanelListener(), m_Params);
}

// Looks the panel up first, so finishing is harmless when it was never opened or is already
// closed.
void CharaWordsCommand::OnFinish(bool) {
    Ostrel::UIMgr* ui = Ostrel::UIMgr::S();
    if (ui != nullptr && ui->FindPanel(UIID::GuideWordsPanel) != nullptr) ui->ClosePanelAsUIID(UIID::GuideWordsPanel);
}

// ---- GuideWordsPanel ----
void GuideWordsPanel::DeclareFields(Engine::FieldList<GuideWordsPanel>& f) {
    f.Inherit<Ostrel::AbstractPanel>();
    f.Add("m_DisText", &GuideWordsPanel::m_DisText);
}

// No arguments means the text stays as it is, while a single argument throws. The text is set
// before the flag is checked, so a bad flag throws with the new text already in place.
void GuideWordsPanel::OnPanelOpen(const Ostrel::Args& args) {
    Ostrel::AbstractPanel::OnPanelOpen(args);
    if (args.empty()) return;
    if (args.size() < 2) throw std::out_of_range("GuideWordsPanel needs a mask flag and a language key");
    if (Engine::Text* text = m_DisText.Get()) text->text(Ostrel::TDLanguageTable::Get(Ostrel::ParamText(args, 1)));
    std::string flag = Ostrel::ParamText(args, 0);
    // Trims and lowers the flag, so " True " becomes "true". An all-blank flag ends up empty and
    // is refused below with the other unknown words.
    flag.erase(0, flag.find_first_not_of(" \t"));
    flag.erase(flag.find_last_not_of(" \t") + 1);
    // The unsigned char matters: std::tolower is undefined for negative char values.
    std::transform(flag.begin(), flag.end(), flag.begin(), [](unsigned char c) { return std::tolower(c); });
    if (flag == "true") OpenDependPanel(Ostrel::EngineUI::MaskPanel, -1);
    else if (flag != "false")
        throw std::invalid_argument("GuideWordsPanel mask flag is neither true nor false: " + flag);
}

// ---- UIClipCommand ----
void UIClipCommand::SetParam(const Ostrel::Args& pv) {
    // A wrong count is only logged. Those parameters that are present are read, and the missing
    // radius, offset or finish flag keeps its earlier value. The offset is one text with its parts
    // separated by '|', such as 10|20|0.
    if (pv.size() != 4) Ostrel::Log::w("UIClipCommand param error");
    m_Finder = Ostrel::ParamFinder(pv, 0);
    if (pv.size() > 1) m_Raduis = Ostrel::Helper::String2Float(Ostrel::ParamText(pv, 1));
    if (pv.size() > 2) m_Offset = Ostrel::Helper::String2Vector3(Ostrel::ParamText(pv, 2), '|');
    if (pv.size() > 3) m_FinishStep = Ostrel::Helper::String2Bool(Ostrel::ParamText(pv, 3));
}

Engine::SceneObject* UIClipCommand::FindTarget() {
    Engine::RectTransform* node = m_Finder ? m_Finder->FindNode(false) : nullptr;
    return node ? node->sceneObject() : nullptr;
}

// Without a target neither the watch nor the panel starts. The argument types sent here must be
// the ones UIClipPanel::OnPanelOpen asks for.
void UIClipCommand::OnStart() {
    Engine::SceneObject* target = FindTarget();
    if (target == nullptr) return;
    Watch(target);
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S())
        ui->OpenTopPanel(UIID::UIClipPanel, Ostrel::PanelListener(),
                         Ostrel::MakeArgs(Engine::RectTransform::Of(target), m_Raduis, m_Offset));
}

// The click goes out before the step finishes, while the command is still active. With
// m_FinishStep false the target gets its click and the step stays open.
void UIClipCommand::OnRelease(Engine::SceneObject* target, Engine::Vector2 screen, bool onTarget) {
    if (!onTarget) return;
    SendClick(target, screen);
    if (m_FinishStep) FinishStep();
}

void UIClipCommand::OnFinish(bool forceClean) {
    PressThroughCommand::OnFinish(forceClean);
    Ostrel::UIMgr* ui = Ostrel::UIMgr::S();
    if (ui != nullptr && ui->FindPanel(UIID::UIClipPanel) != nullptr) ui->ClosePanelAsUIID(UIID::UIClipPanel);
}

// ---- SkipGuideCommand ----
void SkipGuideCommand::SetParam(const Ostrel::Args& pv) {
    if (!pv.empty()) m_NeedBg = Ostrel::Helper::String2Bool(Ostrel::ParamText(pv, 0));
}

// Besides returning the skip button, this refreshes m_BgBtn, which Counts compares against. The
// same finder serves both lookups, so its parameters are replaced in between.
Engine::SceneObject* SkipGuideCommand::FindTarget() {
    Ostrel::UINodeFinder finder;
    finder.SetParam(Ostrel::MakeArgs(std::string("SkipGuidePanel"), std::string("BgButton")));
    Engine::RectTransform* bg = finder.FindNode(true);
    m_BgBtn = bg ? Engine::Handle<Engine::SceneObject>(bg->sceneObject()) : Engine::Handle<Engine::SceneObject>();
    finder.SetParam(Ostrel::MakeArgs(std::string("SkipGuidePanel"), std::string("SkipButton")));
    Engine::RectTransform* skip = finder.FindNode(true);
    return skip ? skip->sceneObject() : nullptr;
}

// The panel is opened first because FindTarget looks for buttons inside it.
void SkipGuideCommand::OnStart() {
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenTopPanel(UIID::SkipGuidePanel, Ostrel::PanelListener());
    Engine::SceneObject* target = FindTarget();
    if (target == nullptr) Ostrel::Log::w("=======skipguide uinode is null=======");
    // Without its button nothing is frozen: the player is not stuck behind the panels.
    Watch(target);
}

// This question has a side effect: a hit on the skip button sets m_FinishGuide, which decides in
// OnRelease whether the guide or only the step ends. The background counts only with m_NeedBg.
bool SkipGuideCommand::Counts(Engine::SceneObject* hit) {
    if (hit == nullptr) return false;
    if (m_NeedBg && hit == m_BgBtn.Get()) return true;
    if (hit == target()) {
        m_FinishGuide = true;
        return true;
    }
    return PressThroughCommand::Counts(hit);
}

void SkipGuideCommand::OnRelease(Engine::SceneObject* target, Engine::Vector2 screen, bool onTarget) {
    if (!onTarget) return;
    Ostrel::Log::w("=====Click down=====");
    // Finishing comes before the click here, unlike in UIClipCommand. The target goes through a
    // handle because finishing may destroy it in the meantime.
    const Engine::Handle<Engine::SceneObject> keep(target);
    if (m_FinishGuide) {
        // Local shared pointers keep the step and its guide alive during the call, even if
        // finishing releases them elsewhere.
        std::shared_ptr<Ostrel::GuideStep> step = guideStep();
        std::shared_ptr<Ostrel::Guide> guide = step ? step->guide() : nullptr;
        if (guide) guide->OnStepFinish(step.get(), true);
    } else {
        FinishStep();
    }
    SendClick(keep.Get(), screen);
}

void SkipGuideCommand::OnFinish(bool forceClean) {
    PressThroughCommand::OnFinish(forceClean);
    Ostrel::UIMgr* ui = Ostrel::UIMgr::S();
    if (ui != nullptr && ui->FindPanel(UIID::SkipGuidePanel) != nullptr) ui->ClosePanelAsUIID(UIID::SkipGuidePanel);
}

// ---- UIClipImage ----
namespace {
// Critically damped smoothing of `current` towards `target` over about
// `smoothTime` seconds; `velocity` carries the speed between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor avoids a division by zero. Example: from 1000 to 100 at rest, with smoothTime 0.3
    // and dt 0.03, omega is 6.67, x is 0.2 and decay about 0.819. The result is 100 + (900 + 180)
    // * 0.819, about 984.5, and the velocity becomes about -983.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime, x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // The two comparisons are equal exactly when the value has reached or crossed the target:
    // above it while growing, at or below it while shrinking. The value then snaps to the target
    // and the velocity becomes 0.
    if ((target - current > 0.0f) == (out > target)) { // never past the target
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

// The canvas the openings are measured in: the one of the object named
// "Canvas", else the image's own root canvas.
Engine::RectTransform* ClipCanvas(const Engine::Component& image) {
    Engine::SceneObject* named = Engine::SceneObject::Find("Canvas");
    Engine::Canvas* canvas = named ? named->GetComponent<Engine::Canvas>() : nullptr;
    if (canvas == nullptr)
        if (auto* graphic = image.GetComponent<Engine::Graphic>(); graphic && graphic->canvas())
            canvas = graphic->canvas()->rootCanvas();
    return canvas ? Engine::RectTransform::Of(canvas->sceneObject()) : nullptr;
}

} // namespace

// A world point through the canvas's camera (none for an overlay canvas,
// where world and screen agree) into the canvas's own space.
Engine::Vector2 ToCanvas(Engine::RectTransform* canvasRect, Engine::Vector3 world) {
    // Without a canvas, world units stand in for canvas units, so callers need no null check of
    // their own.
    if (canvasRect == nullptr) return {world.x, world.y};
    auto* canvas = canvasRect->sceneObject()->GetComponent<Engine::Canvas>();
    const Engine::Camera* camera = canvas && !canvas->IsOverlay() ? canvas->worldCamera() : nullptr;
    const Engine::Vector2 screen = Engine::RectTransformUtility::WorldToScreenPoint(camera, world);
    Engine::Vector2 local;
    Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRect, screen, camera, local);
    return local;
}

// The target's centre in canvas units.
Engine::Vector2 CanvasCenter(Engine::RectTransform* canvasRect, const Engine::RectTransform& target) {
    // Takes half the x distance from corner 0 to corner 3 and half the y distance from corner 0 to
    // corner 1, which gives the centre only for an unrotated target. Corners (100, 200), (100,
    // 260) and (300, 200) for 0, 1 and 3 give (200, 230).
    const auto c = target.GetWorldCorners();
    return ToCanvas(canvasRect, {c[0].x + (c[3].x - c[0].x) * 0.5f, c[0].y + (c[1].y - c[0].y) * 0.5f, 0});
}

namespace {

// The clip shader's material on the image, or null (logged) without the shader.
std::shared_ptr<Engine::Material> ClipMaterial(Engine::Component& image) {
    // Makes a new material on every call. Without a Graphic it is still returned, but nothing
    // displays it.
    auto shader = Engine::Shader::Find(ClipOpening::kShaderName);
    if (!shader) {
        Ostrel::Log::e(std::string("no shader ") + ClipOpening::kShaderName);
        return nullptr;
    }
    auto material = std::make_shared<Engine::Material>(shader);
    if (auto* graphic = image.GetComponent<Engine::Graphic>()) graphic->material(material);
    return material;
}
} // namespace

// Needs a non-null m_Material, which both callers check first.
void ClipOpening::Open(Engine::RectTransform& target, float radius) {
    Engine::RectTransform* canvas = ClipCanvas(*this);
    const Engine::Vector2 center = CanvasCenter(canvas, target);
    const auto c = target.GetWorldCorners();
    const Engine::Vector2 c0 = ToCanvas(canvas, c[0]), c2 = ToCanvas(canvas, c[2]);
    // Despite its name m_Diameter holds a radius: half the target's diagonal, with the radius
    // argument as a lower limit. A half diagonal of 250 stays 250 with an argument of 80 and
    // becomes 400 with 400.
    m_Diameter = std::max(0.5f * std::hypot(c2.x - c0.x, c2.y - c0.y), radius);
    m_Material->SetVector("_Center", {center.x, center.y, 0, 0});
    if (canvas != nullptr) {
        for (const Engine::Vector3& corner : canvas->GetWorldCorners()) {
            const Engine::Vector2 p = ToCanvas(canvas, corner);
            // Starts from the distance to the farthest canvas corner, so the whole canvas is open
            // at first. A larger m_Current from before is kept.
            m_Current = std::max(m_Current, std::hypot(p.x - center.x, p.y - center.y));
        }
    }
    // The name must match the shader's property exactly. It is spelled "_Silder" here and in
    // Update, unlike the "_Slider" of the circle mask.
    m_Material->SetFloat("_Silder", m_Current);
}

void ClipOpening::Update() {
    if (!m_Material) return;
    const float next = SmoothDamp(m_Current, m_Diameter, m_VelocityY, 0.3f, Engine::Time::deltaTime());
    // Steps below a millionth of the current size, for example 0.0005 at 500, are dropped, so the
    // material is no longer written once the opening has settled.
    if (std::fabs(next - m_Current) <= 1e-6f * std::max(1.0f, std::fabs(m_Current))) return;
    m_Current = next;
    m_Material->SetFloat("_Silder", next);
}

void UIClipImage::Awake() { m_Material = ClipMaterial(*this); }

// Relies on Awake having made the material; without it or without a target nothing changes. The
// offset goes to the shader on its own and does not affect the centre or the radius measured in
// Open.
void UIClipImage::ShowClip(Engine::RectTransform* target, float radius, Engine::Vector3 offset) {
    if (!m_Material || target == nullptr) return;
    Open(*target, radius);
    m_Center = m_Material->GetVector("_Center");
    m_Material->SetVector("_Offset", {offset.x, offset.y, offset.z, 0});
}

// ---- UIClipMask ----
void UIClipMask::DeclareFields(Engine::FieldList<UIClipMask>& f) { f.Add("target", &UIClipMask::target); }

// Keeps a material that already runs the "clip hole" program, with whatever settings it has, and
// makes a new one only otherwise.
void UIClipMask::Awake() {
    auto* graphic = GetComponent<Engine::Graphic>();
    const bool hasClip = graphic && graphic->material() && graphic->material()->shader() &&
                         graphic->material()->shader()->program() == "clip hole";
    m_Material = hasClip ? graphic->material() : ClipMaterial(*this);
    Measure();
}

// A radius of 0 sets no lower limit, so the opening always ends at the target's half diagonal.
void UIClipMask::Measure() {
    if (Engine::RectTransform* t = target.Get(); m_Material && t) Open(*t, 0);
}

// ---- UIClipPanel, SkipGuidePanel ----
void UIClipPanel::OnUIInit() {
    Ostrel::AbstractPanel::OnUIInit();
    m_ClipImage = GetComponentInChildren<UIClipImage>(true);
}

// Fewer than three arguments leave the image untouched. A wrongly typed radius or offset counts as
// zero, and a missing target makes ShowClip return at once.
void UIClipPanel::OnPanelOpen(const Ostrel::Args& args) {
    Ostrel::AbstractPanel::OnPanelOpen(args);
    UIClipImage* image = m_ClipImage.Get();
    if (image == nullptr || args.size() < 3) return;
    Engine::RectTransform* const* target = Ostrel::ArgAs<Engine::RectTransform*>(args, 0);
    const float* radius = Ostrel::ArgAs<float>(args, 1);
    const Engine::Vector3* offset = Ostrel::ArgAs<Engine::Vector3>(args, 2);
    image->ShowClip(target ? *target : nullptr, radius ? *radius : 0.0f, offset ? *offset : Engine::Vector3());
}

void SkipGuidePanel::DeclareFields(Engine::FieldList<SkipGuidePanel>& f) {
    f.Inherit<Ostrel::AbstractPanel>();
    f.Add("m_Text0", &SkipGuidePanel::m_Text0);
}

void SkipGuidePanel::OnPanelOpen(const Ostrel::Args& args) {
    Ostrel::AbstractPanel::OnPanelOpen(args);
    Ostrel::Log::w("=====skip guide=====");
    Engine::Text* text = m_Text0.Get();
    if (text == nullptr) return;
    // An endless pulse of 2.5 s: the text fades to 0.1 in 1 s and back to full in 1.5 s.
    Engine::Sequence pulse = Engine::TweenManager::Main().NewSequence();
    pulse.Append(Engine::Tweens::Fade(text, 0.1f, 1.0f)).Append(Engine::Tweens::Fade(text, 1.0f, 1.5f)).SetLoops(-1);
}

} // namespace Corbell::Game

// Commands and panels are registered under their framework base classes. ClipOpening is not
// registered itself, as it is used through UIClipImage and UIClipMask. A class with DeclareFields
// also needs its fields entry.
ENGINE_REGISTER_CLASS(Corbell::Game::UIClipCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Corbell::Game::SkipGuideCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_COMPONENT(Corbell::Game::UIClipImage)
ENGINE_REGISTER_COMPONENT(Corbell::Game::UIClipMask)
ENGINE_REGISTER_FIELDS(Corbell::Game::UIClipMask)
ENGINE_REGISTER_CLASS(Corbell::Game::UIClipPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_CLASS(Corbell::Game::SkipGuidePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::SkipGuidePanel)
ENGINE_REGISTER_CLASS(Corbell::Game::EventCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Corbell::Game::ScreenTouchCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Corbell::Game::ShowMonsterCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Corbell::Game::CharaWordsCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Corbell::Game::GuideWordsPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::GuideWordsPanel)
