/*
 * Turns an icon name into a sprite through one process-wide map: Load answers from the map first,
 * and only a name not yet in it is checked, loaded and stored.
 */
#include "game/minigames/appicons/AppIcons.h"

#include <map>

#include "framework/foundation/core/Log.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Texture.h"
#include "platform/engine/PathSafety.h"

namespace Corbell::Game::AppIcons {

namespace {
std::map<std::string, std::shared_ptr<Engine::Sprite>>& Cache() {
    static std::map<std::string, std::shared_ptr<Engine::Sprite>> cache;
    return cache;
}
} // namespace

std::shared_ptr<Engine::Sprite> Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Engine::Sprite> sprite;
    if (auto why = Engine::PathRefusal(name, Engine::PathRule::Strict)) {
        Ostrel::Log::e("AppIcons: icon name \"" + name + "\" refused: " + *why);
    } else if (auto tex = Engine::Resources::Default().Load<Engine::Texture2D>(std::string(kFolder) + name)) {
        sprite = Engine::Sprite::Create(tex, Engine::Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                                        {0.5f, 0.5f}, 100.0f);
    } else {
        Ostrel::Log::e("AppIcons: no icon \"" + std::string(kFolder) + name + "\"");
    }
    // A null result is stored too, so a refused or missing name is not tried or logged again until
    // Clear empties the map.
    cache[name] = sprite;
    return sprite;
}

// Sprites still held elsewhere stay alive, as the map only shares them.
void Clear() { Cache().clear(); }

} // namespace Corbell::Game::AppIcons
