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

#include "framework/ui/AbstractPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

enum class GuideMethod : int { Method1 = 0, Method2 = 1, Method3 = 2, NoBlack = 3, NoMessage = 4 };

// The circle mask over a target with one of three pointers: a hand swinging
// onto the target (Method1, NoMessage), a hand travelling from one object to
// another (Method2) or a bobbing arrow (Method3); NoBlack shows none.
//   args[0] the target (RectTransform*), args[1] the guide step id (int),
//   args[2] the method (int), args[3] and args[4] the method-2 path's start
//   and end (Transform*, read with five arguments). Missing trailing
//   arguments keep the values of the last open.
class MyGuidePanel : public Ostrel::AbstractPanel {
public:
    MyGuidePanel() = default;
    MyGuidePanel(const MyGuidePanel& other);
    static void DeclareFields(Engine::FieldList<MyGuidePanel>& f);
    using Ostrel::AbstractPanel::OnPanelOpen;

    void LocateMyGuideTips(const std::string& text, Engine::Vector3 position);
    GuideMethod method() const { return m_GuestMethod; }
    int guideStepId() const { return m_GuidestepId; }
    CircleShaderControl* circle() const { return m_CircleShaderControl.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;

private:
    void CheckMyUIState();
    void KillPointers();

    Engine::Handle<CircleShaderControl> m_CircleShaderControl;
    Engine::Handle<Engine::RectTransform> m_TargetRect;
    Engine::Handle<Engine::Transform> m_GuideHandBg;
    Engine::Handle<Engine::Transform> m_GuideMove;
    Engine::Handle<Engine::Transform> m_Hand;
    Engine::Handle<Engine::Transform> m_Hand2;
    Engine::Handle<Engine::Transform> m_GuideMethod1;
    Engine::Handle<Engine::Transform> m_GuideMethod2;
    Engine::Handle<Engine::Transform> m_GuideMethod3;
    Engine::Handle<Engine::Transform> m_Method2Start;
    Engine::Handle<Engine::Transform> m_Method2End;
    Engine::Handle<Engine::Transform> m_GuideMove3;
    Engine::Handle<Engine::Transform> m_DownArrow;
    Engine::Handle<Engine::Image> m_GuideTipsImg;
    Engine::Handle<Engine::Text> m_GuideTipsText;
    Engine::Vector3 m_StarHand{0, 0, 0};
    Engine::Vector3 m_StarArrow{0, 0, 0};
    GuideMethod m_GuestMethod = GuideMethod::Method1;
    int m_GuidestepId = -1;
};

} // namespace Corbell::Game
