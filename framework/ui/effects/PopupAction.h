// Items moved between their start and end positions by a control button.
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

// Switches all items together between two fixed places. Awake begins with Pop, so the first click
// pulls.
class PopupAction : public Engine::Component {
public:
    using eState = PopupState;

    struct PopItem {
        static void DeclareFields(Engine::FieldList<PopItem>& f);
        // Both are local positions: Pop moves the item to m_StartPos, Pull to m_EndPos.
        Engine::Vector3 m_StartPos;
        Engine::Vector3 m_EndPos;
        Engine::Handle<Engine::Transform> m_ContextRoot;
        // Local units per second: 300 units at 200 take 1.5 s. Zero or less gives a duration of 0.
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
    // Changes made through this reference take effect with the next real change of state.
    std::vector<PopItem>& popItems() { return m_PopItemArray; }

protected:
    void Awake() override;

private:
    std::vector<PopItem> m_PopItemArray;
    Engine::Handle<Engine::Button> m_ControlButton;
    // Starts as kNone so that the Pop in Awake is not dropped as a repeat.
    eState m_CurrentState = eState::kNone;
};

} // namespace Ostrel
