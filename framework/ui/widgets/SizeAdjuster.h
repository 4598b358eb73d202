// Follows another rect's size, plus an offset.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

// Each Update sets this object's own rect, cached in Awake, to the target's size plus the offset;
// while the target is unset, the size is left alone.
class SizeAdjuster : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<SizeAdjuster>& f);

    Engine::Handle<Engine::RectTransform> m_Target;
    Engine::Vector2 m_Offset;

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Handle<Engine::RectTransform> m_SelfTransform;
};

} // namespace Ostrel
