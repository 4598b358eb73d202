/*
 * Resolves a name to a sprite, first from the cache and then by a synchronous load on one resource
 * loader, which is allocated at the first cache miss. ResetImageSprite uses the same lookup and so
 * fills the same cache.
 */
#include "game/core/assets/SpriteLoader.h"

#include "framework/foundation/core/Log.h"
#include "framework/resources/ResLoader.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/ui/Image.h"

namespace Corbell::Game {

std::shared_ptr<Engine::Sprite> SpriteLoader::GetSpriteByName(const std::string& name) {
    if (auto it = m_Sprites.find(name); it != m_Sprites.end()) return it->second;
    if (m_UILoader == nullptr) {
        m_UILoader = Ostrel::ResLoader::Allocate("UI_UpgradePreviewLoader", nullptr);
        Ostrel::Log::i("loaded init upgrade panel");
    }
    Engine::AssetPtr asset = m_UILoader->LoadSync(name);
    std::shared_ptr<Engine::Sprite> sprite;
    if (auto texture = Engine::AssetCast<Engine::Texture2D>(asset)) {
        // The rectangle is in pixels: a 64 by 32 texture gives Rect(0, 0, 64, 32).
        sprite = Engine::Sprite::Create(texture, Engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                                        Engine::Vector2(0.5f, 0.5f));
    } else {
        sprite = Engine::AssetCast<Engine::Sprite>(asset);
    }
    if (!sprite) return nullptr;  // the resource layer has reported a missing name
    // Sprites loaded directly are kept as well as those made from textures. Failed names have
    // already returned, so a later call tries them again.
    m_Sprites.emplace(name, sprite);
    return sprite;
}

void SpriteLoader::ResetImageSprite(const std::string& name, Engine::Image* image) {
    std::shared_ptr<Engine::Sprite> sprite = GetSpriteByName(name);
    // A null sprite is passed on too, so a failed name does not leave the old picture showing.
    // With a null image the lookup has still filled the cache.
    if (image != nullptr) image->sprite(sprite);
}

} // namespace Corbell::Game
