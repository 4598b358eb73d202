// SpriteRenderer: a sprite drawn at its object, its pivot on the object's
// position, one world unit per `pixelsPerUnit` pixels of the sprite,
// tinted by `color` (and the material's "_Color"), mirrored by the flips.
#pragma once

#include "platform/assets/Sprite.h"
#include "platform/engine/Math.h"
#include "platform/graphics/WorldRenderer.h"

#include <memory>

namespace Engine {

class SpriteRenderer : public WorldRenderer {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void sprite(std::shared_ptr<Sprite> value) { m_Sprite = std::move(value); }
    Color color() const { return m_Color; }
    void color(Color value) { m_Color = value; }
    bool flipX() const { return m_FlipX; }
    void flipX(bool value) { m_FlipX = value; }
    bool flipY() const { return m_FlipY; }
    void flipY(bool value) { m_FlipY = value; }

private:
    std::shared_ptr<Sprite> m_Sprite;
    Color m_Color = Color::white();
    bool m_FlipX = false;
    bool m_FlipY = false;
};

} // namespace Engine
