/*
 * Builds an object's visible and physical parts from a few words in its scene data. Awake reads
 * four independent choices in turn: the look, the 2D body, the 2D shape and the 3D collider. For
 * each of them "none" adds nothing, while an unknown word is logged with the object's name and the
 * remaining choices are still carried out. The plain square and disc looks need no asset, because
 * their pictures are painted in memory on first use and then shared.
 */
#include "game/minigames/worldkit/WorldElement.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/core/Log.h"
#include "platform/assets/Texture.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics2d/Body2D.h"
#include "platform/physics2d/Shape2D.h"

namespace Corbell::Game {

namespace {

// Paints a white 64 by 64 picture with a centred pivot. Passing kSize as the pixels per unit makes
// it one world unit wide, so the object's scale is its size. White lets the renderer's colour show
// unchanged.
std::shared_ptr<Engine::Sprite> UnitPicture(bool disc) {
    constexpr int kSize = 64;
    auto texture = std::make_shared<Engine::Texture2D>(kSize, kSize, disc ? "mg_disc" : "mg_square");
    const float r = kSize / 2.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float a = 1.0f;
            if (disc) {
                // Distance from the pixel's centre to the picture's centre, with r = 32. At x =
                // 63, y = 32 it is about 31.5, giving alpha 0.5; a corner pixel is about 44.5
                // away, and the clamp turns -12.5 into 0.
                const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
                a = std::clamp(r - d, 0.0f, 1.0f); // a soft rim of one pixel
            }
            texture->SetPixel(x, y, Engine::Color(1, 1, 1, a));
        }
    }
    // Needed once after the loops, as pixels set on the texture take effect only when applied.
    texture->Apply();
    return Engine::Sprite::Create(texture, Engine::Rect(0, 0, kSize, kSize), Engine::Vector2(0.5f, 0.5f),
                                  static_cast<float>(kSize));
}

} // namespace

void WorldElement::DeclareFields(Engine::FieldList<WorldElement>& f) {
    // The strings are the names the scene data uses, so they must not change without it.
    f.Add("look", &WorldElement::look)
        .Add("sprite", &WorldElement::sprite)
        .Add("mesh", &WorldElement::mesh)
        .Add("color", &WorldElement::color)
        .Add("sortingOrder", &WorldElement::sortingOrder)
        .Add("lineWidth", &WorldElement::lineWidth)
        .Add("shape2D", &WorldElement::shape2D)
        .Add("boxSize", &WorldElement::boxSize)
        .Add("offset", &WorldElement::offset)
        .Add("isTrigger", &WorldElement::isTrigger)
        .Add("body2D", &WorldElement::body2D)
        .Add("gravityScale", &WorldElement::gravityScale)
        .Add("bounciness", &WorldElement::bounciness)
        .Add("collider3D", &WorldElement::collider3D);
}

std::shared_ptr<Engine::Sprite> WorldElement::Square() {
    // Made on the first call and kept until the program ends. Every caller gets the same sprite,
    // so altering it would alter all squares.
    static const auto sprite = UnitPicture(false);
    return sprite;
}

std::shared_ptr<Engine::Sprite> WorldElement::Disc() {
    static const auto sprite = UnitPicture(true);
    return sprite;
}

void WorldElement::Awake() {
    Engine::SceneObject* go = sceneObject();
    const std::string where = " on \"" + go->name() + "\"";
    if (look == "square" || look == "disc" || look == "picture") {
        // A renderer the file already holds (for references to it) takes the look.
        auto* r = go->GetComponent<Engine::SpriteRenderer>();
        if (r == nullptr) r = go->AddComponent<Engine::SpriteRenderer>();
        r->sprite(look == "picture" ? sprite.Get() : look == "disc" ? Disc() : Square());
        r->color(color);
        r->sortingOrder(sortingOrder);
    } else if (look == "mesh") {
        // A missing mesh is only logged; the filter and renderer are added regardless. The color
        // field is not applied to this look.
        if (!mesh.Get()) Ostrel::Log::e("WorldElement: no mesh at \"" + mesh.path() + "\"" + where);
        go->AddComponent<Engine::MeshFilter>()->sharedMesh(mesh.Get());
        go->AddComponent<Engine::MeshRenderer>()->sortingOrder(sortingOrder);
    } else if (look == "line") {
        // Its points are set by whoever draws it (a hand tracing a stroke).
        auto* line = go->GetComponent<Engine::PolylineRenderer>();
        // As with sprites, a line renderer already on the object is kept, so handles to it stay
        // good.
        if (line == nullptr) line = go->AddComponent<Engine::PolylineRenderer>();
        line->startWidth(lineWidth);
        line->endWidth(lineWidth);
        line->startColor(color);
        line->endColor(color);
        line->sortingOrder(sortingOrder);
    } else if (look != "none") {
        Ostrel::Log::e("WorldElement: unknown look \"" + look + "\"" + where);
    }
    if (body2D == "static" || body2D == "dynamic" || body2D == "kinematic") {
        auto* body = go->AddComponent<Engine::Body2D>();
        // The test above admits only three words, so the last branch can only mean "static".
        body->kind(body2D == "dynamic"     ? Engine::BodyKind2D::Dynamic
                       : body2D == "kinematic" ? Engine::BodyKind2D::Kinematic
                                               : Engine::BodyKind2D::Static);
        body->gravityScale(gravityScale);
    } else if (body2D != "none") {
        Ostrel::Log::e("WorldElement: unknown body \"" + body2D + "\"" + where);
    }
    // Stays null for "none" or an unknown word, which skips the shared settings below. Only the
    // box takes boxSize; a circle keeps the size it is created with.
    Engine::Shape2D* shape = nullptr;
    if (shape2D == "box") {
        auto* box = go->AddComponent<Engine::BoxShape2D>();
        box->size(boxSize);
        shape = box;
    }
    else if (shape2D == "circle") shape = go->AddComponent<Engine::CircleShape2D>();
    else if (shape2D != "none") Ostrel::Log::e("WorldElement: unknown shape \"" + shape2D + "\"" + where);
    if (shape != nullptr) {
        shape->isTrigger(isTrigger);
        shape->offset(offset);
        shape->bounciness(bounciness);
    }
    if (collider3D == "box") {
        auto* box = go->AddComponent<Engine::BoxCollider>();
        // Fixed at one unit a side, the size of the plain pictures. isTrigger is shared with the
        // 2D shape, while boxSize, offset and bounciness do not reach this collider.
        box->size({1, 1, 1});
        box->isTrigger(isTrigger);
    } else if (collider3D != "none") {
        Ostrel::Log::e("WorldElement: unknown collider \"" + collider3D + "\"" + where);
    }
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::WorldElement, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::WorldElement)
