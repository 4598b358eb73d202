// A transform's rotation about z as one angle, for value tweens.
#pragma once

#include "platform/engine/Engine.h"

namespace Ostrel {

class TransformHandler {
public:
    explicit TransformHandler(Engine::Transform* target) : m_Target(target) {}

    float degreeValue() const { return m_DegreeValue; }
    // Stores the angle and turns the target to (0, 0, degree).
    void degreeValue(float value) {
        m_DegreeValue = value;
        if (Engine::Transform* t = m_Target.Get()) t->localRotation(Degree2Quaternion(value));
    }

    static Engine::Quaternion Degree2Quaternion(float degree) { return Engine::Quaternion::Euler(0, 0, degree); }

    Engine::Transform* target() const { return m_Target.Get(); }

private:
    Engine::Handle<Engine::Transform> m_Target;
    float m_DegreeValue = 0;
};

} // namespace Ostrel
