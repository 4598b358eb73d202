// Deactivates its object m_DelayTime seconds of game time after each enable.
#pragma once

#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class AutoDisableBehaviour : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<AutoDisableBehaviour>& f);

    float delayTime() const { return m_DelayTime; }
    void delayTime(float v) { m_DelayTime = v; }
    bool isPending() const { return m_TimeItemID != 0; }

    float m_DelayTime = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_TimeItemID = 0;
};

} // namespace Ostrel
