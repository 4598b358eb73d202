// An orthographic camera fitted to a reference resolution.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/UI.h"

namespace Ostrel {

enum class MatchMode : int { Width = 0, Height = 1 };
ENGINE_ENUM_NAMES(MatchMode, {MatchMode::Width, "Width"}, {MatchMode::Height, "Height"})

class CameraSizeAdjuster : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<CameraSizeAdjuster>& f);

    // Sets the camera's orthographic size for the current screen.
    void Adjust();

    Engine::Vector2 m_ReferenceResolution{1080, 1920};
    MatchMode m_MatchMode = MatchMode::Height;
    bool m_NeedFit = true;
    float m_ReferencePixelsPerUnit = 100;
    Engine::Handle<Engine::Camera> m_Camera;

protected:
    void Awake() override;
};

} // namespace Ostrel
