// On the scene's render camera: gives the camera a texture of its own to
// render into when the object wakes, so that a panel can show what the
// camera sees (the lose panel shows the board through RenderCamMgr). A size
// below 1 is logged and the camera keeps rendering to the screen.
//
// The texture is drawn only while something shows it. Each frame, once it
// has been drawn, the camera draws again only when what it sees changed
// since that picture: a still board shown by the lose panel costs nothing.
// What it sees is described by its own placement and settings and, for
// every sprite it would draw, the sprite, its placement, colour, order and
// material values; a camera that sees anything else (a line, a mesh,
// particles, a skeleton) or keeps what its texture held draws every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {
class Camera;
class RenderTexture;
} // namespace Engine

namespace Corbell::Game {

class WoodRenderTarget : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<WoodRenderTarget>& f);

    // The texture the camera renders into; null before waking or for a bad size.
    const std::shared_ptr<Engine::RenderTexture>& texture() const { return m_Texture; }

    int width = 512;
    int height = 512;

    // What `camera` would draw into its texture, as numbers: equal lists
    // draw equal pictures. False when that cannot be told from sprites alone.
    static bool DescribeView(const Engine::Camera& camera, std::vector<std::uint64_t>& out);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Handle<Engine::Camera> m_Camera; // the one given the texture
    std::shared_ptr<Engine::RenderTexture> m_Texture;
    std::vector<std::uint64_t> m_Pending; // the view as of the frame the camera may draw
    std::vector<std::uint64_t> m_Drawn;   // the view its texture holds (empty: none told)
    int m_SeenRenderCount = 0;
};

} // namespace Corbell::Game
