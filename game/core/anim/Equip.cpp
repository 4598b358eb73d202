/*
 * Swaps pictures on a skeleton by copying a template picture, pointing the copy at a sprite and
 * storing it in a run-time skin that the pose then wears. One path does this alone in
 * EquipNewSprite. The other is split: EquipSystem makes and caches the copies, and
 * EquipVisualComponent collects them in equipsSkin and repacks them. Both keep the unpacked skin
 * as the lasting record and treat the packed one as output, so successive equips add up. After a
 * skin change the slots must be reset before the new pictures show.
 */
#include "game/core/anim/Equip.h"

#include "framework/foundation/core/Log.h"
#include "game/core/base/DeveloperKeys.h"
#include "game/core/assets/SpriteLoader.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"

namespace Corbell::Game {

namespace {

// The skeleton's pose, or null (logged) when it is not built.
Engine::SkeletonPose* PoseOf(Engine::UISkeleton* skeleton, const char* who) {
    // Builds the skeleton first if that has not happened yet, so callers do not depend on the
    // order in which components start.
    if (skeleton != nullptr) skeleton->Reload(false);
    Engine::SkeletonPose* pose = skeleton ? skeleton->pose() : nullptr;
    if (pose == nullptr) Ostrel::Log::e(std::string(who) + ": no skeleton to dress");
    return pose;
}

} // namespace

void EquipData::DeclareFields(Engine::FieldList<EquipData>& f) {
    // The strings are the serialized keys, separate from the member pointers: a member can be
    // renamed in C++ while its key stays the same.
    f.Add("animationName", &EquipData::animationName).Add("slot", &EquipData::slot).Add("key", &EquipData::key);
}

// ---- SkeletonGraphicAttachmentEquip ------------------------------------------------------

void SkeletonGraphicAttachmentEquip::DeclareFields(Engine::FieldList<SkeletonGraphicAttachmentEquip>& f) {
    f.Add("baseSkinName", &SkeletonGraphicAttachmentEquip::baseSkinName)
        .Add("equipDataList", &SkeletonGraphicAttachmentEquip::equipDataList)
        .Add("repack", &SkeletonGraphicAttachmentEquip::repack);
}

void SkeletonGraphicAttachmentEquip::Start() {
    skeletonGraphic = GetComponent<Engine::UISkeleton>();
    // baseSkin stays null when the skeleton is not built or has no skin of that name;
    // EquipNewSprite then finds no template to copy.
    if (Engine::SkeletonPose* pose = PoseOf(skeletonGraphic.Get(), "SkeletonGraphicAttachmentEquip"))
        baseSkin = pose->definition().FindSkin(baseSkinName);
    // EquipNewSprite may have run before Start and made this skin already; replacing it would lose
    // the pictures stored so far.
    if (!customSkin) customSkin = std::make_shared<Engine::SkinSet>("custom skin");
}

const EquipData* SkeletonGraphicAttachmentEquip::GetEquipData(const std::string& animationName) const {
    // The result points into equipDataList, so it is valid only until that vector changes.
    for (const EquipData& d : equipDataList)
        if (d.animationName == animationName) return &d;
    return nullptr;
}

void SkeletonGraphicAttachmentEquip::EquipNewSprite(const std::string& animationName,
                                                    const std::shared_ptr<Engine::Sprite>& sprite) {
    const EquipData* data = GetEquipData(animationName);
    if (data == nullptr) {
        Ostrel::Log::e("Error, equip data is null");
        return;
    }
    Engine::UISkeleton* graphic = skeletonGraphic.Get();
    Engine::SkeletonPose* pose = PoseOf(graphic, "SkeletonGraphicAttachmentEquip");
    if (pose == nullptr) return;
    if (!customSkin) customSkin = std::make_shared<Engine::SkinSet>("custom skin");
    int slot = pose->SlotIndexOf(data->slot);
    Engine::SlotPicturePtr templ = baseSkin ? baseSkin->GetPicture(slot, data->key) : nullptr;
    // Without a template or a sprite customSkin is left as it was, but the steps below still run
    // and the skeleton wears its earlier pictures again.
    if (templ && sprite) {
        if (Engine::SlotPicturePtr copy = Engine::RemapToSprite(*templ, *sprite, sourceMaterial.get(), true))
            customSkin->SetPicture(slot, data->key, copy);
    }
    // The fallback when repacking is off or fails: wear customSkin directly, with no override
    // texture.
    Engine::SkinSetPtr worn = customSkin;
    runtimeAtlas = nullptr;
    if (repack) {
        // The merge goes into a temporary skin, so customSkin keeps just the swapped pictures and
        // the next call can pack them afresh. The definition must have a default skin, as it is
        // dereferenced here.
        Engine::SkinSet combined("repacked skin");
        combined.AddFrom(*pose->definition().defaultSkin());
        combined.AddFrom(*customSkin);
        Engine::RepackResult packed = Engine::RepackSkin(combined, "repacked skin", sourceMaterial.get());
        if (packed) {
            runtimeMaterial = packed.material;
            runtimeAtlas = packed.atlas;
            worn = packed.skin;
        }
    }
    // The order matters: the skin goes on first, the reset then lets the slots take their pictures
    // from it, and a step of zero length refreshes the graphic without moving time on. The
    // override comes last and is null for an unpacked skin, which removes the texture of an
    // earlier repack.
    pose->skin(worn);
    pose->ResetPose();
    graphic->Advance(0);
    graphic->atlasOverride(runtimeAtlas);
}

void SkeletonGraphicAttachmentEquip::Update() {
    if (!DeveloperKeys::Pressed(Engine::KeyCode::Z)) return;
    Ostrel::Log::i("key z pressed");
    // The empty name matches only a record whose animationName is empty; with no such record the
    // call ends in the logged error.
    EquipNewSprite("", SpriteLoader::S().GetSpriteByName("bing_1"));
}

// ---- EquipSystem ---------------------------------------------------------------------------

Engine::SlotPicturePtr EquipSystem::GetAttachment(int index) {
    // The cache is keyed by index alone and is asked before the hook is read. Code that changes a
    // hook's sprite or template must also erase that index, or the old picture comes back.
    if (auto it = cachedAttachments.find(index); it != cachedAttachments.end()) return it->second;
    if (index < 0 || index >= static_cast<int>(equippables.size()) || !skeletonDataAsset) return nullptr;
    const EquipHook& hook = equippables[static_cast<std::size_t>(index)];
    Engine::SkinSetPtr skin = skeletonDataAsset->FindSkin(hook.templateSkin);
    int slot = skeletonDataAsset->SlotIndexOf(hook.slot);
    Engine::SlotPicturePtr templ = skin ? skin->GetPicture(slot, hook.templateAttachment) : nullptr;
    if (!templ || !hook.sprite) {
        Ostrel::Log::e("EquipSystem: no picture \"" + hook.templateAttachment + "\" of skin \"" + hook.templateSkin +
                       "\" on slot \"" + hook.slot + "\" to copy");
        return nullptr;
    }
    Engine::SlotPicturePtr copy = Engine::RemapToSprite(*templ, *hook.sprite, sourceMaterial.get(), applyPMA);
    // A failed copy is not cached, so the next call tries again.
    if (copy) cachedAttachments[index] = copy;
    return copy;
}

void EquipSystem::Equip(int index) {
    EquipVisualComponent* visual = target.Get();
    if (index < 0 || index >= static_cast<int>(equippables.size()) || visual == nullptr) {
        Ostrel::Log::e("EquipSystem: nothing to equip at " + std::to_string(index));
        return;
    }
    // GetAttachment needs the definition to find skins and slots, so it is borrowed from the
    // target's skeleton before that call when none was assigned.
    if (!skeletonDataAsset)
        if (Engine::UISkeleton* s = visual->skeletonAnimation.Get()) skeletonDataAsset = s->definition();
    Engine::SlotPicturePtr picture = GetAttachment(index);
    if (!picture) return;
    const EquipHook& hook = equippables[static_cast<std::size_t>(index)];
    // The copy is stored under the template's own slot and name, so a lookup of that name now
    // yields the new sprite.
    visual->Equip(skeletonDataAsset->SlotIndexOf(hook.slot), hook.templateAttachment, picture);
    visual->OptimizeSkin();
}

void EquipSystem::Done() {
    // Equip already repacks after each hook; this repeats the repack alone, for pictures put into
    // the visual directly.
    if (EquipVisualComponent* visual = target.Get()) visual->OptimizeSkin();
}

void EquipSystem::Update() {
    if (DeveloperKeys::Pressed(Engine::KeyCode::F)) Equip(0);
}

// ---- EquipVisualComponent ------------------------------------------------------------------

void EquipVisualComponent::DeclareFields(Engine::FieldList<EquipVisualComponent>& f) {
    f.Add("skeletonAnimation", &EquipVisualComponent::skeletonAnimation)
        .Add("templateSkinName", &EquipVisualComponent::templateSkinName);
}

void EquipVisualComponent::Start() {
    equipsSkin = std::make_shared<Engine::SkinSet>("Equips");
    Engine::SkeletonPose* pose = PoseOf(skeletonAnimation.Get(), "EquipVisualComponent");
    if (pose == nullptr) return;
    // Starting from the template's pictures keeps the slots that are never equipped looking as the
    // template does. If the template is not found, the skin starts empty.
    if (Engine::SkinSetPtr templ = pose->definition().FindSkin(templateSkinName)) equipsSkin->CopyFrom(*templ);
    pose->skin(equipsSkin);
    RefreshAttachments();
}

void EquipVisualComponent::Equip(int slotIndex, const std::string& attachmentName, Engine::SlotPicturePtr attachment) {
    Engine::SkeletonPose* pose = PoseOf(skeletonAnimation.Get(), "EquipVisualComponent");
    if (pose == nullptr) return;
    if (!equipsSkin) equipsSkin = std::make_shared<Engine::SkinSet>("Equips");
    equipsSkin->SetPicture(slotIndex, attachmentName, std::move(attachment));
    // OptimizeSkin leaves a packed skin on the pose, so equipsSkin has to be put back for the new
    // picture to be seen.
    pose->skin(equipsSkin);
    RefreshAttachments();
}

void EquipVisualComponent::OptimizeSkin() {
    Engine::UISkeleton* skeleton = skeletonAnimation.Get();
    Engine::SkeletonPose* pose = PoseOf(skeleton, "EquipVisualComponent");
    if (pose == nullptr) return;
    if (!collectedSkin) collectedSkin = std::make_shared<Engine::SkinSet>("Collected skin");
    if (!equipsSkin) equipsSkin = std::make_shared<Engine::SkinSet>("Equips");
    // collectedSkin is scratch space: emptied before the merge so nothing from an earlier pass
    // gets packed, and again afterwards so it does not hold on to the pictures.
    collectedSkin->Clear();
    collectedSkin->AddFrom(*pose->definition().defaultSkin());
    collectedSkin->AddFrom(*equipsSkin);
    Engine::RepackResult packed =
        Engine::RepackSkin(*collectedSkin, "Repacked skin", pose->definition().atlasMaterial().get());
    collectedSkin->Clear();
    if (!packed) return; // logged; the worn skin stays
    // Reached only with a complete result, so the material, atlas and worn skin change together.
    runtimeMaterial = packed.material;
    runtimeAtlas = packed.atlas;
    pose->skin(packed.skin);
    RefreshAttachments();
    skeleton->atlasOverride(runtimeAtlas);
}

void EquipVisualComponent::RefreshAttachments() {
    Engine::UISkeleton* skeleton = skeletonAnimation.Get();
    if (skeleton == nullptr || skeleton->pose() == nullptr) return;
    // The reset makes the slots look their pictures up in the current skin. It also undoes what
    // the animation had set, so the tracks are applied again at their present time.
    skeleton->pose()->ResetSlotsPose();
    skeleton->tracks()->Apply(*skeleton->pose());
}

} // namespace Corbell::Game

// The macros stand outside the namespace and need full names. EquipSystem and EquipAsset have no
// DeclareFields, hence no fields line.
ENGINE_REGISTER_COMPONENT(Corbell::Game::SkeletonGraphicAttachmentEquip)
ENGINE_REGISTER_FIELDS(Corbell::Game::SkeletonGraphicAttachmentEquip)
ENGINE_REGISTER_COMPONENT(Corbell::Game::EquipSystem)
ENGINE_REGISTER_COMPONENT(Corbell::Game::EquipVisualComponent)
ENGINE_REGISTER_FIELDS(Corbell::Game::EquipVisualComponent)
ENGINE_REGISTER_COMPONENT(Corbell::Game::EquipAsset)
