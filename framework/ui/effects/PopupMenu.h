// Pop-out menus and small widgets.
//
//   PopupMenu          a controller button fans a row of sub-buttons (the
//                      last children of m_ContextRoot) out along a direction
//                      and gathers them back; an arrow image turns with it.
//   CustomPopopMeau    the same with every child a button, no arrow.
//   PopupAction        items moved between their start and end positions.
//   PositionAdjuster   opens a popup at the pointer, away from the nearer
//                      screen edges and inside its area.
//   PopButton          shrinks while pressed.
//   MultiStepProgressBar  segments filled one after another.
//
// Moves are of local positions, each lasting its distance divided by a
// speed (units per second); every new move first kills the mover's running
// tweens without completing them. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Ease.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Ostrel {

enum class PopupState : int { kNone = 0, kPull = 1, kPop = 2 };

class PopupMenu : public Engine::Component {
public:
    using eState = PopupState;

    static void DeclareFields(Engine::FieldList<PopupMenu>& f);

    void OnClickSelf();
    void Pop(bool anim = true);
    void Pull(bool anim = true);
    // Takes the next child from the last towards the first; false when all
    // are in use.
    bool AddSubButton(const std::string& name, const Run<>& listener);
    Engine::Transform* AddCustomSubButton(const Run<>& listener);
    void ResetSubButtons() { m_ButtonCount = 0; }
    void controllerButtonText(const std::string& text);
    void RotateDirImage(Engine::Vector3 angle, float duration);

    eState currentState() const { return m_CurrentState; }
    int buttonCount() const { return m_ButtonCount; }

protected:
    void Awake() override;

private:
    Engine::Vector3 m_Direction{0, 1, 0};
    Engine::Handle<Engine::Transform> m_ContextRoot;
    float m_AnimSpeed = 200;
    Engine::Handle<Engine::Button> m_ControllerButton;
    Engine::Handle<Engine::Image> m_DirImage;
    eState m_CurrentState = eState::kNone;
    int m_ButtonCount = 0;
};

class CustomPopopMeau : public Engine::Component {
public:
    using eState = PopupState;

    static void DeclareFields(Engine::FieldList<CustomPopopMeau>& f);

    void OnClickSelf();
    void Pop(bool anim = true);
    void Pull(bool anim = true);

    eState currentState() const { return m_CurrentState; }
    int buttonCount() const { return m_ButtonCount; }

protected:
    void Awake() override;

private:
    Engine::Vector3 m_Direction{0, 1, 0};
    Engine::Handle<Engine::Transform> m_ContextRoot;
    float m_AnimSpeed = 200;
    Engine::Handle<Engine::Button> m_ControllerButton;
    eState m_CurrentState = eState::kNone;
    int m_ButtonCount = 0;
};

class PopupAction : public Engine::Component {
public:
    using eState = PopupState;

    struct PopItem {
        static void DeclareFields(Engine::FieldList<PopItem>& f);
        Engine::Vector3 m_StartPos;
        Engine::Vector3 m_EndPos;
        Engine::Handle<Engine::Transform> m_ContextRoot;
        float m_AnimSpeed = 200;
        Engine::Handle<Engine::Image> m_DirImage;

        // Each answers the duration of its move.
        float Pull();
        float Pop();
    };

    static void DeclareFields(Engine::FieldList<PopupAction>& f);

    void OnClickControlButton();
    void Pull(bool anim = true);
    void Pop(bool anim = true);

    eState currentState() const { return m_CurrentState; }
    std::vector<PopItem>& popItems() { return m_PopItemArray; }

protected:
    void Awake() override;

private:
    std::vector<PopItem> m_PopItemArray;
    Engine::Handle<Engine::Button> m_ControlButton;
    eState m_CurrentState = eState::kNone;
};

class PositionAdjuster : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<PositionAdjuster>& f);

    // Places the popup at the current pointer position.
    void AdjustPosition();

    Engine::RectTransform* root() const { return m_Root.Get(); }
    void root(Engine::RectTransform* value) { m_Root = value; }
    void offset(Engine::Vector2 value) { m_Offset = value; }
    void animTime(float value) { m_AnimTime = value; }
    Engine::Rect parentRect() const { return m_ParentRect; }

protected:
    void Awake() override;

private:
    Engine::Handle<Engine::RectTransform> m_Root;
    Engine::Vector2 m_Offset;
    float m_AnimTime = 0.2f;
    Engine::Ease m_AnimEase = Engine::Ease::OutQuint;
    Engine::Rect m_ParentRect;
    Engine::Vector2 m_CenterVec{0.5f, 0.5f};
};

class PopButton : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    static void DeclareFields(Engine::FieldList<PopButton>& f);
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

private:
    Engine::Vector3 m_ClickDownScale{0.95f, 0.95f, 0.95f};
    Engine::Vector3 m_NormalScale{1, 1, 1};
};

class MultiStepProgressBar : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<MultiStepProgressBar>& f);

    float progress() const { return m_Progress; }
    // Clamped to [0, 1]; refreshes the segments.
    void progress(float value);
    std::vector<Engine::Image*> targetImages() const;
    void targetImages(const std::vector<Engine::Image*>& images);
    const std::vector<float>& precents() const { return m_Precents; }
    void precents(std::vector<float> value) { m_Precents = std::move(value); }

    void InitPrecentData();
    void UpdateUI();
    // After the settings were changed from outside (the editor's notice).
    void OnValidate();

protected:
    void Awake() override { InitPrecentData(); }

private:
    bool m_AutoBiild = false;
    std::vector<Engine::Handle<Engine::Image>> m_TargetImages;
    float m_Progress = 0;
    std::vector<float> m_Precents;
};

} // namespace Ostrel
