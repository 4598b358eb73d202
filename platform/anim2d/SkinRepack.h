// Dressing a skeleton at run time: a picture remapped to show a sprite, and
// a skin repacked into one atlas of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/anim2d/SkeletonDefinition.h"
#include "platform/assets/Sprite.h"

namespace Engine {

// A copy of `source` (same name) that shows `sprite`: the sprite's texture
// and rect, drawn at the sprite's own size in pixels with the sprite's pivot,
// with a copy of `material` (null: none) whose main texture is the sprite's.
// Null when the sprite has no texture.
SlotPicturePtr RemapToSprite(const SlotPicture& source, const Sprite& sprite, const Material* material,
                             bool premultipliedAlpha);

struct RepackSettings {
    int maxSize = 1024; // the atlas is square, a power of two up to this side
    int padding = 2;    // pixels between regions and along the edges
    TextureFormat format = TextureFormat::RGBA32;
    bool mipChain = false;
};

struct RepackResult {
    SkinSetPtr skin;                    // the pictures of the skin, in the atlas
    std::shared_ptr<Material> material; // a copy of the given one over the atlas
    std::shared_ptr<Texture2D> atlas;
    explicit operator bool() const { return skin != nullptr; }
};

// Copies every distinct region the skin's pictures use into a new atlas
// (shelf packing, tallest first) and gives a skin named `name` whose
// pictures use it, with a copy of `material` (null: a "Sprites/Default"
// material) over it. Pictures without a texture are left out. Empty
// (logged) when the regions do not fit `maxSize`.
RepackResult RepackSkin(const SkinSet& skin, const std::string& name, const Material* material,
                        const RepackSettings& settings = {});

} // namespace Engine
