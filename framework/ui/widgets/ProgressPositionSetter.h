// A transform placed by progress between two local positions.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class ProgressPositionSetter : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<ProgressPositionSetter>& f);

    float progress() const { return m_Progress; }
    // start + (end - start) x value, unclamped, as the target's local position.
    void progress(float value);

    float m_Progress = 0;
    Engine::Handle<Engine::Transform> m_Target;
    Engine::Vector3 m_StartLocalPosition;
    Engine::Vector3 m_EndLocalPosition;
};

} // namespace Ostrel
