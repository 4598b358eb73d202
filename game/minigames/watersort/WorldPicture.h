// Gives the sprite renderer on its object the picture, tint and drawing order
// the scene file names (the renderer itself reads nothing from the file).
//
//   {"class": "SpriteRenderer"}, {"class": "WorldPicture", "fields": {"sprite": "Sprites/WaterSort/bottle", "sortingOrder": 2}}
#pragma once

#include "platform/assets/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

class WorldPicture : public Engine::Component {
public:
    WorldPicture() = default;
    WorldPicture(const WorldPicture&) = default;
    static void DeclareFields(Engine::FieldList<WorldPicture>& f);

    Engine::AssetRef<Engine::Sprite> sprite;
    Engine::Color color = Engine::Color::white();
    int sortingOrder = 0;

protected:
    void Awake() override;
};

} // namespace Corbell::Game
