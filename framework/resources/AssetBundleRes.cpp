/*
 * Loads bundles, the assets inside them and their scenes as named, pooled resources. Allocate
 * takes an object from its pool and looks its name up in the asset table. Bundles and assets load
 * either directly or as a routine task posted to ResMgr, while a scene only checks for its bundle.
 * Assets and scenes do not load their bundle themselves: its own resource must already hold it, or
 * the load fails.
 */
#include "framework/resources/AssetBundleRes.h"

#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/resources/AssetDataTable.h"
#include "framework/resources/ProjectPathConfig.h"
#include "framework/resources/ResMgr.h"

namespace Ostrel {

// ---- AssetBundleRes --------------------------------------------------------------------------------

IRes* AssetBundleRes::Allocate(const std::string& name) {
    AssetBundleRes* res = ObjectPool<AssetBundleRes>::S().Allocate();
    if (res == nullptr) return nullptr;
    res->name(name);
    // A name the table does not know gets an empty dependency list rather than an error.
    res->m_DependResList = AssetDataTable::S().GetAllDependenciesByUrl(name).value_or(std::vector<std::string>{});
    return res;
}

// Covers an object destroyed while it still holds a bundle. OnReleaseRes clears the asset, so a
// released one is not counted down twice.
AssetBundleRes::~AssetBundleRes() {
    if (assetBundle()) --s_ActiveCount;
}

bool AssetBundleRes::LoadSync() {
    if (!CheckLoadAble()) return false;
    m_ResState = eResState::kLoading;
    std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(ProjectPathConfig::AssetBundleName2Url(m_Name));
    m_UnloadFlag = true;
    if (!bundle) {
        Log::e("Failed Load AssetBundle:" + m_Name);
        OnResLoadFaild();
        return false;
    }
    // The asset is stored before the state changes, because setting kReady calls the listeners and
    // they may read it.
    m_Asset = bundle;
    ++s_ActiveCount;
    resState(eResState::kReady);
    return true;
}

void AssetBundleRes::LoadAsync() {
    if (!CheckLoadAble()) return;
    // Set before posting, so a second call made while the task is waiting stops at CheckLoadAble
    // and posts nothing.
    m_ResState = eResState::kLoading;
    if (ResMgr* mgr = ResMgr::S())
        mgr->PostRoutineTask(this);
    else
        OnResLoadFaild();
}

Engine::Routine AssetBundleRes::StartRoutineTask(Run<> finish) {
    // The last reference may have been dropped between posting and this first step; no request is
    // made then, but `finish` is still called.
    if (refCount() <= 0) {
        OnResLoadFaild();
        if (finish) finish();
        co_return;
    }
    auto request = AssetBundleAsync::LoadFromFileAsync(ProjectPathConfig::AssetBundleName2Url(m_Name));
    m_AssetBundleCreateRequest = request;
    Engine::WaitForAsync waitRequest{request};
    co_await waitRequest;
    m_AssetBundleCreateRequest.reset();
    if (!request->isDone()) {
        Log::e("AssetBundleCreateRequest Not Done! Path:" + m_Name);
        OnResLoadFaild();
    } else {
        // A finished request without a bundle still ends ready (without
        // asset); the assets of that bundle then fail on their own.
        m_Asset = request->assetBundle();
        // Counted only with a bundle, because OnReleaseRes and the destructor count down only when
        // there is one.
        if (m_Asset) ++s_ActiveCount;
        resState(eResState::kReady);
    }
    if (finish) finish();
}

bool AssetBundleRes::UnloadImage(bool flag) {
    if (m_Asset) m_UnloadFlag = flag;
    return true;
}

// Unload is called outright rather than left to the last shared pointer, so the extracted files go
// even while something else still holds the bundle.
void AssetBundleRes::OnReleaseRes() {
    if (auto bundle = assetBundle()) {
        bundle->Unload(m_UnloadFlag);
        --s_ActiveCount;
    }
    m_Asset.reset();
}

void AssetBundleRes::Recycle2Cache() { ObjectPool<AssetBundleRes>::S().Recycle(this); }

void AssetBundleRes::OnCacheReset() {
    AbstractRes::OnCacheReset();
    m_UnloadFlag = true;
    m_DependResList.clear();
}

void AssetBundleRes::AcceptLoaderStrategySync(ResLoader* loader, IResLoaderStrategy* strategy) {
    if (strategy != nullptr) strategy->OnSyncLoadFinish(loader, this);
}

void AssetBundleRes::AcceptLoaderStrategyAsync(ResLoader* loader, IResLoaderStrategy* strategy) {
    if (strategy != nullptr) strategy->OnAsyncLoadFinish(loader, this);
}

// ---- AssetRes -----------------------------------------------------------------------------------------

IRes* AssetRes::Allocate(const std::string& name) {
    AssetRes* res = ObjectPool<AssetRes>::S().Allocate();
    if (res == nullptr) return nullptr;
    res->name(name);
    res->InitAssetBundleName();
    return res;
}

// Two lookups: the asset name gives a table entry with a bundle index, and the index gives the
// bundle's name. The array ends up with one name or none; with none, LoadSync returns false and
// LoadAsync reports a failure at once.
void AssetRes::InitAssetBundleName() {
    m_AssetBundleArray.clear();
    const AssetData* data = AssetDataTable::S().GetAssetData(m_Name);
    if (data == nullptr) {
        Log::e("Not Find AssetData For Asset:" + m_Name);
        return;
    }
    std::optional<std::string> bundle = AssetDataTable::S().GetAssetBundleName(data->assetName(), data->assetBundleIndex());
    if (!bundle || bundle->empty()) {
        Log::e("Not Find AssetBundle In Config:" + std::to_string(data->assetBundleIndex()));
        return;
    }
    m_AssetBundleArray = {*bundle};
}

// No manager, no such resource and a resource without a bundle all end the same way: logged, with
// null returned.
std::shared_ptr<AssetBundle> AssetRes::FindLoadedBundle() const {
    ResMgr* mgr = ResMgr::S();
    AssetBundleRes* res = mgr != nullptr ? mgr->GetRes<AssetBundleRes>(assetBundleName()) : nullptr;
    std::shared_ptr<AssetBundle> bundle = res != nullptr ? res->assetBundle() : nullptr;
    if (!bundle) Log::e("Failed to Load Asset, Not Find AssetBundleImage:" + assetBundleName());
    return bundle;
}

// With no bundle found this returns before the state changes, and no listener is told. Once the
// bundle is found, a failed load goes through OnResLoadFaild, which does tell them.
bool AssetRes::LoadSync() {
    if (!CheckLoadAble() || m_AssetBundleArray.empty()) return false;
    std::shared_ptr<AssetBundle> bundle = FindLoadedBundle();
    if (!bundle) return false;
    m_ResState = eResState::kLoading;
    // The extra references keep the dependencies from reaching zero, and so giving their assets
    // back, while the bundle loads.
    HoldDependRes();
    Engine::AssetPtr loaded = bundle->LoadAsset(m_Name);
    UnHoldDependRes();
    if (!loaded) {
        Log::e("Failed Load Asset:" + m_Name);
        OnResLoadFaild();
        return false;
    }
    m_Asset = std::move(loaded);
    resState(eResState::kReady);
    return true;
}

void AssetRes::LoadAsync() {
    if (!CheckLoadAble()) return;
    if (m_AssetBundleArray.empty()) {
        // No bundle to load from: fail now, so that loaders waiting for this
        // resource finish.
        OnResLoadFaild();
        return;
    }
    m_ResState = eResState::kLoading;
    if (ResMgr* mgr = ResMgr::S())
        mgr->PostRoutineTask(this);
    else
        OnResLoadFaild();
}

Engine::Routine AssetRes::StartRoutineTask(Run<> finish) {
    // This pointer lives in the coroutine across the wait. The request holds the bundle only
    // weakly, so without it the bundle could be gone before Pump gets to the request.
    std::shared_ptr<AssetBundle> bundle = refCount() > 0 ? FindLoadedBundle() : nullptr;
    if (!bundle) {
        OnResLoadFaild();
        if (finish) finish();
        co_return;
    }
    HoldDependRes();
    auto request = AssetBundleAsync::LoadAssetAsync(bundle, m_Name);
    m_AssetBundleRequest = request;
    Engine::WaitForAsync waitRequest{request};
    co_await waitRequest;
    m_AssetBundleRequest.reset();
    // Released before the outcome is examined, so every branch below leaves the references
    // balanced.
    UnHoldDependRes();
    // All users may have let go during the wait; the loaded asset is then not kept and the state
    // returns to kWaiting.
    if (refCount() <= 0) {
        OnResLoadFaild();
    } else if (request->isDone() && request->asset()) {
        m_Asset = request->asset();
        resState(eResState::kReady);
    } else {
        Log::e("Failed Load Asset:" + m_Name);
        OnResLoadFaild();
    }
    if (finish) finish();
}

void AssetRes::Recycle2Cache() { ObjectPool<AssetRes>::S().Recycle(this); }

void AssetRes::OnCacheReset() {
    BaseRes::OnCacheReset();
    m_AssetBundleArray.clear();
    m_AssetBundleRequest.reset();
}

void AssetRes::AcceptLoaderStrategySync(ResLoader* loader, IResLoaderStrategy* strategy) {
    if (strategy != nullptr) strategy->OnSyncLoadFinish(loader, this);
}

void AssetRes::AcceptLoaderStrategyAsync(ResLoader* loader, IResLoaderStrategy* strategy) {
    if (strategy != nullptr) strategy->OnAsyncLoadFinish(loader, this);
}

// ---- SceneRes ------------------------------------------------------------------------------------------

IRes* SceneRes::Allocate(const std::string& name) {
    SceneRes* res = ObjectPool<SceneRes>::S().Allocate();
    if (res == nullptr) return nullptr;
    res->name(name);
    res->InitAssetBundleName();
    return res;
}

// Reads no scene data: ready means only that the bundle is loaded, and m_Asset is not set here.
bool SceneRes::LoadSync() {
    if (!CheckLoadAble() || m_AssetBundleArray.empty()) return false;
    if (!FindLoadedBundle()) return false;
    resState(eResState::kReady);
    return true;
}

// Runs at once instead of posting a task, so the listeners are called before this returns. A
// failing LoadSync leaves the state at kWaiting, which is what the second CheckLoadAble looks for.
void SceneRes::LoadAsync() {
    if (!CheckLoadAble()) return;
    // A scene whose bundle is missing (or not listed) fails here rather than
    // staying waiting, so an asynchronous loader does not wait for ever.
    if (!LoadSync() && CheckLoadAble()) OnResLoadFaild();
}

// The object has to go back to the SceneRes pool that Allocate took it from.
void SceneRes::Recycle2Cache() { ObjectPool<SceneRes>::S().Recycle(this); }

} // namespace Ostrel
