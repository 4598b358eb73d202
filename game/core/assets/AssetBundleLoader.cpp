/*
 * Loads one named template through a pooled ResLoader and reports it, or null, to a single stored
 * callback. Start queues the resource, OnResLoaded notes the outcome, and OnAllLoaded passes it to
 * OnLoadDone, which calls back. After Release the object accepts no more loads.
 */
#include "game/core/assets/AssetBundleLoader.h"

#include "framework/foundation/core/Log.h"
#include "framework/resources/ResLoader.h"
#include "platform/engine/SceneObject.h"

namespace Corbell::Game {

// Members are initialised in declaration order, so m_ResLoader must be declared ahead of m_Name:
// it reads name before the move empties it.
AssetBundleLoader::AssetBundleLoader(std::string name)
    : m_ResLoader(Ostrel::ResLoader::Allocate(name, nullptr)), m_Name(std::move(name)) {}

AssetBundleLoader::~AssetBundleLoader() { Release(); }

bool AssetBundleLoader::Start(const std::string& name) {
    if (name != m_Name) {
        Ostrel::Log::e("AssetBundleLoader of \"" + m_Name + "\" asked for \"" + name + "\"");
        return false;
    }
    if (m_ResLoader == nullptr) {
        Ostrel::Log::e("AssetBundleLoader of \"" + m_Name + "\" used after Release");
        return false;
    }
    // Clears the previous outcome, so OnAllLoaded cannot act on a stale one.
    m_Result = false;
    m_Res = nullptr;
    m_ResLoader->Add2Load(m_Name, Ostrel::ResListener(this, &AssetBundleLoader::OnResLoaded), true);
    m_ResLoader->LoadAsync(Ostrel::Run<>(this, &AssetBundleLoader::OnAllLoaded));
    return true;
}

void AssetBundleLoader::LoadAssetAsync(const std::string& name, AssetCallback callback) {
    // Stored before Start, in case the load finishes inside that call. There is one slot: a new
    // request replaces a callback still waiting.
    m_Callback = std::move(callback);
    if (!Start(name) && m_Callback) {
        AssetCallback cb = std::move(m_Callback);
        cb(nullptr);
    }
}

void AssetBundleLoader::InstantiateAsync(const std::string& name, ObjectCallback callback) {
    // The wrapper keeps the caller's callback apart from the stored one.
    LoadAssetAsync(name, [callback = std::move(callback)](std::shared_ptr<Engine::TemplateAsset> asset) {
        // A failed load gives a null object, and the caller is still told.
        Engine::SceneObject* copy = asset ? asset->Instantiate() : nullptr;
        if (callback) callback(copy);
    });
}

void AssetBundleLoader::Release() {
    if (m_ResLoader == nullptr) return;
    Ostrel::ResLoader* loader = m_ResLoader;
    // Cleared before recycling, so a repeated Release, such as the destructor's, does nothing.
    m_ResLoader = nullptr;
    m_Res = nullptr;
    loader->Recycle2Cache();
}

// The resource's own listener notes the outcome; the loader's finish
// listener, which runs once the loader is done with it, acts on it.
void AssetBundleLoader::OnResLoaded(bool result, Ostrel::IRes* res) {
    m_Result = result;
    m_Res = res;
}

void AssetBundleLoader::OnAllLoaded() { OnLoadDone(m_Result, m_Res); }

void AssetBundleLoader::OnLoadDone(bool result, Ostrel::IRes* res) {
    // Moved to a local first, so the callback can store a new one by starting another load.
    AssetCallback callback = std::move(m_Callback);
    m_Callback = {};
    std::shared_ptr<Engine::TemplateAsset> asset;
    if (result && res != nullptr) {
        asset = Engine::AssetCast<Engine::TemplateAsset>(res->asset());
        if (!asset) Ostrel::Log::e("AssetBundleLoader: \"" + m_Name + "\" is not a template");
    } else {
        Ostrel::Log::e("AssetBundleLoader: \"" + m_Name + "\" failed to load");
    }
    // Failure gives the loader back before the callback runs; success keeps it until Release or
    // destruction.
    if (!asset) Release();
    if (callback) callback(asset);
}

} // namespace Corbell::Game
