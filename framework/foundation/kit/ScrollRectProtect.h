// ScrollRectProtect: each frame, a scroll view whose normalised position
// left 0..1 on either axis is put back inside (both axes clamped).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/ScrollRect.h"

namespace Ostrel {

class ScrollRectProtect : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<ScrollRectProtect>& f);
    Engine::Handle<Engine::ScrollRect> m_Rect; // the scroll view on this object when unset

protected:
    void Awake() override;
    void Update() override;
};

} // namespace Ostrel
