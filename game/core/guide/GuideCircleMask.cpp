#include "game/core/guide/GuideCircleMask.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/foundation/core/Log.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "game/core/guide/GuideGameCommands.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Canvas.h"

namespace Corbell::Game {

namespace {
// The rectangle of the UI root's canvas, which the hole is measured in: the
// root on the object named "UIRoot", else the UI manager's.
Engine::RectTransform* RootCanvasRect() {
    Engine::SceneObject* root = Engine::SceneObject::Find("UIRoot");
    Ostrel::UIRoot* ui = root ? root->GetComponent<Ostrel::UIRoot>() : nullptr;
    if (ui == nullptr)
        if (Ostrel::UIMgr* mgr = Ostrel::UIMgr::S()) ui = mgr->uiRoot();
    Engine::Canvas* canvas = ui ? ui->rootCanvas() : nullptr;
    return canvas ? Engine::RectTransform::Of(canvas->sceneObject()) : nullptr;
}
} // namespace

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

void CircleShaderControl::Init(Engine::RectTransform* target) {
    m_target = target ? Engine::Handle<Engine::RectTransform>(target) : Engine::Handle<Engine::RectTransform>();
    m_IsNeedBlackMask = true;
    _material = TakeMaterial();
    if (target == nullptr || !_material) return; // nothing to place the hole on
    Engine::RectTransform* canvas = RootCanvasRect();
    const auto c = target->GetWorldCorners();
    const Engine::Vector2 c0 = ToCanvas(canvas, c[0]), c2 = ToCanvas(canvas, c[2]);
    _radius = 0.5f * std::hypot(c2.x - c0.x, c2.y - c0.y);
    const Engine::Vector2 center = CanvasCenter(canvas, *target);
    _material->SetVector("_Center", {center.x, center.y, 0, 0});
    if (canvas != nullptr) {
        for (const Engine::Vector3& corner : canvas->GetWorldCorners()) {
            const Engine::Vector2 p = ToCanvas(canvas, corner);
            _currentRadius = std::max(_currentRadius, std::hypot(p.x - center.x, p.y - center.y));
        }
    }
    IsGuide = true;
    _material->SetFloat("_Slider", _currentRadius);
    ShowGuideAnimation();
}

void CircleShaderControl::ShowGuideAnimation() {
    m_Tweener.Kill();
    m_Tweener2.Kill();
    auto get = [this] { return _currentRadius; };
    auto set = [this](const float& r) { _currentRadius = r; };
    m_Tweener = Engine::TweenManager::Main().To<float>(get, set, _radius, 0.5f).OnComplete([this, get, set] {
        m_Tweener2 = Engine::TweenManager::Main()
                         .To<float>(get, set, _radius * 1.15f, 1.0f)
                         .SetLoops(-1, Engine::LoopType::Yoyo);
        Engine::Tweens::Bind(m_Tweener2, this);
    });
    Engine::Tweens::Bind(m_Tweener, this);
}

void CircleShaderControl::Update() {
    if (IsGuide && m_IsNeedBlackMask && _material) _material->SetFloat("_Slider", _currentRadius);
}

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

bool CircleShaderControl::IsRaycastLocationValid(Engine::Vector2 screenPoint, const Engine::Camera* eventCamera) const {
    Engine::RectTransform* target = m_target.Get();
    if (target == nullptr) return true;
    return !Engine::RectTransformUtility::RectangleContainsScreenPoint(target, screenPoint, eventCamera);
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::CircleShaderControl)
