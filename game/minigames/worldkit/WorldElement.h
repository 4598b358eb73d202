// WorldElement: the look and the physics of a plain mini-game object, read
// from the scene file. Placed first on its object, it adds at creation a
// flat sprite (a unit square or disc tinted `color`), a 2D shape and body,
// or a 3D collider, as its fields ask, so that later components of the same
// object find them in their own creation hooks.
//
//   {"class": "WorldElement", "fields": {"look": "disc", "color": [1, 0, 0, 1],
//                                      "shape2D": "circle", "body2D": "dynamic"}}
//
// look: "none", "square", "disc", "picture" (the `sprite` asset), "mesh"
// (the `mesh` asset), "line" (a line `lineWidth` wide in `color`, without
// points: whoever draws it sets them); a sprite
// renderer already on the object (one the file references) takes the look. shape2D: "none", "box", "circle".
// body2D: "none", "static", "dynamic", "kinematic". collider3D: "none",
// "box" (a unit box scaled by the object). A 2D box is `boxSize` across. An unknown name is logged and
// nothing is added for it.
#pragma once

#include <memory>
#include <string>

#include "platform/assets/Mesh.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

class WorldElement : public Engine::Component {
public:
    WorldElement() = default;
    WorldElement(const WorldElement&) = default;
    static void DeclareFields(Engine::FieldList<WorldElement>& f);

    // The shared unit pictures: a white square and a white disc, one world
    // unit across.
    static std::shared_ptr<Engine::Sprite> Square();
    static std::shared_ptr<Engine::Sprite> Disc();

    std::string look = "none";
    Engine::AssetRef<Engine::Sprite> sprite;
    Engine::AssetRef<Engine::Mesh> mesh; // of the "mesh" look, drawn in its vertex colours
    Engine::Color color = Engine::Color::white();
    int sortingOrder = 0;
    float lineWidth = 0.1f; // of the "line" look, in world units
    std::string shape2D = "none";
    Engine::Vector2 boxSize{1, 1}; // of a "box" shape, in the object's units
    Engine::Vector2 offset{0, 0};  // of the 2D shape from the object
    bool isTrigger = false;
    std::string body2D = "none";
    float gravityScale = 1.0f;
    float bounciness = 0.0f;
    std::string collider3D = "none";

protected:
    void Awake() override;
};

} // namespace Corbell::Game
