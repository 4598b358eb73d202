/*
 * Supplies the geometry, natural size and asset handling of the two picture graphics. Both resolve
 * their asset from a stored reference on first use, and both replace the reference and the cached
 * pointer together when a new one is set. Image takes its size and alpha test from
 * overrideSprite(), which falls back to sprite(), so an override affects layout and hits as well
 * as looks. The meshes are single quads in the graphic's colour; horizontal and vertical fills
 * shorten Image's quad, while RawImage picks its part of the texture through uvRect.
 */
#include "platform/ui/Image.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace Engine {

ENGINE_ENUM_NAMES(Image::Type, {Image::Type::Simple, "Simple"}, {Image::Type::Sliced, "Sliced"},
                  {Image::Type::Tiled, "Tiled"}, {Image::Type::Filled, "Filled"})
ENGINE_ENUM_NAMES(Image::FillMethod, {Image::FillMethod::Horizontal, "Horizontal"}, {Image::FillMethod::Vertical, "Vertical"},
                  {Image::FillMethod::Radial90, "Radial90"}, {Image::FillMethod::Radial180, "Radial180"},
                  {Image::FillMethod::Radial360, "Radial360"})

void Image::DeclareFields(FieldList<Image>& f) {
    // The graphic's own fields join the list first, so colour, raycastTarget and material are
    // handled for images too.
    f.Inherit<Graphic>()
        .Add("sprite", &Image::m_SpriteRef)
        .Add("type", &Image::m_Type)
        .Add("fillMethod", &Image::m_FillMethod)
        .Add("fillAmount", &Image::m_FillAmount)
        .Add("fillOrigin", &Image::m_FillOrigin)
        .Add("fillClockwise", &Image::m_FillClockwise)
        .Add("fillCenter", &Image::m_FillCenter)
        .Add("preserveAspect", &Image::m_PreserveAspect)
        .Add("alphaHitTestMinimumThreshold", &Image::m_AlphaThreshold);
}

const std::shared_ptr<Sprite>& Image::sprite() const {
    // Cached on first success; a null result is not remembered, so the next call asks the
    // reference again.
    if (!m_Sprite && !m_SpriteRef.empty()) m_Sprite = m_SpriteRef.Get();
    return m_Sprite;
}

void Image::sprite(std::shared_ptr<Sprite> s) {
    // Built before the move, which leaves s empty.
    m_SpriteRef = AssetRef<Sprite>(s ? s->path() : std::string());
    m_Sprite = std::move(s);
    // A new sprite can change the preferred size as well as the picture, so layout is marked along
    // with vertices and material.
    SetAllDirty();
}

void RawImage::DeclareFields(FieldList<RawImage>& f) {
    f.Inherit<Graphic>().Add("texture", &RawImage::m_TextureRef).Add("uvRect", &RawImage::m_UvRect);
}

const std::shared_ptr<Texture>& RawImage::texture() const {
    // Same lazy lookup as Image::sprite, and the returned reference likewise follows later changes
    // of the cached texture.
    if (!m_Texture && !m_TextureRef.empty()) m_Texture = m_TextureRef.Get();
    return m_Texture;
}

void RawImage::texture(std::shared_ptr<Texture> t) {
    m_TextureRef = AssetRef<Texture>(t ? t->path() : std::string());
    m_Texture = std::move(t);
    SetAllDirty();
}

void Image::fillAmount(float v) {
    // NaN is handled apart because comparisons with it are false, so a clamp cannot be relied on
    // to bring it into 0..1.
    m_FillAmount = std::isnan(v) ? 0.0f : MathF::Clamp01(v);
    SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
    Canvas* c = canvas();
    float refPpu = c ? c->referencePixelsPerUnit() : 100.0f;
    // Sprite pixels per canvas unit, so callers divide by it: a sprite at 200 against a canvas at
    // 100 gives 2, and 300 pixels become 150 units. Without a canvas the reference is 100; a
    // sprite value of zero or less gives 1, which keeps the division in the preferred sizes valid.
    return spritePpu > 0 ? spritePpu / refPpu : 1.0f;
}

float Image::preferredWidth() const {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    // Reads the sprite's rect, not its whole texture. Without a sprite the width is 0.
    return s ? s->rect().width / pixelsPerUnit() : 0.0f;
}

float Image::preferredHeight() const {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    return s ? s->rect().height / pixelsPerUnit() : 0.0f;
}

void Image::SetNativeSize() {
    if (!overrideSprite()) return;
    RectTransform* rt = rectTransform();
    // The anchors are brought together first so that sizeDelta alone gives the size, with no
    // stretch from the parent added. Without a sprite the rect is left as it was.
    rt->anchorMax(rt->anchorMin());
    rt->sizeDelta({preferredWidth(), preferredHeight()});
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    // Graphic::Raycast asks this for the image itself and also for graphics below it. At the
    // default threshold of 0 it returns before any sprite or rect lookup.
    if (m_AlphaThreshold <= 0) return true;
    // Alpha does not go above 1, so such a threshold refuses every point, even without a sprite.
    if (m_AlphaThreshold > 1) return false;
    const std::shared_ptr<Sprite>& s = overrideSprite();
    if (!s) return true;
    Vector2 local;
    RectTransform* rt = RectTransform::Of(sceneObject());
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera, local)) return false;
    Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return false;
    // Subtracting xMin makes the result independent of where the rect's origin lies: with x from
    // -100 to 100, a local x of -50 gives u = 0.25.
    float u = (local.x - r.xMin()) / r.width;
    float v = (local.y - r.yMin()) / r.height;
    // The clamp matters for child graphics that reach outside this rect: their points are judged
    // by the nearest edge of the sprite.
    return s->GetAlpha(MathF::Clamp01(u), MathF::Clamp01(v)) >= m_AlphaThreshold;
}

void Image::OnPopulateMesh(VertexHelper& vh) const {
    vh.Clear();
    RectTransform* rt = RectTransform::Of(sceneObject());
    if (!rt) return;
    Rect r = rt->rect();
    float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // Only these two fill methods change the quad. The default method is Radial360, so a Filled
    // image whose method was not set keeps its full quad here.
    if (m_Type == Type::Filled && (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)) {
        // Linear fills cut the quad; radial fills are left to a renderer.
        if (m_FillAmount <= 0) return;
        if (m_FillMethod == FillMethod::Horizontal) {
            // Position and uv are cut by the same share, so the picture is cropped, not squeezed.
            // At 0.25 of a rect from 0 to 200, origin 0 keeps x 0..50 with u 0..0.25, and origin 1
            // keeps x 150..200 with u 0.75..1. Other origin values act like 0.
            float w = (x1 - x0) * m_FillAmount;
            if (m_FillOrigin == 1) { x0 = x1 - w; u0 = 1 - m_FillAmount; }
            else { x1 = x0 + w; u1 = m_FillAmount; }
        } else {
            // The vertical case works alike: origin 1 keeps the top part, other values the bottom.
            float h = (y1 - y0) * m_FillAmount;
            if (m_FillOrigin == 1) { y0 = y1 - h; v0 = 1 - m_FillAmount; }
            else { y1 = y0 + h; v1 = m_FillAmount; }
        }
    }
    Color c = color();
    UIVertex q[4] = {{Vector3(x0, y0, 0), c, {u0, v0}},
                     {Vector3(x0, y1, 0), c, {u0, v1}},
                     {Vector3(x1, y1, 0), c, {u1, v1}},
                     {Vector3(x1, y0, 0), c, {u1, v0}}};
    vh.AddUIVertexQuad(q);
}

void RawImage::SetNativeSize() {
    const std::shared_ptr<Texture>& tex = texture();
    if (!tex) return;
    RectTransform* rt = rectTransform();
    rt->anchorMax(rt->anchorMin());
    // Scaled by the visible share of the texture: 512 x 256 pixels with a uv rect 0.5 wide and 1
    // high gives 256 x 256.
    rt->sizeDelta({tex->width() * m_UvRect.width, tex->height() * m_UvRect.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) const {
    vh.Clear();
    RectTransform* rt = RectTransform::Of(sceneObject());
    if (!rt) return;
    Rect r = rt->rect();
    Color c = color();
    Rect uv = m_UvRect;
    // Each corner of the rect takes the matching corner of uvRect, so the chosen part stretches
    // over the whole rect whatever its proportions.
    UIVertex q[4] = {{Vector3(r.xMin(), r.yMin(), 0), c, {uv.xMin(), uv.yMin()}},
                     {Vector3(r.xMin(), r.yMax(), 0), c, {uv.xMin(), uv.yMax()}},
                     {Vector3(r.xMax(), r.yMax(), 0), c, {uv.xMax(), uv.yMax()}},
                     {Vector3(r.xMax(), r.yMin(), 0), c, {uv.xMax(), uv.yMin()}}};
    vh.AddUIVertexQuad(q);
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Image)
ENGINE_REGISTER_COMPONENT(Engine::RawImage)
ENGINE_REGISTER_FIELDS(Engine::Image)
ENGINE_REGISTER_FIELDS(Engine::RawImage)
