// Sprites (a rect of a texture with pivot, border and pixels per unit) and
// sprite sets (named sprites cut from one PNG, described by a JSON file
// beside it).
#pragma once

#include "platform/assets/Asset.h"
#include "platform/assets/Texture.h"

#include "platform/engine/Math.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Sprite : public Asset {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    // Null when there is no texture or the rect (texture pixels, origin at
    // the bottom-left corner) does not lie within it.
    // pivot is normalised (0..1 across the rect); border is left, bottom,
    // right, top in pixels.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot = Vector2(0.5f, 0.5f),
                                          float pixelsPerUnit = kDefaultPixelsPerUnit, Vector4 border = Vector4(),
                                          std::string name = {});

    const std::shared_ptr<Texture2D>& texture() const { return m_Texture; }
    const Rect& rect() const { return m_Rect; }
    const Vector2& pivot() const { return m_Pivot; }
    // The pivot in pixels from the rect's bottom-left corner.
    Vector2 pivotPixels() const { return {m_Pivot.x * m_Rect.width, m_Pivot.y * m_Rect.height}; }
    const Vector4& border() const { return m_Border; }
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    // Size in world units.
    Vector2 size() const { return {m_Rect.width / m_PixelsPerUnit, m_Rect.height / m_PixelsPerUnit}; }

    // Pixel at (x, y) counted from the rect's bottom-left corner; transparent
    // black outside the rect (what alpha hit-testing wants).
    Color32 GetPixel32(int x, int y) const;
    // Alpha (0..1) at a normalised point of the rect (0,0 bottom-left, 1,1
    // top-right); 0 outside.
    float GetAlpha(float u, float v) const;

private:
    Sprite() = default;
    std::shared_ptr<Texture2D> m_Texture;
    Rect m_Rect;
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector4 m_Border;
    float m_PixelsPerUnit = kDefaultPixelsPerUnit;
};

// The sprites of one sheet, by name, in file order.
class SpriteSet : public Asset {
public:
    SpriteSet() = default;

    const std::shared_ptr<Texture2D>& texture() const { return m_Texture; }
    void texture(std::shared_ptr<Texture2D> value) { m_Texture = std::move(value); }
    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return m_Sprites; }
    // False (and nothing added) for null or a name already present.
    bool Add(std::shared_ptr<Sprite> sprite);
    std::shared_ptr<Sprite> Find(std::string_view name) const;
    std::shared_ptr<Asset> FindSubAsset(std::string_view name) const override { return Find(name); }

private:
    std::shared_ptr<Texture2D> m_Texture;
    std::vector<std::shared_ptr<Sprite>> m_Sprites;
    std::map<std::string, std::size_t, std::less<>> m_Index;
};

} // namespace Engine
