/*
 * Gives the camera on its own object a render texture of the configured size when it wakes, so the
 * camera draws into that texture. It gives up with a logged error if the camera is missing or the
 * size is out of range.
 */
#include "game/woodblock/WoodRenderTarget.h"

#include <string>

#include "framework/foundation/core/Log.h"
#include "platform/assets/Texture.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/ui/Camera.h"

namespace Corbell::Game {

namespace {
// A picture of the board needs no more; larger ones cost every drawn frame.
constexpr int kMaxSide = 2048;
} // namespace

void WoodRenderTarget::DeclareFields(Engine::FieldList<WoodRenderTarget>& f) {
    f.Add("width", &WoodRenderTarget::width).Add("height", &WoodRenderTarget::height);
}

void WoodRenderTarget::Awake() {
    Engine::Camera* camera = sceneObject()->GetComponent<Engine::Camera>();
    if (!camera) {
        Ostrel::Log::e("WoodRenderTarget: no camera on " + sceneObject()->name());
        return;
    }
    // Both limits are allowed: 2048 passes, 0 and 2049 do not. After a refusal m_Texture is not
    // assigned and the camera keeps its previous target.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        Ostrel::Log::e("WoodRenderTarget: refused size " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    m_Texture = std::make_shared<Engine::RenderTexture>(width, height, 16);
    camera->targetTexture(m_Texture);
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::WoodRenderTarget)
ENGINE_REGISTER_FIELDS(Corbell::Game::WoodRenderTarget)
