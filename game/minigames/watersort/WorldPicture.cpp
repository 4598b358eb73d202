/*
 * Hands the declared picture, tint and order to the renderer once, in Awake; later changes to
 * these fields do not reach it.
 */
#include "game/minigames/watersort/WorldPicture.h"

#include "framework/foundation/core/Log.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/graphics/SpriteRenderer.h"

namespace Corbell::Game {

void WorldPicture::DeclareFields(Engine::FieldList<WorldPicture>& f) {
    f.Add("sprite", &WorldPicture::sprite).Add("color", &WorldPicture::color).Add("sortingOrder", &WorldPicture::sortingOrder);
}

void WorldPicture::Awake() {
    auto* r = GetComponent<Engine::SpriteRenderer>();
    // Without a renderer on the same object, the error is logged and the fields stay unused.
    if (r == nullptr) {
        Ostrel::Log::e("WorldPicture: no sprite renderer on " + sceneObject()->name());
        return;
    }
    r->sprite(sprite.Get());
    r->color(color);
    r->sortingOrder(sortingOrder);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::WorldPicture, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::WorldPicture)
