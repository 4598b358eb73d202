/*
 * Holds the slots, skins, clips and atlas of a 2D skeleton and builds them from JSON text. The
 * asset loader reads the bytes and passes them to the parser, which fills plain form structs,
 * checks them and adds the results to a new definition. Slots go in first, because skin pictures
 * and clip keys are stored by slot index and their names are looked up as they are read. The first
 * failed check ends the parse with a null result and a reason, so a half-filled definition does
 * not reach the caller.
 */
#include "platform/anim2d/SkeletonDefinition.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/assets/AssetKinds.h"
#include "platform/assets/Resources.h"
#include "platform/engine/serialize/Record.h"

namespace Engine {

// ---- SkinSet -------------------------------------------------------------------------------

SlotPicturePtr SkinSet::GetPicture(int slotIndex, std::string_view name) const {
    // The map compares whole keys, so the name is copied into a string for each lookup.
    auto it = m_Pictures.find(Key{slotIndex, std::string(name)});
    return it == m_Pictures.end() ? nullptr : it->second;
}

void SkinSet::SetPicture(int slotIndex, std::string name, SlotPicturePtr picture) {
    if (slotIndex < 0) return;
    Key key{slotIndex, std::move(name)};
    // The key is moved only in the storing branch; erasing just reads it.
    if (!picture) m_Pictures.erase(key);
    else m_Pictures[std::move(key)] = std::move(picture);
}

void SkinSet::AddFrom(const SkinSet& other) {
    if (&other == this) return;
    // Only pointers are copied, so both skins then refer to the same picture objects.
    for (const auto& [key, picture] : other.m_Pictures) m_Pictures[key] = picture;
}

void SkinSet::CopyFrom(const SkinSet& other) {
    if (&other == this) return;
    // The picture object is new, but the texture and material pointers inside it still refer to
    // the same ones as the source.
    for (const auto& [key, picture] : other.m_Pictures) m_Pictures[key] = std::make_shared<SlotPicture>(*picture);
}

// ---- SkeletonDefinition --------------------------------------------------------------------

void SlotPictureCorners(const SlotDefinition& slot, const SlotPicture& picture, Vector2 (&corners)[4]) {
    // The factor is pi / 180, turning degrees into radians for cos and sin.
    const float rad = slot.rotation * 0.017453292f, c = std::cos(rad), s = std::sin(rad);
    // The pivot becomes the local origin: with pivot 0.5 and width 64, x runs from -32 to 32.
    const float x0 = -picture.pivot.x * picture.size.x, x1 = (1 - picture.pivot.x) * picture.size.x;
    const float y0 = -picture.pivot.y * picture.size.y, y1 = (1 - picture.pivot.y) * picture.size.y;
    const Vector2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int k = 0; k < 4; ++k) {
        // Scale comes before rotation, so it acts along the picture's own axes. For a 64 x 32
        // picture with a centred pivot, scale 1, rotation 90 and slot position (10, 0), the corner
        // (-32, -16) lands at about (26, -32).
        const float sx = local[k].x * slot.scale.x, sy = local[k].y * slot.scale.y;
        corners[k] = Vector2(slot.position.x + sx * c - sy * s, slot.position.y + sx * s + sy * c);
    }
}

int SkeletonDefinition::SlotIndexOf(std::string_view name) const {
    auto it = m_SlotIndex.find(name);
    return it == m_SlotIndex.end() ? -1 : it->second;
}

void SkeletonDefinition::AddSlot(SlotDefinition slot) {
    // The index is the list's size before the push, and the name is read before the slot is moved
    // away, so this must stay ahead of push_back.
    m_SlotIndex.emplace(slot.name, static_cast<int>(m_Slots.size())); // the first of a name keeps it
    m_Slots.push_back(std::move(slot));
}

SkinSetPtr SkeletonDefinition::FindSkin(std::string_view name) const {
    auto it = m_SkinIndex.find(name);
    return it == m_SkinIndex.end() ? nullptr : m_Skins[it->second];
}

void SkeletonDefinition::AddSkin(SkinSetPtr skin) {
    if (!skin) return;
    // Pictures merge into the existing default skin instead of replacing it, so pointers from
    // defaultSkin() stay current and the skin keeps place 0. Under equal keys the later picture
    // wins.
    if (skin->name() == "default") {
        m_DefaultSkin->AddFrom(*skin);
        return;
    }
    auto [it, added] = m_SkinIndex.emplace(skin->name(), m_Skins.size());
    if (added) m_Skins.push_back(std::move(skin));
    else m_Skins[it->second] = std::move(skin);
}

const ClipDefinition* SkeletonDefinition::FindClip(std::string_view name) const {
    auto it = m_ClipIndex.find(name);
    // This points into the clip list; adding another clip can move the list's storage and leave
    // the pointer dangling.
    return it == m_ClipIndex.end() ? nullptr : &m_Clips[it->second];
}

void SkeletonDefinition::AddClip(ClipDefinition clip) {
    // Keys at the same time keep the order they were given in: times 0.2 (a), 0.1, 0.2 (b) become
    // 0.1, 0.2 (a), 0.2 (b).
    std::stable_sort(clip.keys.begin(), clip.keys.end(),
                     [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    auto [it, added] = m_ClipIndex.emplace(clip.name, m_Clips.size());
    if (added) m_Clips.push_back(std::move(clip));
    else m_Clips[it->second] = std::move(clip);
}

void SkeletonDefinition::atlas(std::shared_ptr<Texture2D> texture) {
    m_Atlas = std::move(texture);
    // A new material is made for each atlas, so whoever still holds the previous one keeps it with
    // its old texture.
    m_AtlasMaterial = std::make_shared<Material>(Shader::Find("Sprites/Default"), "skeleton atlas");
    m_AtlasMaterial->mainTexture(m_Atlas);
}

// ---- the file form -------------------------------------------------------------------------

namespace {

struct PictureForm {
    std::string slot, name;
    Rect region;
    // The negative default marks a size the file left out; Parse then takes the region's.
    Vector2 size{-1, -1};
    Vector2 pivot{0.5f, 0.5f};
    static void DeclareFields(FieldList<PictureForm>& f) {
        f.Add("slot", &PictureForm::slot)
            .Add("name", &PictureForm::name)
            .Add("region", &PictureForm::region)
            .Add("size", &PictureForm::size)
            .Add("pivot", &PictureForm::pivot);
    }
};

struct SkinForm {
    std::string name;
    std::vector<PictureForm> pictures;
    static void DeclareFields(FieldList<SkinForm>& f) {
        f.Add("name", &SkinForm::name).Add("pictures", &SkinForm::pictures);
    }
};

struct SlotForm {
    std::string name;
    float x = 0, y = 0, rotation = 0;
    Vector2 scale{1, 1};
    Color color = Color::white();
    std::string picture;
    static void DeclareFields(FieldList<SlotForm>& f) {
        f.Add("name", &SlotForm::name)
            .Add("x", &SlotForm::x)
            .Add("y", &SlotForm::y)
            .Add("rotation", &SlotForm::rotation)
            .Add("scale", &SlotForm::scale)
            .Add("color", &SlotForm::color)
            .Add("picture", &SlotForm::picture);
    }
};

struct KeyForm {
    float time = 0;
    std::string slot, picture;
    static void DeclareFields(FieldList<KeyForm>& f) {
        f.Add("time", &KeyForm::time).Add("slot", &KeyForm::slot).Add("picture", &KeyForm::picture);
    }
};

struct ClipForm {
    std::string name;
    float duration = 0;
    std::vector<KeyForm> keys;
    static void DeclareFields(FieldList<ClipForm>& f) {
        f.Add("name", &ClipForm::name).Add("duration", &ClipForm::duration).Add("keys", &ClipForm::keys);
    }
};

struct SkeletonForm {
    std::string atlas;
    float pixelsPerUnit = 100;
    std::vector<SlotForm> slots;
    std::vector<SkinForm> skins;
    std::vector<ClipForm> clips;
    static void DeclareFields(FieldList<SkeletonForm>& f) {
        f.Add("atlas", &SkeletonForm::atlas)
            .Add("pixelsPerUnit", &SkeletonForm::pixelsPerUnit)
            .Add("slots", &SkeletonForm::slots)
            .Add("skins", &SkeletonForm::skins)
            .Add("clips", &SkeletonForm::clips);
    }
};

bool Finite(float v) { return std::isfinite(v); }

} // namespace

std::shared_ptr<SkeletonDefinition>
SkeletonDefinition::Parse(std::string_view text, const std::string& fileName,
                          const std::function<std::shared_ptr<Texture2D>(const std::string&)>& loadTexture,
                          std::string* error) {
    // Callers may pass a null error pointer, so the reason is written only when there is somewhere
    // to put it.
    auto fail = [&](std::string why) -> std::shared_ptr<SkeletonDefinition> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    SkeletonForm form;
    SerializeError readError;
    if (!ReadRecordText(text, fileName, FieldsOf<SkeletonForm>(), &form, &readError)) return fail(readError.ToString());
    if (form.atlas.empty()) return fail("no \"atlas\"");
    // The setter would quietly turn zero or a negative value into 100, so the check here makes
    // such a file fail instead.
    if (!Finite(form.pixelsPerUnit) || form.pixelsPerUnit <= 0) return fail("\"pixelsPerUnit\" is not above 0");
    // The atlas is loaded before any skin is read, because the regions are checked against its
    // width and height.
    std::shared_ptr<Texture2D> atlas = loadTexture ? loadTexture(form.atlas) : nullptr;
    if (!atlas) return fail(fmt::format("atlas \"{}\" not found", form.atlas));

    auto def = std::make_shared<SkeletonDefinition>();
    def->pixelsPerUnit(form.pixelsPerUnit);
    def->atlas(atlas);
    for (const SlotForm& s : form.slots) {
        if (s.name.empty()) return fail("a slot without a name");
        // AddSlot itself accepts a repeated name and leaves the later slot out of reach by name,
        // so duplicates are refused before the call.
        if (def->SlotIndexOf(s.name) >= 0) return fail(fmt::format("slot \"{}\" twice", s.name));
        if (!Finite(s.x) || !Finite(s.y) || !Finite(s.rotation) || !Finite(s.scale.x) || !Finite(s.scale.y))
            return fail(fmt::format("slot \"{}\": a value that is not a number", s.name));
        def->AddSlot({s.name, {s.x, s.y}, s.rotation, s.scale, s.color, s.picture});
    }
    for (const SkinForm& k : form.skins) {
        if (k.name.empty()) return fail("a skin without a name");
        auto skin = std::make_shared<SkinSet>(k.name);
        for (const PictureForm& p : k.pictures) {
            int slot = def->SlotIndexOf(p.slot);
            if (slot < 0)
                return fail(fmt::format("skin \"{}\": picture \"{}\" names no slot \"{}\"", k.name, p.name, p.slot));
            if (p.name.empty()) return fail(fmt::format("skin \"{}\": a picture without a name", k.name));
            // The region must lie fully inside the atlas: in one 256 wide, x 200 with width 64
            // ends at 264 and fails, while x 192 ends at exactly 256 and passes.
            const Rect& r = p.region;
            // Written so that a NaN anywhere in the region fails it too.
            if (!Finite(r.x) || !Finite(r.y) || !(r.width > 0) || !(r.height > 0) || r.x < 0 || r.y < 0 ||
                r.x + r.width > static_cast<float>(atlas->width()) ||
                r.y + r.height > static_cast<float>(atlas->height()))
                return fail(fmt::format("skin \"{}\": picture \"{}\": region outside the atlas", k.name, p.name));
            if (!Finite(p.size.x) || !Finite(p.size.y) || !Finite(p.pivot.x) || !Finite(p.pivot.y))
                return fail(
                    fmt::format("skin \"{}\": picture \"{}\": a size or pivot that is not a number", k.name, p.name));
            auto picture = std::make_shared<SlotPicture>();
            picture->name = p.name;
            picture->texture = atlas;
            picture->region = r;
            // Both sides must be above 0 for the given size to count; a size of (64, 0) falls back
            // to the region's width and height as a whole.
            picture->size = (p.size.x > 0 && p.size.y > 0) ? p.size : Vector2(r.width, r.height);
            picture->pivot = p.pivot;
            // Two pictures of one skin with the same slot and name do not fail the load; the later
            // one replaces the earlier.
            skin->SetPicture(slot, p.name, std::move(picture));
        }
        def->AddSkin(std::move(skin));
    }
    for (const ClipForm& c : form.clips) {
        if (c.name.empty()) return fail("a clip without a name");
        if (!Finite(c.duration) || c.duration < 0) return fail(fmt::format("clip \"{}\": a negative duration", c.name));
        ClipDefinition clip{c.name, c.duration, {}};
        for (const KeyForm& k : c.keys) {
            // Keys store the slot's index rather than its name. Only the slot is checked here; the
            // picture name is kept as written, and an empty one is valid because it hides the
            // slot.
            int slot = def->SlotIndexOf(k.slot);
            if (slot < 0) return fail(fmt::format("clip \"{}\": a key names no slot \"{}\"", c.name, k.slot));
            if (!Finite(k.time) || k.time < 0)
                return fail(fmt::format("clip \"{}\": a key at a negative time", c.name));
            clip.keys.push_back({k.time, slot, k.picture});
        }
        // The keys may come in any order in the file, as AddClip sorts them by time.
        def->AddClip(std::move(clip));
    }
    return def;
}

namespace {

AssetPtr LoadSkeleton(const AssetSource& source) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!source.ReadBytes(bytes, &why)) return source.Fail(why);
    std::string display = "Resources/" + source.path + source.kind.suffix;
    // The text is a view over `bytes`, not a copy, so the buffer has to outlive the call. The
    // atlas name is resolved as a sibling of the skeleton's own path, and `why` receives the
    // parser's reason when the result is null.
    auto def = SkeletonDefinition::Parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), display,
        [&](const std::string& name) { return source.resources.Load<Texture2D>(source.SiblingPath(name)); }, &why);
    if (!def) return source.Fail(why);
    return def;
}

// Constructing this object at static initialization ties the file suffix and the asset type to
// LoadSkeleton, which nothing else here calls directly.
const AssetKindRegistration s_SkeletonKind({.name = "skeleton",
                                            .suffix = ".skeleton.json",
                                            .order = 60,
                                            .type = typeid(SkeletonDefinition),
                                            .load = &LoadSkeleton});

} // namespace

} // namespace Engine
