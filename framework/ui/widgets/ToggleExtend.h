// A toggle-driven pair of state objects.
#pragma once

#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

// Activates m_EnableStateRoot while the toggle is on and m_DisableStateRoot
// while it is off.
class ToggleExtend : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<ToggleExtend>& f);

    Engine::Handle<Engine::Toggle> m_Toggle;
    Engine::Handle<Engine::SceneObject> m_EnableStateRoot;
    Engine::Handle<Engine::SceneObject> m_DisableStateRoot;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(bool on);
    int m_ListenerId = 0;
};

} // namespace Ostrel
