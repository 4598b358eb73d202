/*
 * Cuts checked rectangles out of a shared texture and keeps them findable by name. Create is the
 * only way in, so the pixel readers can rely on a texture being present and on the rect lying
 * inside it. An alpha lookup goes from a normalised point to a rect pixel to a texture pixel.
 */
#include "platform/assets/Sprite.h"

#include <algorithm>
#include <cmath>

namespace Engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border, std::string name) {
    if (!texture)
        return nullptr;
    const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                        std::isfinite(rect.height) && std::isfinite(pivot.x) && std::isfinite(pivot.y) &&
                        std::isfinite(pixelsPerUnit);
    // Touching the texture's edge is allowed: in a 64 pixel wide texture, x 48 with width 16
    // passes and width 17 fails.
    if (!finite || rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x + rect.width > static_cast<float>(texture->width()) ||
        rect.y + rect.height > static_cast<float>(texture->height()) || pixelsPerUnit <= 0)
        return nullptr;
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->name(std::move(name));
    sprite->m_Texture = std::move(texture);
    sprite->m_Rect = rect;
    sprite->m_Pivot = pivot;
    sprite->m_PixelsPerUnit = pixelsPerUnit;
    sprite->m_Border = border;
    return sprite;
}

Color32 Sprite::GetPixel32(int x, int y) const {
    if (x < 0 || y < 0 || static_cast<float>(x) >= m_Rect.width || static_cast<float>(y) >= m_Rect.height)
        return {};
    return m_Texture->GetPixel32(static_cast<int>(m_Rect.x) + x, static_cast<int>(m_Rect.y) + y);
}

float Sprite::GetAlpha(float u, float v) const {
    // Written as a negated range test so that NaN is refused too.
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return 0.0f;
    // u = 1 would land one past the last column: with width 16, min(16, 15) gives 15.
    int x = std::min(static_cast<int>(u * m_Rect.width), static_cast<int>(m_Rect.width) - 1);
    int y = std::min(static_cast<int>(v * m_Rect.height), static_cast<int>(m_Rect.height) - 1);
    return GetPixel32(x, y).a / 255.0f;
}

bool SpriteSet::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite || m_Index.count(sprite->name()) != 0)
        return false;
    // The size before the push is the new sprite's position, and the name must be read before the
    // pointer is moved away.
    m_Index.emplace(sprite->name(), m_Sprites.size());
    m_Sprites.push_back(std::move(sprite));
    return true;
}

std::shared_ptr<Sprite> SpriteSet::Find(std::string_view name) const {
    auto it = m_Index.find(name);
    return it == m_Index.end() ? nullptr : m_Sprites[it->second];
}

} // namespace Engine
