// Image (a sprite) and RawImage (a texture): the two picture graphics.
//
// Sizes: a sprite of w x h pixels with p pixels per unit shows at its
// native size of w x h x (canvas reference pixels per unit / p) canvas
// units; that is also its preferred size for layout (0 x 0 without sprite).
//
// Alpha hit-test: with alphaHitTestMinimumThreshold above 0 a point is a hit
// only where the sprite's alpha there (the rect mapped over the whole
// sprite) is at least the threshold; transparent corners of a round button
// let taps through.
#pragma once

#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/ui/Graphic.h"

#include <memory>

namespace Engine {

class Image : public Graphic, public ICanvasRaycastFilter, public ILayoutElement {
public:
    // Fields: the graphic's, sprite (an asset path), type, fillMethod,
    // fillAmount, fillOrigin, fillClockwise, fillCenter, preserveAspect,
    // alphaHitTestMinimumThreshold.
    static void DeclareFields(FieldList<Image>& f);
    enum class Type : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    const std::shared_ptr<Sprite>& sprite() const;
    void sprite(std::shared_ptr<Sprite> s);
    // Shown instead of sprite() while set.
    const std::shared_ptr<Sprite>& overrideSprite() const { return m_Override ? m_Override : sprite(); }
    void overrideSprite(std::shared_ptr<Sprite> s) { m_Override = std::move(s); SetAllDirty(); }
    Type type() const { return m_Type; }
    void type(Type t) { m_Type = t; SetVerticesDirty(); }
    FillMethod fillMethod() const { return m_FillMethod; }
    void fillMethod(FillMethod m) { m_FillMethod = m; SetVerticesDirty(); }
    // Clamped to 0..1.
    float fillAmount() const { return m_FillAmount; }
    void fillAmount(float v);
    int fillOrigin() const { return m_FillOrigin; }
    void fillOrigin(int v) { m_FillOrigin = v; SetVerticesDirty(); }
    bool fillClockwise() const { return m_FillClockwise; }
    void fillClockwise(bool v) { m_FillClockwise = v; SetVerticesDirty(); }
    bool fillCenter() const { return m_FillCenter; }
    void fillCenter(bool v) { m_FillCenter = v; SetVerticesDirty(); }
    bool preserveAspect() const { return m_PreserveAspect; }
    void preserveAspect(bool v) { m_PreserveAspect = v; SetVerticesDirty(); }
    float alphaHitTestMinimumThreshold() const { return m_AlphaThreshold; }
    void alphaHitTestMinimumThreshold(float v) { m_AlphaThreshold = v; }

    // Canvas units per sprite pixel: canvas reference ppu / sprite ppu.
    float pixelsPerUnit() const;
    // Sizes the rect to the sprite's native size.
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) const override;

private:
    mutable std::shared_ptr<Sprite> m_Sprite;
    AssetRef<Sprite> m_SpriteRef;
    std::shared_ptr<Sprite> m_Override;
    Type m_Type = Type::Simple;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    int m_FillOrigin = 0;
    bool m_FillClockwise = true;
    bool m_FillCenter = true;
    bool m_PreserveAspect = false;
    float m_AlphaThreshold = 0.0f;
};

class RawImage : public Graphic {
public:
    // Fields: the graphic's, texture (an asset path), uvRect.
    static void DeclareFields(FieldList<RawImage>& f);
    const std::shared_ptr<Texture>& texture() const;
    void texture(std::shared_ptr<Texture> t);
    // The part of the texture shown, normalised.
    Rect uvRect() const { return m_UvRect; }
    void uvRect(Rect r) { m_UvRect = r; SetVerticesDirty(); }
    // Sizes the rect to the texture's pixels times the uv rect.
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& vh) const override;

private:
    mutable std::shared_ptr<Texture> m_Texture;
    AssetRef<Texture> m_TextureRef;
    Rect m_UvRect{0, 0, 1, 1};
};

} // namespace Engine
