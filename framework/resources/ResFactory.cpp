/*
 * Keeps one process-wide list of prefix creators beside a creator for names in the asset table,
 * and allocates resources through them. Static DefaultKind objects fill fixed slots; the first
 * call that needs the state adds the kinds built here, runs the pool set-ups and copies the filled
 * slots into the list. Create by name asks the asset table and then the list, while Create with an
 * asset type skips both and may read the slots directly. Later registrations extend only the list.
 */
#include "framework/resources/ResFactory.h"

#include <array>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/resources/AssetBundleRes.h"
#include "framework/resources/AssetDataTable.h"
#include "framework/resources/InternalRes.h"

namespace Ostrel {

namespace {

struct DefaultEntry {
    std::string key;
    ResFactory::ResCreator creator;
    std::function<void()> poolSetup;
};

// The default kinds' slots, filled at static initialisation by the kinds
// built in other files; read once at the factory's first use.
std::array<DefaultEntry, 5>& DefaultEntries() {
    // Built on the first call and never destroyed, so a DefaultKind in another file can write to
    // it whatever the order of static initialisation.
    static auto* entries = new std::array<DefaultEntry, 5>();
    return *entries;
}

} // namespace

struct ResFactory::State {
    std::vector<std::unique_ptr<IResCreatorWrap>> s_CreatorList;
    std::unique_ptr<AssetResCreatorWrap> s_AssetResCreatorWrap;
};

// A second DefaultKind for the same slot replaces the first. One built after the factory's first
// use is missed by Create by name, because the list has already been copied.
ResFactory::DefaultKind::DefaultKind(DefaultSlot slot, std::string key, ResCreator creator,
                                     std::function<void()> poolSetup) {
    DefaultEntries()[static_cast<std::size_t>(slot)] = DefaultEntry{std::move(key), std::move(creator), std::move(poolSetup)};
}

ResFactory::State& ResFactory::Instance() {
    // The lambda runs once. A poolSetup must not call back into the factory, because this static
    // is still being initialised while it runs.
    static State* state = [] {
        auto* s = new State();
        Log::i("Init[ResFactory]");
        ObjectPool<AssetBundleRes>::S().maxCacheCount(20);
        ObjectPool<AssetRes>::S().maxCacheCount(40);
        ObjectPool<InternalRes>::S().maxCacheCount(40);
        ObjectPool<LocalAudioRes>::S().maxCacheCount(5);
        s->s_AssetResCreatorWrap = std::make_unique<AssetResCreatorWrap>();
        auto& entries = DefaultEntries();
        // These two assignments overwrite whatever a DefaultKind put in the same slots.
        entries[static_cast<std::size_t>(DefaultSlot::Internal)] =
            DefaultEntry{InternalRes::PREFIX_KEY, ResCreator(&InternalRes::Allocate), {}};
        entries[static_cast<std::size_t>(DefaultSlot::LocalMusic)] =
            DefaultEntry{LocalAudioRes::PREFIX_KEY, ResCreator(&LocalAudioRes::Allocate), {}};
        for (DefaultEntry& e : entries) {
            if (e.poolSetup) e.poolSetup();
            // A slot nobody filled has an empty key and is skipped; the others keep their order.
            if (!e.key.empty() && e.creator)
                s->s_CreatorList.push_back(std::make_unique<ResCreatorWrap>(e.key, e.creator));
        }
        return s;
    }();
    return *state;
}

void ResFactory::RegisterResCreate(const std::string& key, const ResCreator& creator) {
    if (!creator || key.empty()) {
        Log::e("Register InValid Creator.");
        return;
    }
    Instance().s_CreatorList.push_back(std::make_unique<ResCreatorWrap>(key, creator));
}

void ResFactory::RegisterResCreateWarp(std::unique_ptr<IResCreatorWrap> wrap) {
    if (!wrap) {
        Log::e("Register InValid Wrap.");
        return;
    }
    Instance().s_CreatorList.push_back(std::move(wrap));
}

IRes* ResFactory::Create(const std::string& name) {
    State& state = Instance();
    if (state.s_AssetResCreatorWrap->CheckResType(name)) return state.s_AssetResCreatorWrap->CreateRes(name);
    // Walked backwards so that a later "Resources/UI/" is tried before the default "Resources/"
    // for the name "Resources/UI/Main".
    for (auto it = state.s_CreatorList.rbegin(); it != state.s_CreatorList.rend(); ++it) {
        if ((*it)->CheckResType(name)) return (*it)->CreateRes(name);
    }
    Log::e("Not Find ResCreate For Res:" + name);
    return nullptr;
}

IRes* ResFactory::Create(const std::string& name, short assetType) {
    // Called only for its first-use work: pool limits, pool set-ups and the slots filled in this
    // file must be in place before allocating.
    Instance();
    auto byDefault = [&name](DefaultSlot slot) -> IRes* {
        const DefaultEntry& e = DefaultEntries()[static_cast<std::size_t>(slot)];
        return e.creator ? e.creator(name) : nullptr;
    };
    // NetText and LocalMusic have no case here, so they are reached only by their name prefix.
    switch (assetType) {
    case eResType::kAssetBundle: return AssetBundleRes::Allocate(name);
    case eResType::kABAsset: return AssetRes::Allocate(name);
    case eResType::kABScene: return SceneRes::Allocate(name);
    case eResType::kInternal: return InternalRes::Allocate(name);
    case eResType::kNetImageRes:
        if (DefaultEntries()[static_cast<std::size_t>(DefaultSlot::NetImage)].creator) return byDefault(DefaultSlot::NetImage);
        break;
    case eResType::kHotUpdateRes:
        if (DefaultEntries()[static_cast<std::size_t>(DefaultSlot::HotUpdate)].creator) return byDefault(DefaultSlot::HotUpdate);
        break;
    default: break;
    }
    Log::e("Invalid assetType :" + std::to_string(assetType));
    return nullptr;
}

std::vector<std::string> ResFactory::registeredKeys() {
    std::vector<std::string> keys;
    // Wraps of other classes, added through RegisterResCreateWarp, have no key to give and are
    // left out.
    for (const auto& wrap : Instance().s_CreatorList)
        if (auto* w = dynamic_cast<ResCreatorWrap*>(wrap.get())) keys.push_back(w->key());
    return keys;
}

bool ResFactory::AssetResCreatorWrap::CheckResType(const std::string& name) const {
    return AssetDataTable::S().GetAssetData(name) != nullptr;
}

// Once the table lists a name, a null from here is final: Create does not go on to the prefixes.
IRes* ResFactory::AssetResCreatorWrap::CreateRes(const std::string& name) {
    const AssetData* data = AssetDataTable::S().GetAssetData(name);
    if (data == nullptr) return nullptr;
    switch (data->assetType()) {
    case eResType::kAssetBundle: return AssetBundleRes::Allocate(name);
    case eResType::kABAsset: return AssetRes::Allocate(name);
    case eResType::kABScene: return SceneRes::Allocate(name);
    default: return nullptr;
    }
}

} // namespace Ostrel
