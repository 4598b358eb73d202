// The data of a 2D skeleton, in a JSON form of our own ("*.skeleton.json"
// under Resources/), and the skins that dress it.
//
//   SlotPicture         what a slot shows: a region of a texture (pixels,
//                       bottom-left origin), its drawn size in pixels and
//                       its pivot (0..1 across the size)
//   SkinSet             a named set of pictures per slot: key (slot index,
//                       picture name) -> picture
//   SkeletonDefinition  slots in drawing order with their rest placement and
//                       the picture each shows at rest, the skins (the one
//                       named "default" first), the clips, the atlas texture
//                       and a material over it
//
// The file form (every member optional unless said):
//
//   { "atlas": "Hero",                 // a PNG beside the file (required)
//     "pixelsPerUnit": 100,            // texture pixels per world unit
//     "slots": [ { "name": "body", "x": 0, "y": 0, "rotation": 0,
//                  "scale": [1, 1], "color": [1, 1, 1, 1],
//                  "picture": "body" } ],      // shown at rest; "" none
//     "skins": [ { "name": "default",
//                  "pictures": [ { "slot": "body", "name": "body",
//                                  "region": [0, 0, 64, 64],
//                                  "size": [64, 64],       // default: the region's
//                                  "pivot": [0.5, 0.5] } ] } ],
//     "clips": [ { "name": "blink", "duration": 0.5,
//                  "keys": [ { "time": 0.2, "slot": "eyes", "picture": "shut" } ] } ] }
//
// Slot positions and picture sizes are in pixels of the skeleton; one world
// unit is `pixelsPerUnit` of them. A picture names the slot it belongs to,
// a key the slot it changes; names that are not slots fail the load.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/Material.h"
#include "platform/assets/Texture.h"
#include "platform/engine/Math.h"

namespace Engine {

struct SlotPicture {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect region;  // in the texture, pixels
    Vector2 size; // drawn size, skeleton pixels
    Vector2 pivot{0.5f, 0.5f};
    // The material it was made for (a picture remapped to a sprite keeps its
    // own); null: the skeleton's.
    std::shared_ptr<Material> material;
    bool premultipliedAlpha = false;
};

using SlotPicturePtr = std::shared_ptr<const SlotPicture>;

class SkinSet {
public:
    using Key = std::pair<int, std::string>; // slot index, picture name

    explicit SkinSet(std::string name = {}) : m_Name(std::move(name)) {}

    const std::string& name() const { return m_Name; }
    // Null when the skin has no picture under that key.
    SlotPicturePtr GetPicture(int slotIndex, std::string_view name) const;
    // A null picture removes the key. A negative slot index is ignored.
    void SetPicture(int slotIndex, std::string name, SlotPicturePtr picture);
    // Every picture of `other`, shared, replacing those under the same keys.
    void AddFrom(const SkinSet& other);
    // Every picture of `other` as a copy of its own.
    void CopyFrom(const SkinSet& other);
    void Clear() { m_Pictures.clear(); }
    bool empty() const { return m_Pictures.empty(); }
    std::size_t size() const { return m_Pictures.size(); }
    // By slot index, then name.
    const std::map<Key, SlotPicturePtr>& pictures() const { return m_Pictures; }

private:
    std::string m_Name;
    std::map<Key, SlotPicturePtr> m_Pictures;
};

using SkinSetPtr = std::shared_ptr<SkinSet>;

struct SlotDefinition {
    std::string name;
    Vector2 position;   // skeleton pixels
    float rotation = 0; // degrees, counter-clockwise
    Vector2 scale{1, 1};
    Color color = Color::white();
    std::string restPicture; // "" shows nothing at rest
};

// The corners of `picture` placed on `slot` at rest, in skeleton pixels:
// bottom-left, bottom-right, top-right, top-left of the picture (its pivot
// on the slot's position, then the slot's scale and rotation).
void SlotPictureCorners(const SlotDefinition& slot, const SlotPicture& picture, Vector2 (&corners)[4]);

struct ClipKey {
    float time = 0;
    int slotIndex = -1;
    std::string picture; // "" hides the slot
};

struct ClipDefinition {
    std::string name;
    float duration = 0;
    std::vector<ClipKey> keys; // by time
};

class SkeletonDefinition : public Asset {
public:
    SkeletonDefinition() = default;

    // Reads the file form above; null with *error set when it is malformed
    // or names what is not there. `loadTexture` fetches the atlas by the
    // name the file gives.
    static std::shared_ptr<SkeletonDefinition>
    Parse(std::string_view text, const std::string& fileName,
          const std::function<std::shared_ptr<Texture2D>(const std::string&)>& loadTexture, std::string* error);

    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    void pixelsPerUnit(float value) { m_PixelsPerUnit = value > 0 ? value : 100.0f; }

    const std::vector<SlotDefinition>& slots() const { return m_Slots; }
    // -1 when there is no slot of that name.
    int SlotIndexOf(std::string_view name) const;
    void AddSlot(SlotDefinition slot);

    // The skin "default" (made empty when the file has none).
    const SkinSetPtr& defaultSkin() const { return m_DefaultSkin; }
    // Null when there is none of that name.
    SkinSetPtr FindSkin(std::string_view name) const;
    const std::vector<SkinSetPtr>& skins() const { return m_Skins; }
    void AddSkin(SkinSetPtr skin);

    const ClipDefinition* FindClip(std::string_view name) const;
    const std::vector<ClipDefinition>& clips() const { return m_Clips; }
    void AddClip(ClipDefinition clip);

    const std::shared_ptr<Texture2D>& atlas() const { return m_Atlas; }
    // The material of the atlas (shader "Sprites/Default", main texture the
    // atlas): what pictures without their own material are drawn with.
    const std::shared_ptr<Material>& atlasMaterial() const { return m_AtlasMaterial; }
    void atlas(std::shared_ptr<Texture2D> texture);

private:
    float m_PixelsPerUnit = 100.0f;
    std::vector<SlotDefinition> m_Slots;
    SkinSetPtr m_DefaultSkin = std::make_shared<SkinSet>("default");
    std::vector<SkinSetPtr> m_Skins{m_DefaultSkin};
    std::vector<ClipDefinition> m_Clips;
    // Names to places in the lists above, so that a file of many slots,
    // skins or clips reads in time that grows with its length, not its square.
    std::map<std::string, int, std::less<>> m_SlotIndex;
    std::map<std::string, std::size_t, std::less<>> m_SkinIndex{{"default", 0}};
    std::map<std::string, std::size_t, std::less<>> m_ClipIndex;
    std::shared_ptr<Texture2D> m_Atlas;
    std::shared_ptr<Material> m_AtlasMaterial;
};

using SkeletonDefinitionPtr = std::shared_ptr<const SkeletonDefinition>;

} // namespace Engine
