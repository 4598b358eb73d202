// RotateForever: turns an object endlessly about its local z axis (or y
// with y_Axis), one turn per m_Duration seconds, clockwise unless told
// otherwise. The turn starts at each enabling and stops at each disabling,
// so there is never more than one.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"

namespace Ostrel {

class RotateForever : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<RotateForever>& f);

    Engine::Handle<Engine::Transform> m_object; // the transform to turn; own one when empty
    float m_Duration = 5.0f;
    bool clockwise = true;
    bool y_Axis = false;

    // Starts the turn of `m_Transform` (own transform when null), replacing
    // the running one.
    void StartAnim(Engine::Transform* m_Transform);
    const Engine::Tween& tween() const { return m_Tween; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Tween m_Tween;
};

} // namespace Ostrel
