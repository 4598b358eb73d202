// Shows a picture by name: a texture becomes a sprite over the whole
// texture with a centred pivot, a sprite passes as it is. Sprites made from
// textures are kept per name, and one resource loader (named
// "UI_UpgradePreviewLoader", kept for the whole run) serves every call.
#pragma once

#include "framework/foundation/core/Singleton.h"

#include <map>
#include <memory>
#include <string>

namespace Engine {
class Image;
class Sprite;
} // namespace Engine

namespace Ostrel {
class ResLoader;
}

namespace Corbell::Game {

class SpriteLoader : public Ostrel::TSingleton<SpriteLoader> {
public:
    // Null for a name that loads nothing (the resource layer logs it) or an
    // asset that is neither a texture nor a sprite.
    std::shared_ptr<Engine::Sprite> GetSpriteByName(const std::string& name);
    // Sets the image's sprite to GetSpriteByName(name) (null when none).
    void ResetImageSprite(const std::string& name, Engine::Image* image);

private:
    Ostrel::ResLoader* m_UILoader = nullptr;
    std::map<std::string, std::shared_ptr<Engine::Sprite>> m_Sprites;
};

} // namespace Corbell::Game
