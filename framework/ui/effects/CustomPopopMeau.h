// A pop-out menu whose every child is a button, without arrow (PopupMenu.h).
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "framework/ui/effects/PopupMenu.h" // PopupState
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

// Fans its children out or gathers them again, switching on each click of the controller button.
// Buttons are counted once in Awake, so children added later do not raise m_ButtonCount.
class CustomPopopMeau : public Engine::Component {
public:
    using eState = PopupState;

    static void DeclareFields(Engine::FieldList<CustomPopopMeau>& f);

    void OnClickSelf();
    // Neither Pop nor Pull reads anim: the move always takes distance divided by m_AnimSpeed.
    void Pop(bool anim = true);
    void Pull(bool anim = true);

    eState currentState() const { return m_CurrentState; }
    int buttonCount() const { return m_ButtonCount; }

protected:
    void Awake() override;

private:
    // Multiplied per axis by each child's size, so {0, 1, 0} stacks the children upwards by their
    // heights.
    Engine::Vector3 m_Direction{0, 1, 0};
    Engine::Handle<Engine::Transform> m_ContextRoot;
    float m_AnimSpeed = 200;
    Engine::Handle<Engine::Button> m_ControllerButton;
    eState m_CurrentState = eState::kNone;
    int m_ButtonCount = 0;
};

} // namespace Ostrel
