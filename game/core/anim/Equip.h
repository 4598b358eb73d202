// Dressing a skeleton with sprites at run time.
//
// SkeletonGraphicAttachmentEquip (on a UI skeleton): EquipNewSprite(name,
// sprite) finds the record for the animation name, copies the base skin's
// picture for its slot and key to show the sprite into `customSkin`, then
// wears either a repack of the default skin plus `customSkin` (`repack` on:
// "repacked skin", an atlas of at most 1024 pixels, padding 2) or
// `customSkin` itself, back in the rest pose, with the override texture the
// repacked atlas (none without repacking).
//
// EquipSystem + EquipVisualComponent: Equip(index) puts the hook's sprite,
// copied from its template picture (cached per hook), into the visual's
// "Equips" skin and repacks it with the default skin ("Repacked skin", the
// skeleton's atlas material).
//
// Developer keys (not in ReleaseMode): Z equips "bing_1" (the sprite
// loader's) with an empty animation name; F equips hook 0.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim2d/SkeletonComponents.h"
#include "platform/anim2d/SkinRepack.h"
#include "platform/assets/Sprite.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

struct EquipData {
    std::string animationName;
    std::string slot;
    std::string key = "m_food_1";
    static void DeclareFields(Engine::FieldList<EquipData>& f);
};

class SkeletonGraphicAttachmentEquip : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<SkeletonGraphicAttachmentEquip>& f);

    // The first record for that animation name; null when none.
    const EquipData* GetEquipData(const std::string& animationName) const;
    void EquipNewSprite(const std::string& animationName, const std::shared_ptr<Engine::Sprite>& sprite);

    std::string baseSkinName = "base";
    std::shared_ptr<Engine::Material> sourceMaterial;
    std::vector<EquipData> equipDataList;
    bool repack = true;
    std::shared_ptr<Engine::Texture2D> runtimeAtlas;
    std::shared_ptr<Engine::Material> runtimeMaterial;
    Engine::SkinSetPtr customSkin;
    Engine::SkinSetPtr baseSkin;
    Engine::Handle<Engine::UISkeleton> skeletonGraphic;

protected:
    void Start() override;
    void Update() override;
};

enum class EquipType : int { Gun = 0, Goggles = 1 };

struct EquipHook {
    std::string slot;
    std::string templateSkin;
    std::string templateAttachment;
    std::shared_ptr<Engine::Sprite> sprite;
};

class EquipVisualComponent;

class EquipSystem : public Engine::Component {
public:
    void Equip(int index);
    void Done();
    // The picture made for the hook at `index` (cached); null when the
    // template is missing.
    Engine::SlotPicturePtr GetAttachment(int index);

    Engine::SkeletonDefinitionPtr skeletonDataAsset;
    std::shared_ptr<Engine::Material> sourceMaterial;
    bool applyPMA = true;
    std::vector<EquipHook> equippables;
    Engine::Handle<EquipVisualComponent> target;
    std::map<int, Engine::SlotPicturePtr> cachedAttachments; // by hook index

protected:
    void Update() override;
};

class EquipVisualComponent : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<EquipVisualComponent>& f);

    void Equip(int slotIndex, const std::string& attachmentName, Engine::SlotPicturePtr attachment);
    void OptimizeSkin();

    Engine::Handle<Engine::UISkeleton> skeletonAnimation;
    std::string templateSkinName;
    Engine::SkinSetPtr equipsSkin;
    Engine::SkinSetPtr collectedSkin;
    std::shared_ptr<Engine::Material> runtimeMaterial;
    std::shared_ptr<Engine::Texture2D> runtimeAtlas;

protected:
    void Start() override;

private:
    void RefreshAttachments();
};

class EquipAsset : public Engine::Component {
public:
    std::shared_ptr<Engine::Sprite> sprite;
    std::string description;
    int yourStats = 0;
};

} // namespace Corbell::Game
