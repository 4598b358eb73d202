// A full-screen darkening mask with a round hole over a target: the hole
// closes in from the whole canvas onto the target's half diagonal over 0.5 s,
// then breathes to 1.15 times that and back, for ever. Presses pass through
// only inside the target's rectangle; without a target the mask takes them all.
#pragma once

#include <array>
#include <memory>

#include "platform/assets/Material.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Corbell::Game {

class CircleShaderControl : public Engine::Component, public Engine::ICanvasRaycastFilter {
public:
    static constexpr const char* kShaderName = "UI/GuideCircleMask";
    static constexpr float kIdleRadius = 2000.0f;

    void Init(Engine::RectTransform* target);
    // Guiding without darkening or animation: only the press filter works.
    void InitAsNoBlack(Engine::RectTransform* target);
    void ShowGuideAnimation();
    void EndGuide();
    // A press is taken by the mask unless it lies on the target.
    bool IsRaycastLocationValid(Engine::Vector2 screenPoint, const Engine::Camera* eventCamera) const override;

    bool IsGuide = false;
    float radius() const { return _radius; }
    float currentRadius() const { return _currentRadius; }
    const std::shared_ptr<Engine::Material>& material() const { return _material; }

protected:
    void Update() override;

private:
    std::shared_ptr<Engine::Material> TakeMaterial();

    Engine::Tween m_Tweener;
    Engine::Tween m_Tweener2;
    Engine::Handle<Engine::RectTransform> m_target;
    float _radius = 0;
    std::shared_ptr<Engine::Material> _material;
    float _currentRadius = 0;
    bool m_IsNeedBlackMask = true;
};

} // namespace Corbell::Game
