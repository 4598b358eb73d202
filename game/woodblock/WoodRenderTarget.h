// On the scene's render camera: gives the camera a texture of its own to
// render into when the object wakes, so that a panel can show what the
// camera sees (the lose panel shows the board through RenderCamMgr). A size
// below 1 is logged and the camera keeps rendering to the screen.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {
class RenderTexture;
}

namespace Corbell::Game {

class WoodRenderTarget : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<WoodRenderTarget>& f);

    // The texture the camera renders into; null before waking or for a bad size.
    const std::shared_ptr<Engine::RenderTexture>& texture() const { return m_Texture; }

    int width = 512;
    int height = 512;

protected:
    void Awake() override;

private:
    std::shared_ptr<Engine::RenderTexture> m_Texture;
};

} // namespace Corbell::Game
