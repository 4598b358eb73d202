// Pop-out menus and small widgets, each class in the header of its name:
//
//   PopupMenu (here)   a controller button fans a row of sub-buttons (the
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

} // namespace Ostrel
