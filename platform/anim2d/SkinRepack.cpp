/*
 * Changes what pictures are drawn from while leaving the originals alone: one picture can be
 * pointed at a sprite, or a whole skin copied into a single texture. Repacking gathers the
 * distinct pixel rectangles, tries growing squares until they fit, copies the pixels, and last
 * builds new pictures that find their place through the same rectangle. Positions and rectangles
 * share one index; only the packing order is separate.
 */
#include "platform/anim2d/SkinRepack.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "platform/engine/LogSink.h"

namespace Engine {

SlotPicturePtr RemapToSprite(const SlotPicture& source, const Sprite& sprite, const Material* material,
                             bool premultipliedAlpha) {
    if (!sprite.texture()) return nullptr;
    auto out = std::make_shared<SlotPicture>(source);
    out->texture = sprite.texture();
    out->region = sprite.rect();
    out->size = {sprite.rect().width, sprite.rect().height};
    out->pivot = sprite.pivot();
    out->premultipliedAlpha = premultipliedAlpha;
    if (material != nullptr) {
        // Copied, so setting the main texture leaves the caller's material as it was.
        out->material = std::make_shared<Material>(*material);
        out->material->mainTexture(sprite.texture());
    } else {
        out->material = nullptr;
    }
    return out;
}

namespace {

// Serves as a map key: pictures with the same texture and pixel rectangle compare equal and share
// one place in the atlas. The pointer owns nothing.
struct PixelRegion {
    const Texture2D* texture;
    int x, y, w, h;
    auto operator<=>(const PixelRegion&) const = default;
};

// Origin rounded down, size rounded to nearest and at least 1: x 10.4 with width 31.6 gives 10 and
// 32. RepackSkin looks pictures up by this result later, so equal input must give an equal region.
PixelRegion RegionOf(const SlotPicture& p) {
    auto x = static_cast<int>(std::floor(p.region.x)), y = static_cast<int>(std::floor(p.region.y));
    auto w = std::max(1, static_cast<int>(std::lround(p.region.width)));
    auto h = std::max(1, static_cast<int>(std::lround(p.region.height)));
    return {p.texture.get(), x, y, w, h};
}

// Shelves from the bottom, tallest first; false when the side is too small.
bool Pack(const std::vector<PixelRegion>& regions, const std::vector<std::size_t>& order, int side, int pad,
          std::vector<std::pair<int, int>>& at) {
    at.assign(regions.size(), {0, 0});
    // With side 64 and pad 2, take two regions 30 wide and 20 high: the first goes to (2, 2); the
    // next would need 34 + 30 + 2 = 66, so it opens a shelf at y = 2 + 20 + 2 = 24.
    int x = pad, y = pad, shelf = 0;
    for (std::size_t i : order) {
        const PixelRegion& r = regions[i];
        // Such a region would not fit even at the start of an empty shelf, so a new shelf cannot
        // help.
        if (r.w + 2 * pad > side) return false;
        if (x + r.w + pad > side) {
            y += shelf + pad;
            x = pad;
            shelf = 0;
        }
        if (y + r.h + pad > side) return false;
        at[i] = {x, y};
        x += r.w + pad;
        shelf = std::max(shelf, r.h);
    }
    return true;
}

} // namespace

RepackResult RepackSkin(const SkinSet& skin, const std::string& name, const Material* material,
                        const RepackSettings& settings) {
    std::vector<PixelRegion> regions;
    std::map<PixelRegion, std::size_t> index;
    for (const auto& [key, picture] : skin.pictures()) {
        if (!picture->texture) continue;
        PixelRegion r = RegionOf(*picture);
        if (index.emplace(r, regions.size()).second) regions.push_back(r);
    }
    std::vector<std::size_t> order(regions.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indexes, not the regions, because index holds positions in regions.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return regions[a].h > regions[b].h; });

    int pad = std::max(0, settings.padding);
    std::vector<std::pair<int, int>> at;
    // Sides double from 1, so a maxSize of 1000 allows 512 at most. A skin without textured
    // pictures packs at side 1.
    int side = 1;
    while (side <= settings.maxSize && !Pack(regions, order, side, pad, at)) side *= 2;
    if (side > settings.maxSize) {
        LogSink::Error(
            fmt::format("skeleton: the pictures of skin \"{}\" do not fit an atlas of {} pixels; not repacked",
                        skin.name(), settings.maxSize));
        return {};
    }

    RepackResult out;
    out.atlas = std::make_shared<Texture2D>(side, side, settings.format, settings.mipChain, name);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const PixelRegion& r = regions[i];
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                out.atlas->SetPixel32(at[i].first + x, at[i].second + y, r.texture->GetPixel32(r.x + x, r.y + y));
    }
    out.atlas->Apply();
    out.material =
        material ? std::make_shared<Material>(*material) : std::make_shared<Material>(Shader::Find("Sprites/Default"));
    out.material->name(name);
    out.material->mainTexture(out.atlas);

    out.skin = std::make_shared<SkinSet>(name);
    std::map<const SlotPicture*, SlotPicturePtr> made; // a picture under several keys stays one
    for (const auto& [key, picture] : skin.pictures()) {
        if (!picture->texture) continue;
        SlotPicturePtr& copy = made[picture.get()];
        if (!copy) {
            // Size and pivot stay as copied; only the source of the pixels and the material
            // change.
            auto p = std::make_shared<SlotPicture>(*picture);
            std::size_t i = index.at(RegionOf(*picture));
            p->texture = out.atlas;
            p->region = Rect(static_cast<float>(at[i].first), static_cast<float>(at[i].second),
                             static_cast<float>(regions[i].w), static_cast<float>(regions[i].h));
            p->material = out.material;
            copy = std::move(p);
        }
        out.skin->SetPicture(key.first, key.second, copy);
    }
    return out;
}

} // namespace Engine
