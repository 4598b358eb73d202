// A button face that shrinks while pressed.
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

// Sets the local scale directly on press and on release, without a tween. The scale the object had
// before the press is not remembered, so one that rests at another size needs that size in
// m_NormalScale.
class PopButton : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    static void DeclareFields(Engine::FieldList<PopButton>& f);
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

private:
    // Both are absolute local scales, not factors applied to the current one.
    Engine::Vector3 m_ClickDownScale{0.95f, 0.95f, 0.95f};
    Engine::Vector3 m_NormalScale{1, 1, 1};
};

} // namespace Ostrel
